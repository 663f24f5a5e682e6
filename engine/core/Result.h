#pragma once
// The outcome of work that can fail for reasons outside the program: a missing file, no audio
// device, a damaged record. Either a value or the message that says why there is none; one type
// for the whole engine and the game, so every caller reads a failure the same way.
//
//     engine::Result<Store> Open(const std::filesystem::path& path) {
//         if (path.empty()) return engine::Fail("no path given");
//         return Store(path);
//     }
//     auto opened = Open(path);
//     if (!opened) Log::Warning("no store: " + opened.error());
//
// A failed Result still holds a default-constructed value, so that careless use cannot crash.
// Mistakes of the program itself are not results: they are ORBIT_ASSERTs (engine/core/Check.h).
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

// A failure on its way into a Result of whatever type the function returns.
struct Error {
    std::string message;
};

inline Error Fail(std::string message) {
    return Error{std::move(message)};
}

template <class T>
class [[nodiscard]] Result {
    static_assert(!std::is_reference_v<T> && !std::is_same_v<std::remove_cv_t<T>, Error>);

public:
    // Implicit both ways, so a function can `return value;` or `return Fail("why");`.
    Result(T value) : value_(std::move(value)), ok_(true) {}
    Result(Error error) : value_(), error_(std::move(error.message)), ok_(false) {
        if (error_.empty()) error_ = "failed";
    }

    static Result Success(T value) { return Result(std::move(value)); }
    static Result Failure(std::string message) { return Result(Error{std::move(message)}); }

    bool ok() const noexcept { return ok_; }
    explicit operator bool() const noexcept { return ok_; }
    // Empty when the result is a value.
    const std::string& error() const noexcept { return error_; }

    T& value() & noexcept { return value_; }
    const T& value() const& noexcept { return value_; }
    T&& value() && noexcept { return std::move(value_); }
    T* operator->() noexcept { return &value_; }
    const T* operator->() const noexcept { return &value_; }
    T& operator*() & noexcept { return value_; }
    const T& operator*() const& noexcept { return value_; }

private:
    T value_;
    std::string error_;
    bool ok_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error.message)), ok_(false) {
        if (error_.empty()) error_ = "failed";
    }

    static Result Success() { return Result(); }
    static Result Failure(std::string message) { return Result(Error{std::move(message)}); }

    bool ok() const noexcept { return ok_; }
    explicit operator bool() const noexcept { return ok_; }
    const std::string& error() const noexcept { return error_; }

private:
    std::string error_;
    bool ok_ = true;
};

inline Result<void> Ok() {
    return {};
}

template <class T>
Result<std::decay_t<T>> Ok(T&& value) {
    return Result<std::decay_t<T>>(std::forward<T>(value));
}

}  // namespace engine
