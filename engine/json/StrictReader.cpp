// The strict text reader behind ReadStrict: see StrictReader.h. Each rule below is the document
// parser's, so that both readers accept the same texts and keep the same values.
#include "engine/json/StrictReader.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine::json::detail {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns 0 to 15 for either letter case, or -1 for anything else, which the caller tests before
// using the digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Expects a code point up to U+10FFFF that is no surrogate; the escape reader makes sure of that.
// U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, unsigned codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The nearest double to a number token the fast conversion refused (beyond the range of a
// double, either way): converted as the document parser converts it, by strtod with the decimal
// point of the C locale in force.
double SlowReal(const char* begin, const char* end) {
    // strtod needs a terminated string, and the point may have to be replaced, so the token is
    // copied.
    std::string token(begin, end);
    const char* point = std::localeconv()->decimal_point;
    // Under a locale with a decimal comma strtod would stop at the '.', so 1.5e400 has to be
    // passed as 1,5e400.
    const char decimalPoint = point == nullptr || *point == '\0' ? '.' : *point;
    for (char& c : token)
        if (c == '.') c = decimalPoint;
    // Too large a number comes back infinite and is refused by ReadNumber; too small a one comes
    // back as zero or a tiny value and is kept.
    return std::strtod(token.c_str(), nullptr);
}

}  // namespace

// Having no mark is success, even for an empty text. A first byte EF without the other two is a
// failure, since no JSON value starts with it.
bool StrictReader::SkipByteOrderMark() {
    if (p_ == end_ || static_cast<unsigned char>(*p_) != 0xEF) return true;
    if (end_ - p_ < 3 || static_cast<unsigned char>(p_[1]) != 0xBB ||
        static_cast<unsigned char>(p_[2]) != 0xBF)
        return Fail();
    p_ += 3;
    return true;
}

// ScanString leaves p_ on the opening quote when it gives up, so this scan starts over from there.
// A null value means check only, and nothing is copied then.
bool StrictReader::ScanEscapedString(std::string_view* value) {
    ++p_;  // the opening quote
    // Start of the stretch that has not been copied to unescaped_ yet.
    const char* run = p_;
    bool escaped = false;
    for (;;) {
        p_ = PlainRun(p_);
        if (p_ == end_) return Fail();
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            if (value != nullptr) {
                // Without escapes the result is a view of the text itself, even if it holds UTF-8;
                // with them the last stretch is added and the buffer is viewed.
                if (escaped) {
                    unescaped_.append(run, p_);
                    *value = unescaped_;
                } else {
                    *value = std::string_view(run, static_cast<std::size_t>(p_ - run));
                }
            }
            ++p_;
            return true;
        }
        if (c < 0x20) return Fail();  // control characters must be escaped
        // A valid sequence stays in the current run. Malformed UTF-8 is refused here, unlike in
        // AppendString, which replaces it.
        if (c >= 0x80) {
            const std::size_t length = Utf8SequenceLength(std::string_view(p_, end_ - p_), 0);
            if (length == 0) return Fail();
            p_ += length;
            continue;
        }
        // A backslash.
        if (value != nullptr) {
            // The buffer still holds the previous escaped string, so it is emptied at the first
            // escape; clearing at later ones would drop the pieces already gathered.
            if (!escaped) unescaped_.clear();
            escaped = true;
            unescaped_.append(run, p_);
        }
        ++p_;
        if (p_ == end_) return Fail();
        unsigned codePoint = 0;
        switch (*p_++) {
            case '"':
                codePoint = '"';
                break;
            case '\\':
                codePoint = '\\';
                break;
            case '/':
                codePoint = '/';
                break;
            case 'b':
                codePoint = '\b';
                break;
            case 'f':
                codePoint = '\f';
                break;
            case 'n':
                codePoint = '\n';
                break;
            case 'r':
                codePoint = '\r';
                break;
            case 't':
                codePoint = '\t';
                break;
            case 'u': {
                const auto hex4 = [this](unsigned& out) {
                    // Checked before the four digits are touched, as the text may end inside the
                    // escape.
                    if (end_ - p_ < 4) return false;
                    out = 0;
                    for (int k = 0; k < 4; ++k) {
                        const int digit = HexValue(p_[k]);
                        if (digit < 0) return false;
                        out = out * 16 + static_cast<unsigned>(digit);
                    }
                    p_ += 4;
                    return true;
                };
                if (!hex4(codePoint)) return Fail();
                if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
                    // A high surrogate is only whole with the low one right after it.
                    unsigned low = 0;
                    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return Fail();
                    p_ += 2;
                    if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return Fail();
                    codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
                } else if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
                    // A low surrogate with no high one before it names no character.
                    return Fail();
                }
                break;
            }
            default:
                return Fail();
        }
        if (value != nullptr) AppendUtf8(unescaped_, codePoint);
        run = p_;
    }
}

