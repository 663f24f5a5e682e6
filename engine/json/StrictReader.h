#pragma once
// Records read straight from the text the server receives, without building a document first.
//
// ReadStrict accepts exactly the texts ParseStrict accepts and fills a record exactly as FromValue
// fills it from the parsed value: the same member types and 32/64-bit ranges, unknown members
// skipped (but checked like the rest of the text), missing members left as the record was made,
// and the first bad member in the record's own order reported in the same words. The document
// costs a tree of maps and some twenty allocations for a request of six members; this costs none
// beyond the record's own strings.
//
// Two rare shapes go through ParseStrict and FromValue instead, which answer them by definition:
// a text that names one of the record's members twice (the document keeps the last value only),
// and a record that declares a name twice or has more than 64 members.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/json/Json.h"

namespace engine::json {

// How a strict read of a record ended.
enum class StrictRead {
    Read,         // the record is filled
    NotOneValue,  // the text is not exactly one JSON value under the strict rules
    BadRecord,    // one JSON value, but not this record; the error says where and what
};

namespace detail {

// A number as the document keeps it: an integer that fits 64 bits (unsigned when it has no sign),
// otherwise the nearest double.
struct NumberToken {
    enum class Kind { Signed, Unsigned, Real };
    Kind kind = Kind::Unsigned;
    std::int64_t signedValue = 0;
    std::uint64_t unsignedValue = 0;
    double real = 0;

    double AsDouble() const {
        if (kind == Kind::Signed) return static_cast<double>(signedValue);
        if (kind == Kind::Unsigned) return static_cast<double>(unsignedValue);
        return real;
    }
};

// Bytes that stand for themselves inside a string: printable ASCII but the quote and the backslash.
inline constexpr auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
}();

// The bytes of `word` (eight bytes of the text, the first in the lowest bits) that are not plain:
// high bit set, below 0x20, a quote or a backslash. The lowest set bit is exactly at the first
// such byte; bits above it may be set for plain bytes too, which nothing looks at.
inline std::uint64_t SpecialBytes(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    const auto below = [](std::uint64_t v, std::uint64_t n) { return (v - kOnes * n) & ~v & kHigh; };
    return (word & kHigh) | below(word, 0x20) | below(word ^ (kOnes * '"'), 1) |
           below(word ^ (kOnes * '\\'), 1);
}

// The text under the strict rules, one token at a time. Every read returns false once the text is
// broken (or, for a duplicate member, once the document has to answer) and the reader stays so.
class StrictReader {
public:
    enum class State { Reading, Broken, NeedsDocument };

    StrictReader(std::string_view text, int maxDepth)
        : p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

    State state() const { return state_; }
    bool Fail() {
        if (state_ == State::Reading) state_ = State::Broken;
        return false;
    }
    bool HandToDocument() {
        state_ = State::NeedsDocument;
        return false;
    }

