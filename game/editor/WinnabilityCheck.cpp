/*
 * Lets an external bot play the open level while the editor keeps running. OnCheckClicked saves
 * the level, writes it alone into a temporary folder and starts the process; Update polls it and
 * hands over to Finish, which reads the bot's table, shows the verdict and removes the folder.
 * _process is set only while a check runs, so it also blocks a second start, and a non-empty
 * _folder means there are files to delete.
 */
#include "game/editor/WinnabilityCheck.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/editor/EditorUI.h"
#include "platform/process/BackgroundProcess.h"

namespace orbit {

namespace {

// A fresh private folder under the system's temporary one.
std::optional<std::filesystem::path> MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orbit-check-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so the string holds the real path
    // afterwards.
    if (!mkdtemp(pattern.data())) return std::nullopt;
    return std::filesystem::path(pattern);
}

}  // namespace

// Defined here rather than in the header because the unique_ptr needs the complete
// BackgroundProcess type, which the header only declares.
WinnabilityCheck::WinnabilityCheck() = default;

WinnabilityCheck::~WinnabilityCheck() {
    Cleanup();
}

void WinnabilityCheck::OnDestroy() {
    Cleanup();
}

// The process goes first because its output file lies in the folder. Both OnDestroy and the
// destructor come here; a repeated call finds nothing left to do.
void WinnabilityCheck::Cleanup() {
    _process.reset();  // kills a bot still playing
    if (!_folder.empty()) {
        // The error_code overload reports failure without throwing, which matters in a call from
        // the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
        _folder.clear();
    }
}

std::filesystem::path WinnabilityCheck::FindBot() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    // For a game at /a/build/bin/game this tries /a/build/bin/orbit-rush-bot, then
    // /a/build/tools/bot/orbit-rush-bot.
    for (const auto& candidate : {self.parent_path() / "orbit-rush-bot",
                                  self.parent_path().parent_path() / "tools" / "bot" / "orbit-rush-bot"})
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    return {};
}

std::optional<WinnabilityCheck::Outcome> WinnabilityCheck::ReadBotTable(const std::string& output,
                                                                        int level) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream row(line);
        std::string number, won;
        int turns = 0;
        // Lines whose third word is not a number, such as a heading, are skipped. For level 12,
        // "12 NO 400" yields not won, 400 turns.
        if (!(row >> number >> won >> turns)) continue;
        // The bot shouts a lost level ("NO").
        for (char& c : won) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (number != std::to_string(level) || (won != "yes" && won != "no")) continue;
        return Outcome{won == "yes", turns};
    }
    return std::nullopt;
}

void WinnabilityCheck::Show(const std::string& text) {
    _result = text;
    if (ResultText) {
        ResultText->gameObject()->SetActive(true);
        ResultText->text = text;
    }
}

void WinnabilityCheck::OnCheckClicked() {
    if (_process || !EditorUI || !EditorUI->isInited()) return;
    Cleanup();
    _level = EditorUI->level();
    const std::string json = EditorUI->SaveLevel();
    const std::filesystem::path bot = BotProgram.empty() ? FindBot() : BotProgram;
    if (bot.empty()) {
        Show("Check unavailable: orbit-rush-bot not found");
        return;
    }
    auto folder = MakeFolder();
    if (!folder) {
        Show("Check unavailable: no temporary folder");
        return;
    }
    _folder = *folder;
    {
        // The enclosing braces close the file, and so flush it, before the bot is started on the
        // folder.
        std::ofstream record(_folder / ("Level-" + std::to_string(_level) + ".json"));
        record << json;
        if (!record) {
            Show("Check unavailable: the level could not be written");
            Cleanup();
            return;
        }
    }
    // The range has the same level at both ends: 12 becomes "12-12".
    const std::string levels = std::to_string(_level) + "-" + std::to_string(_level);
    auto started =
        platform::BackgroundProcess::Start(bot,
                                           {"--levels", levels, "--level-dir", _folder.string(), "--jobs",
                                            "1", "--max-turns", std::to_string(kMaxTurns), "--quiet"},
                                           _folder / "bot.txt");
    if (!started) {
        Show("Check unavailable: " + started.error());
        Cleanup();
        return;
    }
    _process = std::move(*started);
    _startedAt = gameObject()->engine().time.realtimeSinceStartup;
    if (CheckButton) CheckButton->interactable = false;
    Show("Checking");
}

void WinnabilityCheck::Update() {
    if (!_process) return;
    if (!_process->Poll()) {
        // The progress: dots that come and go while the bot plays.
        const double elapsed = gameObject()->engine().time.realtimeSinceStartup - _startedAt;
        // One to three dots, changing three times a second: at 0.5 s, 1.5 truncates to 1 and gives
        // two dots; at 1 s it is back to one.
        Show("Checking" + std::string(1 + static_cast<int>(elapsed * 3) % 3, '.'));
        return;
    }
    Finish();
}

void WinnabilityCheck::Finish() {
    std::ifstream file(_folder / "bot.txt");
    std::stringstream text;
    text << file.rdbuf();
    // Read before the reset below, which discards the process object.
    const int exitCode = _process->exitCode();
    _process.reset();
    if (CheckButton) CheckButton->interactable = true;
    const auto outcome = ReadBotTable(text.str(), _level);
    // The table row alone decides the verdict; the exit code only goes into the log.
    if (!outcome) {
        engine::Log::Warning("WinnabilityCheck: the bot gave no result (exit " + std::to_string(exitCode) +
                             "): " + text.str());
        Show("Check failed: the bot gave no result");
    } else if (outcome->won) {
        Show("won in " + std::to_string(outcome->turns) + " turns");
    } else {
        Show("not won in " + std::to_string(outcome->turns) + " turns");
    }
    // Deletes bot.txt too, so it has to follow the reading above.
    Cleanup();
}

}  // namespace orbit
