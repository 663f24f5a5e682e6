#pragma once
// Records under the game's JSON rules.
//
// A record lists its members once, in order, through a visitor; inherited members come first
// because a derived record calls its base's Visit before its own members:
//
//     struct BlockDTO {
//         int x = 0;
//         template <class V> void Visit(V& v) { v("x", x); }
//     };
//
// Writing is compact (no white space), in declaration order. Reading ignores members it does not
// know, leaves missing members at their defaults, checks every member's JSON type and keeps
// 32-bit integers in range. Nothing here throws: a bad text comes back as an error value.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Result.h"

namespace engine::json {

// The outcome of a read: the engine's Result under the name the readers have always used.
template <class T>
using Parsed = engine::Result<T>;

namespace detail {
struct VisitProbe {
    template <class M>
    void operator()(const char*, M&) {}
};
}  // namespace detail

template <class T>
concept Record = std::is_class_v<T> && requires(T& t, detail::VisitProbe& p) {
    t.Visit(p);
};

// ---- Text-level helpers (Json.cpp) ----

// Appends `text` as a JSON string literal. Invalid UTF-8 becomes U+FFFD rather than failing.
void AppendString(std::string& out, std::string_view text);
void AppendInt(std::string& out, std::int64_t value);
void AppendFloat(std::string& out, float value);
void AppendDouble(std::string& out, double value);

// Any JSON text: one value, white space allowed around it, nothing else after it.
Parsed<nlohmann::json> Parse(std::string_view text);

// The form the server accepts from the network: exactly one JSON value with nothing but white
// space after it, no NUL byte anywhere and at most `maxDepth` levels of nesting.
inline constexpr int kDefaultMaxDepth = 64;
Parsed<nlohmann::json> ParseStrict(std::string_view text, int maxDepth = kDefaultMaxDepth);

namespace detail {

// Length of the well-formed UTF-8 sequence that starts at text[i], or 0 when it is not one
// (overlong forms, surrogates and code points above U+10FFFF are not well formed).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class M>
void WriteValue(std::string& out, const M& value);

class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}
    template <class M>
    void operator()(const char* name, const M& member) {
        out_ += first_ ? "{\"" : ",\"";
        first_ = false;
        // Member names are identifiers written in code: nothing in them needs escaping.
        out_ += name;
        out_ += "\":";
        WriteValue(out_, member);
    }
    void Finish() { out_ += first_ ? "{}" : "}"; }

private:
    std::string& out_;
    bool first_ = true;
};

template <class M>
void WriteValue(std::string& out, const M& value) {
    if constexpr (std::is_same_v<M, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_same_v<M, std::int32_t> || std::is_same_v<M, std::int64_t>) {
        AppendInt(out, value);
    } else if constexpr (std::is_same_v<M, float>) {
        AppendFloat(out, value);
    } else if constexpr (std::is_same_v<M, double>) {
        AppendDouble(out, value);
    } else if constexpr (std::is_same_v<M, std::string>) {
        AppendString(out, value);
    } else if constexpr (IsVector<M>::value) {
        if constexpr (Record<typename M::value_type>) out.reserve(out.size() + value.size() * 96);
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) out += ',';
            first = false;
            WriteValue(out, static_cast<const typename M::value_type&>(element));
        }
        out += ']';
    } else if constexpr (Record<M>) {
        Writer writer(out);
        // Visit only reads through the writer; records declare it non-const for the reader's sake.
        const_cast<M&>(value).Visit(writer);
        writer.Finish();
    } else {
        static_assert(sizeof(M) == 0, "unsupported JSON member type");
    }
}

// Where a member sits inside the text, kept as a chain on the stack so that the path text is only
// built when an error is reported.
struct Path {
    const Path* parent = nullptr;
    const char* name = nullptr;  // member name, or null for a list index
    std::size_t index = 0;
};
std::string RenderPath(const Path* path);