    // The next byte after white space, or '\0' at the end (a text with a NUL byte is refused
    // before it is read).
    [[gnu::always_inline]] char Peek() {
        SkipSpace();
        return p_ == end_ ? '\0' : *p_;
    }
    [[gnu::always_inline]] bool Take(char c) {
        SkipSpace();
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    bool AtEnd() {
        SkipSpace();
        return p_ == end_;
    }
    // One level deeper, after a '{' or '[' is taken.
    bool Enter() { return ++depth_ <= maxDepth_ || Fail(); }
    void Leave() { --depth_; }

    // A UTF-8 byte order mark at the very start is skipped, as the document parser does.
    bool SkipByteOrderMark();
    // The string at the next byte, unescaped: a view of the text itself or, when it holds
    // escapes, of a buffer that the next string read reuses.
    bool ReadString(std::string_view& value) {
        if (Peek() != '"') return Fail();
        return ScanString(&value);
    }
    // The same when Peek has just seen the quote.
    bool ReadStringHere(std::string_view& value) { return ScanString(&value); }
    // A number or a literal, when Peek has just seen its first byte.
    bool ReadNumber(NumberToken& number);
    // The common case of a number, read in place: an integer of at most 18 digits (it cannot
    // overflow) with no fraction or exponent after it. False, with nothing taken, for any other
    // text, which ReadNumber then reads or refuses.
    [[gnu::always_inline]] bool ReadShortInteger(std::int64_t& value) {
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        const char* p = p_;
        const bool negative = p != end_ && *p == '-';
        if (negative) ++p;
        const char* const digits = p;
        std::int64_t magnitude = 0;
        while (p != end_ && digit(*p) && p - digits < 18) magnitude = magnitude * 10 + (*p++ - '0');
        if (p == digits || (*digits == '0' && p - digits > 1)) return false;
        if (p != end_ && (digit(*p) || *p == '.' || *p == 'e' || *p == 'E')) return false;
        value = negative ? -magnitude : magnitude;
        p_ = p;
        return true;
    }
    bool ReadBool(bool& value);
    // Any value, checked and dropped.
    bool SkipValue();

private:
    [[gnu::always_inline]] void SkipSpace() {
        // Most tokens follow the one before directly, and every white-space byte is at most ' ':
        // one comparison usually settles it.
        if (p_ == end_ || static_cast<unsigned char>(*p_) > ' ') return;
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    // A string at p_ (its opening quote): plain ones here, the rest (escapes, UTF-8, faults) by
    // the full scan.
    [[gnu::always_inline]] bool ScanString(std::string_view* value) {
        const char* const first = p_ + 1;
        const char* const p = PlainRun(first);
        if (p == end_ || *p != '"') return ScanEscapedString(value);
        if (value != nullptr) *value = std::string_view(first, static_cast<std::size_t>(p - first));
        p_ = p + 1;
        return true;
    }
    bool ScanEscapedString(std::string_view* value);
    // Past the plain bytes from `p`, eight at a time while eight remain.
    [[gnu::always_inline]] const char* PlainRun(const char* p) const {
        if constexpr (std::endian::native == std::endian::little) {
            while (end_ - p >= 8) {
                std::uint64_t word = 0;
                std::memcpy(&word, p, 8);
                const std::uint64_t special = SpecialBytes(word);
                if (special != 0) return p + std::countr_zero(special) / 8;
                p += 8;
            }
        }
        while (p != end_ && kPlain[static_cast<unsigned char>(*p)]) ++p;
        return p;
    }
    bool SkipLiteral(std::string_view word);

    const char* p_;
    const char* end_;
    int depth_ = 0;
    int maxDepth_;
    State state_ = State::Reading;
    std::string unescaped_;
};

template <class M>
bool ReadFromText(StrictReader& in, M& out, const Path* path, std::string& error);

inline bool Expected(StrictReader& in, const Path* path, const char* expected, std::string& error) {
    error = RenderPath(path) + ": expected " + expected;
    return in.SkipValue();
}

// The names of a record's members in order, gathered once per record type, and whether one pass
// over the text reads the record as the document does: every name its own, at most 64 of them.
struct RecordNames {
    std::vector<std::string_view> names;
    bool onePass = true;

    // The member named `key`, looked for first where the text's last member was followed by the
    // next (texts mostly list a record's members in order); npos when the record has none.
    std::size_t Find(std::string_view key, std::size_t likely) const {
        if (likely < names.size() && Same(names[likely], key)) return likely;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (Same(names[i], key)) return i;
        return std::string_view::npos;
    }

    // Names are a few bytes long: compared in place, a word at a time (the last word overlapping
    // the one before), rather than by a call to memcmp.
    static bool Same(std::string_view name, std::string_view key) {
        const std::size_t size = name.size();
        if (size != key.size()) return false;
        const char* a = name.data();
        const char* b = key.data();
        if (size >= 8) {
            for (std::size_t i = 0; i + 8 < size; i += 8)
                if (Load<std::uint64_t>(a + i) != Load<std::uint64_t>(b + i)) return false;
            return Load<std::uint64_t>(a + size - 8) == Load<std::uint64_t>(b + size - 8);
        }
        if (size >= 4)
            return Load<std::uint32_t>(a) == Load<std::uint32_t>(b) &&
                   Load<std::uint32_t>(a + size - 4) == Load<std::uint32_t>(b + size - 4);
        for (std::size_t i = 0; i < size; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    template <class Word>
    static Word Load(const char* p) {
        Word word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }

    template <class M>
    void operator()(const char* name, M&) {
        names.emplace_back(name);
    }
};

template <class T>
const RecordNames& NamesOf() {
    static const RecordNames kNames = [] {
        T record = T();
        RecordNames gathered;
        record.Visit(gathered);
        auto& names = gathered.names;
        gathered.onePass = names.size() <= 64;
        for (std::size_t i = 0; i < names.size(); ++i)
            for (std::size_t k = i + 1; k < names.size(); ++k)
                if (names[i] == names[k]) gathered.onePass = false;
        return gathered;
    }();
    return kNames;
}

// What the members of one object are read with: the text, where the object sits, and the first
// bad member in the record's own order.
struct ObjectContext {
    StrictReader& in;
    const Path* path;
    std::string& error;
    std::size_t errorIndex = std::numeric_limits<std::size_t>::max();
    bool ok = true;
};

template <class M>
[[gnu::noinline]] void ReadMember(ObjectContext& object, std::size_t index, const char* name, M& member) {
    Path here{object.path, name, 0};
    std::string memberError;
    object.ok = ReadFromText(object.in, member, &here, memberError);
    if (object.ok && !memberError.empty() && index < object.errorIndex) {
        object.errorIndex = index;
        object.error = std::move(memberError);
    }
}

// Reads the value at the text's position into the record's member number `index`. Called once
// per member: kept down to a count (a constant once inlined into Visit), the read out of line.
class MemberReader {
public:
    MemberReader(ObjectContext& object, std::size_t index) : object_(&object), index_(index) {}

    template <class M>
    [[gnu::always_inline]] void operator()(const char* name, M& member) {
        if (at_++ == index_) ReadMember(*object_, index_, name, member);
    }

private:
    ObjectContext* object_;
    std::size_t index_;
    std::size_t at_ = 0;
};

// The object at the next byte into `out`.
template <Record M>
bool ReadObject(StrictReader& in, M& out, const Path* path, std::string& error) {
    const RecordNames& names = NamesOf<M>();
    if (!names.onePass) return in.HandToDocument();
    in.Take('{');
    if (!in.Enter()) return false;
    std::uint64_t seen = 0;
    std::size_t likely = 0;
    ObjectContext object{in, path, error};
    if (!in.Take('}')) {
        do {
            std::string_view key;
            if (!in.ReadString(key)) return false;
            if (!in.Take(':')) return in.Fail();
            const std::size_t index = names.Find(key, likely);
            if (index == std::string_view::npos) {
                if (!in.SkipValue()) return false;
                continue;
            }
            const std::uint64_t bit = std::uint64_t{1} << index;
            // The document keeps the last of a doubled member: it answers this text.
            if ((seen & bit) != 0) return in.HandToDocument();
            seen |= bit;
            likely = index + 1;
            MemberReader reader(object, index);
            out.Visit(reader);
            if (!object.ok) return false;
        } while (in.Take(','));
        if (!in.Take('}')) return in.Fail();
    }
    in.Leave();
    return true;
}

// Reads one value of the text into `out`. False when the text is broken; a value of the wrong
// kind for the member leaves `error` set and the value skipped, so that the rest of the text is
// still checked.
template <class M>
bool ReadFromText(StrictReader& in, M& out, const Path* path, std::string& error) {
    const char next = in.Peek();
    if constexpr (std::is_same_v<M, bool>) {
        if (next != 't' && next != 'f') return Expected(in, path, "true or false", error);
        return in.ReadBool(out);
    } else if constexpr (std::is_same_v<M, std::int32_t> || std::is_same_v<M, std::int64_t>) {
        const char* what = sizeof(M) == 4 ? "a 32-bit integer" : "a 64-bit integer";
        if (next != '-' && (next < '0' || next > '9')) return Expected(in, path, what, error);
        constexpr auto lo = std::numeric_limits<M>::min();
        constexpr auto hi = std::numeric_limits<M>::max();
        std::int64_t small = 0;
        if (in.ReadShortInteger(small)) {
            if (small < lo || small > hi)
                error = RenderPath(path) + ": expected " + what;
            else
                out = static_cast<M>(small);
            return true;
        }
        NumberToken number;
        if (!in.ReadNumber(number)) return false;
        if (number.kind == NumberToken::Kind::Unsigned &&
            number.unsignedValue <= static_cast<std::uint64_t>(hi)) {
            out = static_cast<M>(number.unsignedValue);
        } else if (number.kind == NumberToken::Kind::Signed && number.signedValue >= lo &&
                   number.signedValue <= hi) {
            out = static_cast<M>(number.signedValue);
        } else {
            error = RenderPath(path) + ": expected " + what;
        }
        return true;
    } else if constexpr (std::is_same_v<M, float> || std::is_same_v<M, double>) {
        if (next != '-' && (next < '0' || next > '9')) return Expected(in, path, "a number", error);
        NumberToken number;
        if (!in.ReadNumber(number)) return false;
        out = static_cast<M>(number.AsDouble());
        return true;
    } else if constexpr (std::is_same_v<M, std::string>) {
        if (next != '"') return Expected(in, path, "a string", error);
        std::string_view value;
        if (!in.ReadStringHere(value)) return false;
        out.assign(value);
        return true;
    } else if constexpr (IsVector<M>::value) {
        if (next != '[') return Expected(in, path, "a list", error);
        in.Take('[');
        if (!in.Enter()) return false;
        M result;
        if (!in.Take(']')) {
            std::size_t index = 0;
            do {
                if (!error.empty()) {
                    // The list already failed; the rest of it is only checked.
                    if (!in.SkipValue()) return false;
                    continue;
                }
                auto item = typename M::value_type();
                Path here{path, nullptr, index++};
                if (!ReadFromText(in, item, &here, error)) return false;
                result.push_back(std::move(item));
            } while (in.Take(','));
            if (!in.Take(']')) return in.Fail();
        }
        in.Leave();
        if (error.empty()) out = std::move(result);
        return true;
    } else if constexpr (Record<M>) {
        if (next != '{') return Expected(in, path, "an object", error);
        return ReadObject(in, out, path, error);
    } else {
        static_assert(sizeof(M) == 0, "unsupported JSON member type");
    }
}

}  // namespace detail

// Reads `record`, as newly made (T()), from `text` under the strict rules of ParseStrict: the
// answer, the record and the error are those of ParseStrict followed by FromValue. On
// NotOneValue `error` holds the parser's reason, on BadRecord FromValue's words.
template <Record T>
StrictRead ReadStrict(std::string_view text, T& record, std::string& error, int maxDepth = kDefaultMaxDepth) {
    error.clear();
    if (text.find('\0') == std::string_view::npos) {
        detail::StrictReader in(text, maxDepth);
        bool ok = in.SkipByteOrderMark();
        if (ok) {
            if (in.Peek() == '{') {
                ok = detail::ReadObject(in, record, nullptr, error);
            } else {
                ok = in.SkipValue();
                error = "expected an object";
            }
        }
        if (ok && !in.AtEnd()) ok = in.Fail();
        if (ok) return error.empty() ? StrictRead::Read : StrictRead::BadRecord;
        if (in.state() == detail::StrictReader::State::Broken) {
            error = "the text is not one JSON value";
            return StrictRead::NotOneValue;
        }
    }
    // A NUL byte, or a shape only the document reads exactly (see the top of this file).
    auto parsed = ParseStrict(text, maxDepth);
    if (!parsed) {
        error = parsed.error();
        return StrictRead::NotOneValue;
    }
    auto read = FromValue<T>(*parsed);
    if (!read) {
        error = read.error();
        return StrictRead::BadRecord;
    }
    record = std::move(*read);
    error.clear();
    return StrictRead::Read;
}

// A record from text under the strict rules, with the answers and words of ParseStrict followed by
// FromValue. A refused text is read again through the document for its reason in the parser's
// words, so only refusals pay for a document.
template <Record T>
Parsed<T> FromJsonStrict(std::string_view text, int maxDepth = kDefaultMaxDepth) {
    T record = T();
    std::string error;
    switch (ReadStrict(text, record, error, maxDepth)) {
        case StrictRead::Read:
            return Parsed<T>::Success(std::move(record));
        case StrictRead::BadRecord:
            return Parsed<T>::Failure(std::move(error));
        case StrictRead::NotOneValue:
            break;
    }
    auto parsed = ParseStrict(text, maxDepth);
    if (!parsed) return Parsed<T>::Failure(parsed.error());
    return FromValue<T>(*parsed);
}

}  // namespace engine::json
