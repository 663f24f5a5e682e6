#pragma once
// The editor's "Check": saves the open level and lets the bot play it in the background (a
// program of its own on a folder holding just this level), then shows whether it was won and in
// how many turns. The editor stays usable meanwhile. Beyond the classic editor.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace platform {
class BackgroundProcess;
}

namespace orbit {

class EditorUI;

class WinnabilityCheck : public engine::Component {
public:
    static constexpr int kMaxTurns = 400;

    // Scene configuration.
    orbit::EditorUI* EditorUI = nullptr;
    engine::Button* CheckButton = nullptr;
    engine::Text* ResultText = nullptr;
    // The bot's program; found beside the game's build when empty.
    std::filesystem::path BotProgram;

    WinnabilityCheck();
    ~WinnabilityCheck() override;
    void Update() override;
    void OnDestroy() override;
    void OnCheckClicked();

    bool running() const { return static_cast<bool>(_process); }
    const std::string& result() const { return _result; }

    // What the bot's table says about one level: won, and the turns played; none without its row.
    struct Outcome {
        bool won = false;
        int turns = 0;
    };
    static std::optional<Outcome> ReadBotTable(const std::string& output, int level);
    static std::filesystem::path FindBot();

private:
    void Finish();
    void Show(const std::string& text);
    void Cleanup();

    std::unique_ptr<platform::BackgroundProcess> _process;
    std::filesystem::path _folder;
    int _level = 0;
    double _startedAt = 0;
    std::string _result;
};

}  // namespace orbit