// Checks the grammar first, then picks the kind: Unsigned without a sign, Signed with one, and
// Real for a fraction, an exponent or an integer beyond 64 bits.
bool StrictReader::ReadNumber(NumberToken& number) {
    const char* const start = p_;
    const char* p = p_;
    const bool negative = p != end_ && *p == '-';
    if (negative) ++p;
    // The integer part, its value kept on the way while it cannot overflow (19 digits).
    const char* const digits = p;
    std::uint64_t value = 0;
    if (p == end_) return Fail();
    // A leading zero must stand alone. For 012 only the 0 is taken, and the caller then fails on
    // the 1, where it expects a comma, a bracket or the end.
    if (*p == '0') {
        ++p;
    } else if (IsDigit(*p)) {
        do {
            value = value * 10 + static_cast<std::uint64_t>(*p - '0');
            ++p;
        } while (p != end_ && IsDigit(*p) && p - digits < 19);
        while (p != end_ && IsDigit(*p)) ++p;
    } else {
        p_ = p;
        return Fail();
    }
    const char* const digitsEnd = p;
    bool integer = true;
    if (p != end_ && *p == '.') {
        ++p;
        // At least one digit must follow the point, and likewise the exponent mark below, so 1.
        // and 1e are refused.
        if (p == end_ || !IsDigit(*p)) return Fail();
        while (p != end_ && IsDigit(*p)) ++p;
        integer = false;
    }
    if (p != end_ && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end_ && (*p == '+' || *p == '-')) ++p;
        if (p == end_ || !IsDigit(*p)) return Fail();
        while (p != end_ && IsDigit(*p)) ++p;
        integer = false;
    }
    p_ = p;
    if (integer) {
        // An integer that fits 64 bits stays one; a longer one becomes a double, as in the document.
        bool fits = true;
        // Nineteen digits always fit in 64 unsigned bits, so overflow is tested only from the
        // twentieth on.
        if (digitsEnd - digits > 19) {
            constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
            for (const char* d = digits + 19; d != digitsEnd; ++d) {
                const auto digit = static_cast<std::uint64_t>(*d - '0');
                // Tests before multiplying, because the product could wrap. After
                // 1844674407370955161 a last digit 5 gives exactly the maximum and passes, while 6
                // lowers the limit to ...160 and fails.
                if (value > (kMax - digit) / 10) {
                    fits = false;
                    break;
                }
                value = value * 10 + digit;
            }
        }
        constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;  // of INT64_MIN
        if (fits && !negative) {
            number.kind = NumberToken::Kind::Unsigned;
            number.unsignedValue = value;
            return true;
        }
        if (fits && value <= kMinMagnitude) {
            number.kind = NumberToken::Kind::Signed;
            // The magnitude 2^63 has no positive int64 counterpart, so the minimum is named
            // directly instead of being negated.
            number.signedValue = value == kMinMagnitude ? std::numeric_limits<std::int64_t>::min()
                                                        : -static_cast<std::int64_t>(value);
            return true;
        }
    }
    number.kind = NumberToken::Kind::Real;
    // from_chars ignores the locale. Out of range it leaves number.real unset, so the slow path
    // has to supply the value.
    const auto converted = std::from_chars(start, p, number.real);
    if (converted.ec != std::errc() || converted.ptr != p) number.real = SlowReal(start, p);
    // The document refuses a number too large for a double.
    if (!std::isfinite(number.real)) return Fail();
    return true;
}

// Compares the length first, so memcmp stays inside the text. What follows the word is not looked
// at: in truex the x is left for the caller to fail on.
bool StrictReader::SkipLiteral(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
        return Fail();
    p_ += word.size();
    return true;
}

// The caller must have seen 't' or 'f' at p_, as there is no end check here. The value is stored
// before the whole word is confirmed, so it counts only when true is returned.
bool StrictReader::ReadBool(bool& value) {
    if (*p_ == 't') {
        value = true;
        return SkipLiteral("true");
    }
    value = false;
    return SkipLiteral("false");
}

// Calls itself for nested values; Enter bounds that recursion by maxDepth. Levels are given back
// only on success, because a failed reader is not used further.
bool StrictReader::SkipValue() {
    switch (Peek()) {
        case '{':
            ++p_;
            if (!Enter()) return false;
            // An empty object is settled here. After a comma the loop demands another member, so
            // {"a":1,} fails at the quote test.
            if (!Take('}')) {
                do {
                    if (Peek() != '"' || !ScanString(nullptr)) return Fail();
                    // Calling Fail again after a nested failure changes nothing, since it acts
                    // only while the state is Reading.
                    if (!Take(':') || !SkipValue()) return Fail();
                } while (Take(','));
                if (!Take('}')) return Fail();
            }
            Leave();
            return true;
        case '[':
            ++p_;
            if (!Enter()) return false;
            if (!Take(']')) {
                do {
                    // In [1,] the value after the comma would be ']', which falls to the default
                    // case and fails.
                    if (!SkipValue()) return false;
                } while (Take(','));
                if (!Take(']')) return Fail();
            }
            Leave();
            return true;
        case '"':
            return ScanString(nullptr);
        case 't':
            return SkipLiteral("true");
        case 'f':
            return SkipLiteral("false");
        case 'n':
            return SkipLiteral("null");
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9': {
            // The number is dropped but fully checked, so 1e999 in an unknown member still makes
            // the whole text invalid.
            NumberToken number;
            return ReadNumber(number);
        }
        default:
            // Peek gives '\0' at the end of the text, so a missing value, as in {"a": with nothing
            // after it, ends up here too.
            return Fail();
    }
}

}  // namespace engine::json::detail
