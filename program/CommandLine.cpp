/*
 * Wraps CLI11 so that programs share one set of value rules and one way to report faults. The Add
 * functions register options taken as text; during parsing their callbacks check that text and
 * either write the caller's variable or throw a CLI::ValidationError. The list form of Parse turns
 * what is thrown into an Outcome, and the form for main prints it and picks the exit status.
 * Variables given to the Add functions must therefore still exist when Parse runs.
 */
#include "program/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <limits>

namespace program {

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Shared body of the AddWholeNumber overloads. The option is taken as text rather than as a T, so
// ParseWholeNumber's rules apply and not CLI11's own number conversion. The limits are checked as
// 64-bit values before the cast, and the overloads take them in the target's own type, so the cast
// loses nothing. The callback copies what it needs, since it runs after this function has
// returned.
template <class T>
CLI::Option* AddBoundedNumber(CLI::App& app, const std::string& name, T* into, std::int64_t min,
                              std::int64_t max, const std::string& description) {
    const std::string rule =
        "takes a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    auto* option = app.add_option_function<std::string>(
        name,
        [into, name, min, max, rule](const std::string& text) {
            std::int64_t value = 0;
            if (!ParseWholeNumber(text, min, max, &value))
                throw CLI::ValidationError(name, rule + ", not " + Quoted(text));
            *into = static_cast<T>(value);
        },
        description);
    return option->type_name("N");
}

// Also searches the subcommands that were met on the line, at any depth, so --help after a
// subcommand counts.
bool HelpAsked(const CLI::App& app) {
    if (const CLI::Option* help = app.get_help_ptr(); help && help->count() > 0) return true;
    for (const CLI::App* sub : app.get_subcommands())
        if (HelpAsked(*sub)) return true;
    return false;
}

}  // namespace

// CLI11 copies these defaults into an option when it is added, so they are set here, before a
// caller can reach app().
CommandLine::CommandLine(const std::string& name, const std::string& description) : app_(description, name) {
    // A later option wins over an earlier one, so scripts can append to a line they were given.
    app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

std::optional<int> CommandLine::Parse(int argc, const char* const* argv) {
    // Skips the program's name. With argc 0 the minimum keeps the start from passing the end, and
    // the list is empty.
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    std::string error;
    switch (Parse(args, &error)) {
        case Outcome::Run:
            return std::nullopt;
        case Outcome::Help:
            std::cout << Help() << std::flush;
            return 0;
        case Outcome::Bad:
            break;
    }
    std::cerr << name() << ": " << error << "\nRun with --help for more information.\n";
    return kBadCommandLine;
}

CommandLine::Outcome CommandLine::Parse(const std::vector<std::string>& args, std::string* error) {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // CLI11 reports --help itself as a ParseError whose exit code is Success. HelpAsked covers
        // the lines where another error was thrown first.
        app_.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // --help wins over a faulty value elsewhere on the line: the reader wants the options.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success) || HelpAsked(app_))
            return Outcome::Help;
        // The caller may pass null when it does not want the text.
        if (error) *error = e.what();
        return Outcome::Bad;
    }
    return Outcome::Run;
}

std::string CommandLine::Help() const {
    return app_.help("", CLI::AppFormatMode::All);
}

// Writes *out only on success, so a refused text leaves the caller's value alone. With limits 1
// and 100, "010" gives 10, while "0", "101" and "7 " are refused.
bool ParseWholeNumber(const std::string& text, std::int64_t min, std::int64_t max, std::int64_t* out) {
    // from_chars alone would accept a leading minus and stop quietly at the first foreign
    // character.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too long for 64 bits is all digits and gets this far; from_chars reports it through
    // ec.
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return false;
    *out = value;
    return true;
}

CLI::Option* AddWholeNumber(CLI::App& app, const std::string& name, std::int64_t* into, std::int64_t min,
                            std::int64_t max, const std::string& description) {
    return AddBoundedNumber(app, name, into, min, max, description);
}

CLI::Option* AddWholeNumber(CLI::App& app, const std::string& name, int* into, int min, int max,
                            const std::string& description) {
    return AddBoundedNumber(app, name, into, min, max, description);
}

CLI::Option* AddWholeNumber(CLI::App& app, const std::string& name, std::uint32_t* into, std::uint32_t min,
                            std::uint32_t max, const std::string& description) {
    return AddBoundedNumber(app, name, into, min, max, description);
}

CLI::Option* AddWholeNumber(CLI::App& app, const std::string& name, std::optional<int>* into, int min,
                            int max, const std::string& description) {
    return AddBoundedNumber(app, name, into, min, max, description);
}

// Splits the text at the first small x and holds both halves to the same limits. "540x960" gives
// 540 and 960; "540x960x2" fails because its second half, "960x2", is not all digits. Neither
// variable is written unless both sides pass.
CLI::Option* AddSize(CLI::App& app, const std::string& name, int* width, int* height, int minSide,
                     int maxSide, const std::string& description) {
    const std::string rule = "takes WIDTHxHEIGHT, e.g. 540x960 (" + std::to_string(minSide) + " to " +
                             std::to_string(maxSide) + " pixels a side)";
    auto* option = app.add_option_function<std::string>(
        name,
        [=](const std::string& text) {
            const auto x = text.find('x');
            std::int64_t w = 0, h = 0;
            if (x == std::string::npos || !ParseWholeNumber(text.substr(0, x), minSide, maxSide, &w) ||
                !ParseWholeNumber(text.substr(x + 1), minSide, maxSide, &h))
                throw CLI::ValidationError(name, rule + ", not " + Quoted(text));
            *width = static_cast<int>(w);
            *height = static_cast<int>(h);
        },
        description);
    return option->type_name("WxH");
}

CLI::Option* AddLevelRange(CLI::App& app, const std::string& name, int* first, int* last,
                           const std::string& description) {
    // Both ends are stored as int, so this limit keeps the casts below from losing anything.
    constexpr std::int64_t kHighest = std::numeric_limits<int>::max();
    auto* option = app.add_option_function<std::string>(
        name,
        [=](const std::string& text) {
            const auto dash = text.find('-');
            std::int64_t a = 0, b = 0;
            // Without a dash, substr(0, npos) is the whole text and b copies a, so "7" gives 7 to
            // 7. With one, the first half is parsed first and becomes the lower limit of the
            // second: "3-8" gives 3 to 8, "8-3" is refused because 3 is below 8, and "3-" because
            // its second half is empty.
            const bool ok =
                ParseWholeNumber(text.substr(0, dash), 1, kHighest, &a) &&
                (dash == std::string::npos ? (b = a, true)
                                           : ParseWholeNumber(text.substr(dash + 1), a, kHighest, &b));
            if (!ok)
                throw CLI::ValidationError(name,
                                           "takes A-B with 1 <= A <= B, or one level A, not " + Quoted(text));
            *first = static_cast<int>(a);
            *last = static_cast<int>(b);
        },
        description);
    return option->type_name("A-B");
}

}  // namespace program
