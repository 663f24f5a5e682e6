#pragma once
// Null-safe raising of callbacks and events: an empty callback or an event without
// subscribers does nothing.
#include <functional>
#include <utility>

#include "engine/core/Event.h"

namespace orbit {

struct TeskActionExtension {
    template <class... Args, class... Values>
    static void SafeInvoke(const std::function<void(Args...)>& source, Values&&... values) {
        static_assert(sizeof...(Args) <= 4, "callbacks take at most four arguments");
        if (source) source(std::forward<Values>(values)...);
    }

    template <class... Args, class... Values>
    static void SafeInvoke(const engine::Event<Args...>& source, Values&&... values) {
        static_assert(sizeof...(Args) <= 4, "events take at most four arguments");
        if (source.HasSubscribers()) source.Invoke(std::forward<Values>(values)...);
    }

    // Hands `source` to `action` and gives it back, for fluent set-up code. The action must be set.
    template <class T, class F>
    static T& Chain(T& source, F&& action) {
        action(source);
        return source;
    }
};

}  // namespace orbit
