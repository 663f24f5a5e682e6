// Starts the game on a data directory for a number of frames, the way a fresh process does (the
// client settings are looked up once per process), and prints every log line and the scene it
// reached on standard output:  profile_start_child DATA_DIR FRAMES
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/log/Log.h"
#include "game/app/GameApp.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: profile_start_child DATA_DIR FRAMES\n");
        return 2;
    }
    engine::Log::SetStderrEnabled(false);
    engine::Log::AddSink([](engine::LogChannel channel, const std::string& line) {
        std::printf("[%s] %s\n", engine::LogChannelName(channel), line.c_str());
    });
    orbit::GameApp app;
    orbit::GameOptions options;
    options.dataDir = argv[1];
    if (auto booted = app.Boot(options); !booted) {
        std::printf("boot failed: %s\n", booted.error().c_str());
        return 1;
    }
    const int frames = std::atoi(argv[2]);
    for (int i = 0; i < frames; ++i) app.Frame();
    app.Shutdown();
    std::printf("scene: %s\n", app.engine().activeScene().c_str());
    std::fflush(stdout);
    return 0;
}
