#pragma once
// Multicast event: handlers run in subscription order. A handler may unsubscribe itself or any
// other handler while the event is being raised; a removed handler is not called afterwards,
// and a handler added during the call first runs on the next raise.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

using EventToken = std::uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventToken Subscribe(Handler handler) {
        auto slot = std::make_shared<Slot>();
        slot->token = ++nextToken_;
        slot->handler = std::move(handler);
        slots_.push_back(std::move(slot));
        return nextToken_;
    }

    void Unsubscribe(EventToken token) {
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if ((*it)->token == token) {
                (*it)->removed = true;
                slots_.erase(it);
                return;
            }
        }
    }

    void Clear() {
        for (auto& s : slots_) s->removed = true;
        slots_.clear();
    }

    bool HasSubscribers() const { return !slots_.empty(); }
    std::size_t SubscriberCount() const { return slots_.size(); }

    void Invoke(Args... args) const {
        if (slots_.empty()) return;
        // A copy of the list keeps the slots alive even if the event itself changes meanwhile.
        auto snapshot = slots_;
        for (auto& slot : snapshot) {
            if (!slot->removed) slot->handler(args...);
        }
    }

private:
    struct Slot {
        EventToken token = 0;
        Handler handler;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Slot>> slots_;
    EventToken nextToken_ = 0;
};

}  // namespace engine
