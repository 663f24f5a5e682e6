#pragma once
// One leaderboard: places by trophies, most first; equal counts keep a fixed order (the older
// account first), so a place never flickers between two reads. Every operation is O(log n).
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <cstdint>
#include <vector>

namespace server {

class RankIndex {
public:
    void Insert(std::int64_t seq, std::int32_t trophy) { tree_.insert({trophy, seq}); }
    void Erase(std::int64_t seq, std::int32_t trophy) { tree_.erase({trophy, seq}); }
    std::int64_t Size() const { return static_cast<std::int64_t>(tree_.size()); }

    // 1-based place of an entry that is on the board.
    std::int64_t PlaceOf(std::int64_t seq, std::int32_t trophy) const {
        return static_cast<std::int64_t>(tree_.order_of_key({trophy, seq})) + 1;
    }

    // The entries at places first..last (1-based, inclusive, clipped to the board), in order.
    template <class Visit>
    void ForRange(std::int64_t first, std::int64_t last, Visit&& visit) const {
        if (first < 1) first = 1;
        if (last > Size()) last = Size();
        if (first > last) return;
        auto it = tree_.find_by_order(static_cast<std::size_t>(first - 1));
        for (std::int64_t place = first; place <= last && it != tree_.end(); ++place, ++it) {
            visit(place, it->seq, it->trophy);
        }
    }

private:
    struct Key {
        std::int32_t trophy;
        std::int64_t seq;
    };
    struct Order {
        bool operator()(const Key& a, const Key& b) const {
            return a.trophy != b.trophy ? a.trophy > b.trophy : a.seq < b.seq;
        }
    };
    __gnu_pbds::tree<Key, __gnu_pbds::null_type, Order, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>
        tree_;
};

}  // namespace server
