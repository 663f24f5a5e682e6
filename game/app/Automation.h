#pragma once
// The automation interface of `orbit-rush --automation`: one command a line in, one JSON line
// out. Tests, tools and the docs' screenshots drive the whole game through it: they advance the
// manual clock, move the pointer, click buttons by name, type into text inputs, read the state
// and the stored keys, and take screenshots. The protocol is written down in the README.
//
// Screen pixels here have their origin at the TOP-LEFT corner with y growing downwards, as in
// screenshots and window systems; the engine's own pointer is bottom-left, and this class
// converts.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"

namespace orbit {

class GameApp;

class Automation {
public:
    using Json = nlohmann::ordered_json;
    // Writes a PNG of the last drawn frame, or says why there is none.
    using ScreenshotFunction = std::function<engine::Result<void>(const std::string& path)>;

    static constexpr double kFrameSeconds = 1.0 / 60.0;
    static constexpr double kDefaultUntilSeconds = 30.0;

    explicit Automation(GameApp& app, ScreenshotFunction screenshot = {});

    // Runs one command and gives its answer as one line of JSON (no newline).
    std::string Handle(const std::string& line);
    bool quitRequested() const { return _quit; }

    // The answers as JSON values, for callers in the same process.
    Json Run(const std::string& line);
    Json State();
    Json DescribeObject(const std::string& name);
    Json DescribeList(const std::string& name);

private:
    Json Advance(int frames);
    Json Until(const std::string& what, const std::string& name, double seconds);
    Json Pointer(const std::string& kind, float x, float y);
    Json Click(const std::string& name);
    Json Type(const std::string& name, const std::string& text);
    Json Keys(const std::vector<std::string>& keys);
    Json Screenshot(const std::string& path);
    Json Sounds(double seconds);
    Json ToggleMute();
    std::string OpenPopup() const;
    bool IsVisible(const std::string& name);

    GameApp& _app;
    ScreenshotFunction _screenshot;
    bool _quit = false;
};

}  // namespace orbit
