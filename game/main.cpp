// orbit-rush: the game. `--headless` runs it without a window on a manual clock.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/log/Log.h"
#include "game/app/ClientSettings.h"
#include "game/app/GameApp.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: orbit-rush [--headless] [--frames N] [--data-dir DIR] [--size WxH]\n"
                 "  --headless     no window and no sound; frames run on a manual clock of 1/60 s\n"
                 "  --frames N     stop after N frames (headless default: 600)\n"
                 "  --data-dir DIR where the device store lives (default: $XDG_DATA_HOME/orbit-rush)\n"
                 "  --size WxH     screen size in pixels (default 540x960)\n");
}

bool ParseInt(const char* text, int* out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v < 0 || v > 100000000) return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    orbit::GameOptions options;
    int frames = 600;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "orbit-rush: %s needs a value\n", what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--frames") {
            if (!ParseInt(value("--frames"), &frames)) {
                std::fprintf(stderr, "orbit-rush: --frames takes a whole number\n");
                return 2;
            }
        } else if (arg == "--data-dir") {
            options.dataDir = value("--data-dir");
        } else if (arg == "--size") {
            const std::string size = value("--size");
            const auto x = size.find('x');
            if (x == std::string::npos || !ParseInt(size.substr(0, x).c_str(), &options.screenWidth) ||
                !ParseInt(size.substr(x + 1).c_str(), &options.screenHeight) || options.screenWidth == 0 ||
                options.screenHeight == 0) {
                std::fprintf(stderr, "orbit-rush: --size takes WIDTHxHEIGHT, e.g. 540x960\n");
                return 2;
            }
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "orbit-rush: unknown option %s\n", arg.c_str());
            Usage();
            return 2;
        }
    }
    if (!headless) std::fprintf(stderr, "orbit-rush: no window back end in this build yet; running headless\n");
    options.headless = true;
    options.installCrashWriter = true;

    // The stored records cannot be checked without the build's settings: refuse to start
    // rather than treat the player's progress as tampered.
    if (!orbit::GetClientSettings()) {
        std::fprintf(stderr, "orbit-rush: cannot start: %s\n", orbit::ClientSettingsError().c_str());
        return 1;
    }

    orbit::GameApp app;
    app.onSceneChanged = [](const std::string& scene) { std::printf("scene: %s\n", scene.c_str()); std::fflush(stdout); };
    std::string error;
    if (!app.Boot(options, &error)) {
        std::fprintf(stderr, "orbit-rush: cannot start: %s\n", error.c_str());
        return 1;
    }
    for (int i = 0; i < frames && !app.engine().quitRequested(); ++i) app.Frame(1.0 / 60.0);
    app.Shutdown();
    std::printf("frames: %d, scene: %s\n", app.engine().time.frameCount, app.engine().activeScene().c_str());
    return 0;
}