template <class M>
bool ReadValue(const nlohmann::json& j, M& out, const Path* path, std::string& error);

inline bool Fail(const Path* path, const char* expected, std::string& error) {
    error = RenderPath(path) + ": expected " + expected;
    return false;
}

class Reader {
public:
    Reader(const nlohmann::json& object, const Path* path, std::string& error)
        : object_(object), path_(path), error_(error) {}
    template <class M>
    void operator()(const char* name, M& member) {
        if (!error_.empty()) return;
        auto it = object_.find(name);
        if (it == object_.end()) return;
        Path here{path_, name, 0};
        ReadValue(*it, member, &here, error_);
    }

private:
    const nlohmann::json& object_;
    const Path* path_;
    std::string& error_;
};

template <class M>
bool ReadValue(const nlohmann::json& j, M& out, const Path* path, std::string& error) {
    if constexpr (std::is_same_v<M, bool>) {
        if (!j.is_boolean()) return Fail(path, "true or false", error);
        out = j.get<bool>();
    } else if constexpr (std::is_same_v<M, std::int32_t> || std::is_same_v<M, std::int64_t>) {
        constexpr auto lo = std::numeric_limits<M>::min();
        constexpr auto hi = std::numeric_limits<M>::max();
        const char* what = sizeof(M) == 4 ? "a 32-bit integer" : "a 64-bit integer";
        if (j.is_number_unsigned()) {
            auto v = j.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(hi)) return Fail(path, what, error);
            out = static_cast<M>(v);
        } else if (j.is_number_integer()) {
            auto v = j.get<std::int64_t>();
            if (v < lo || v > hi) return Fail(path, what, error);
            out = static_cast<M>(v);
        } else {
            return Fail(path, what, error);
        }
    } else if constexpr (std::is_same_v<M, float> || std::is_same_v<M, double>) {
        if (!j.is_number()) return Fail(path, "a number", error);
        out = static_cast<M>(j.get<double>());
    } else if constexpr (std::is_same_v<M, std::string>) {
        if (!j.is_string()) return Fail(path, "a string", error);
        out = j.get_ref<const std::string&>();
    } else if constexpr (IsVector<M>::value) {
        if (!j.is_array()) return Fail(path, "a list", error);
        M result;
        result.reserve(j.size());
        std::size_t index = 0;
        for (const auto& element : j) {
            auto item = typename M::value_type();
            Path here{path, nullptr, index++};
            if (!ReadValue(element, item, &here, error)) return false;
            result.push_back(std::move(item));
        }
        out = std::move(result);
    } else if constexpr (Record<M>) {
        if (!j.is_object()) return Fail(path, "an object", error);
        Reader reader(j, path, error);
        out.Visit(reader);
        return error.empty();
    } else {
        static_assert(sizeof(M) == 0, "unsupported JSON member type");
    }
    return true;
}

}  // namespace detail

// ---- Records ----

template <Record T>
void AppendJson(std::string& out, const T& record) {
    detail::WriteValue(out, record);
}

template <Record T>
std::string ToJson(const T& record) {
    std::string out;
    out.reserve(256);
    AppendJson(out, record);
    return out;
}

// Reads a record from an already parsed value: the value must be an object.
template <Record T>
Parsed<T> FromValue(const nlohmann::json& value) {
    T record = T();
    std::string error;
    if (!value.is_object()) return Parsed<T>::Failure("expected an object");
    if (!detail::ReadValue(value, record, nullptr, error)) return Parsed<T>::Failure(std::move(error));
    return Parsed<T>::Success(std::move(record));
}

template <Record T>
Parsed<T> FromJson(std::string_view text) {
    auto parsed = Parse(text);
    if (!parsed) return Parsed<T>::Failure(parsed.error());
    return FromValue<T>(*parsed);
}

}  // namespace engine::json

// FromJsonStrict, the strict read of a record from text, reads without the document.
#include "engine/json/StrictReader.h"
