/*
 * Turns a command line into one run of the game. RunGame parses the options, checks the client
 * settings, tries to open a window or falls back to silent back ends, then boots the app and
 * enters one of four loops: automation, screenshot, window or headless. Back ends and the scene
 * callback are attached before Boot, because Boot already loads the first scene. The screenshot
 * and headless loops step a fixed 1/60 s per frame, while the window loop measures real time.
 */
#include "game/app/GameMain.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/log/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/EventSystem.h"
#include "game/app/Automation.h"
#include "game/app/SoundLog.h"
#include "game/core/ClientSettings.h"
#include "game/core/PlatformServices.h"
#include "platform/links/LinkOpener.h"
#include "platform/notifications/NotificationService.h"

namespace orbit {

namespace {

// At 1/60 s a frame, 600 frames are ten seconds of game time and the 60 for a screenshot are one
// second.
constexpr int kHeadlessFrames = 600;
constexpr int kScreenshotFrames = 60;
constexpr int kMostFrames = 100000000;
constexpr int kSmallestSide = 16;
constexpr int kLargestSide = 8192;

// A variable that is set but empty counts as unset. SDL_VIDEODRIVER alone is enough, so a run can
// name a driver such as SDL's dummy one without any display server.
bool HaveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return (x && *x) || (wayland && *wayland) || (driver && *driver);
}

// The window back ends: drawing, pointer and sound. A failure (and nothing changed) without a window.
engine::Result<void> OpenWindow(GameApp& app, const LaunchOptions& options, bool realTime) {
    engine::SdlRendererOptions window;
    window.title = app.engine().settings().productName;
    window.width = options.game.screenWidth;
    window.height = options.game.screenHeight;
    window.resizable = true;
    // Waiting for the display makes sense only in real-time play; automation and screenshot runs
    // should draw as fast as their frames are asked for.
    window.vsync = realTime;
    // Only the automation and --screenshot save frames; play draws straight to the window.
    window.keepLastFrame = options.automation || !options.screenshot.empty();
    auto renderer = engine::SdlRenderer::Create(window);
    if (!renderer) return engine::Fail(renderer.error());
    engine::Engine& e = app.engine();
    e.Extension<engine::RenderSystem>().UseRenderer(std::move(renderer).value());
    e.Extension<engine::Input>().UseBackend(std::make_unique<engine::SdlInputBackend>());
    auto mixer = engine::SdlMixerBackend::Open();
    // Missing sound does not fail the window: the null back end takes the mixer's place, and
    // SoundLog wraps either one.
    if (mixer) {
        e.Extension<engine::AudioSystem>().UseBackend(std::make_unique<SoundLog>(std::move(mixer).value()));
    } else {
        engine::Log::Warning("orbit-rush: " + mixer.error() + "; playing without sound");
        e.Extension<engine::AudioSystem>().UseBackend(
            std::make_unique<SoundLog>(std::make_unique<engine::NullAudioBackend>()));
    }
    return engine::Ok();
}

// The function holds the app by reference, so the app must outlive it. The render system is looked
// up at each call, not when the function is made.
Automation::ScreenshotFunction ScreenshotOf(GameApp& app) {
    return [&app](const std::string& path) -> engine::Result<void> {
        auto* render = app.engine().FindExtension<engine::RenderSystem>();
        if (!render || render->headless()) return engine::Fail("no window: screenshots need the window mode");
        return render->Screenshot(path);
    };
}

int RunAutomation(GameApp& app, bool window) {
    Automation automation(app, window ? ScreenshotOf(app) : Automation::ScreenshotFunction{});
    std::ios::sync_with_stdio(false);
    std::string line;
    std::cout << Automation::Json{{"ok", true},
                                  {"ready", true},
                                  {"window", window},
                                  {"frame", app.engine().time.frameCount}}
                     .dump()
              << std::endl;
    // The quit flags are tested before getline, so after a quit command the loop ends at once
    // instead of blocking on another line. End of input ends it too.
    while (!automation.quitRequested() && !app.engine().quitRequested() && std::getline(std::cin, line)) {
        // Input with CRLF line ends leaves a carriage return behind getline, which is cut off
        // before the command is handled.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines and # comments get no answer, so a caller must not wait for one.
        if (line.empty() || line[0] == '#') continue;
        // endl flushes each answer; the caller may be waiting for it on a pipe before it sends the
        // next command.
        std::cout << automation.Handle(line) << std::endl;
    }
    return 0;
}

// Real time, at most 60 frames a second (vsync usually paces it; the wait covers the rest).
void RunWindowLoop(GameApp& app, int frames) {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    for (int frame = 0; (frames < 0 || frame < frames) && !app.engine().quitRequested(); ++frame) {
        const Uint64 now = SDL_GetPerformanceCounter();
        // The step runs from the start of the previous frame to the start of this one, so it
        // includes the delay below. The first step is close to zero.
        const double dt = static_cast<double>(now - last) / static_cast<double>(frequency);
        last = now;
        app.Frame(dt);
        const double spent =
            static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(frequency);
        const double budget = 1.0 / app.engine().time.targetFrameRate;
        // The wait is cut to whole milliseconds: at 60 frames a second the budget is about 16.67
        // ms, so a frame that took 10 ms waits 6 ms.
        if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
}

}  // namespace

// The parser keeps pointers into *out, also in its final callback, so *out must outlive the
// returned command line.
std::unique_ptr<program::CommandLine> LaunchCommandLine(LaunchOptions* out) {
    auto cli = std::make_unique<program::CommandLine>(
        "orbit-rush",
        "Orbit Rush: a window with sound where a display exists, or headless on a manual clock.");
    CLI::App& app = cli->app();
    app.add_flag("--headless", out->headless,
                 "no window and no sound; frames run on a manual clock of 1/60 s");
    app.add_flag("--automation", out->automation,
                 "read commands from standard input, answer one JSON line each");
    program::AddWholeNumber(app, "--frames", &out->frames, 0, kMostFrames,
                            "stop after N frames (headless default: 600)");
    // In a CLI11 check an empty return means the value is valid. An empty file name is refused
    // because the rest of the code reads an empty screenshot as "not asked for".
    app.add_option("--screenshot", out->screenshot, "write a PNG of frame N (--frames, default 60) and stop")
        ->type_name("FILE")
        ->check([](const std::string& file) { return file.empty() ? "takes a file name" : ""; });
    program::AddSize(app, "--size", &out->game.screenWidth, &out->game.screenHeight, kSmallestSide,
                     kLargestSide, "window or screen size in pixels (default 540x960)");
    app.add_option("--data-dir", out->game.dataDir,
                   "where the device store lives (default: $XDG_DATA_HOME/orbit-rush)")
        ->type_name("DIR");
    // The callback runs once the options are parsed, so the clash is found in whichever order the
    // two were given.
    app.callback([out] {
        if (out->automation && !out->screenshot.empty())
            throw CLI::ValidationError("--screenshot is a command of its own under --automation");
    });
    return cli;
}

std::string LaunchUsage() {
    LaunchOptions unused;
    return LaunchCommandLine(&unused)->Help();
}

engine::Result<LaunchOptions> ParseLaunchOptions(const std::vector<std::string>& args) {
    LaunchOptions o;
    std::string error;
    switch (LaunchCommandLine(&o)->Parse(args, &error)) {
        case program::CommandLine::Outcome::Bad:
            return engine::Fail(error);
        case program::CommandLine::Outcome::Help: {
            // A fresh object is returned, so values parsed before --help do not leak into the
            // answer.
            LaunchOptions help;
            help.help = true;
            return help;
        }
        case program::CommandLine::Outcome::Run:
            break;
    }
    return o;
}

int RunGame(int argc, char** argv) {
    LaunchOptions options;
    // Parse gives a status only when the program should end here; otherwise the options are filled
    // and the run goes on.
    if (auto status = LaunchCommandLine(&options)->Parse(argc, argv)) return *status;
    // The stored records cannot be checked without the build's settings: refuse to start
    // rather than treat the player's progress as tampered.
    if (!GetClientSettings()) {
        std::fprintf(stderr, "orbit-rush: cannot start: %s\n", ClientSettingsError().c_str());
        return 1;
    }

    GameApp app;
    bool window = false;
    if (!options.headless) {
        if (!HaveDisplay()) {
            std::fprintf(stderr, "orbit-rush: no display; running headless\n");
        } else if (auto opened = OpenWindow(app, options, !options.automation && options.screenshot.empty());
                   !(window = opened.ok())) {
            std::fprintf(stderr, "orbit-rush: no window (%s); running headless\n", opened.error().c_str());
        }
    }
    // Checked after the attempt to open a window, since only its outcome tells whether there is
    // one, and before Boot, so the store stays unopened on this failure.
    if (!options.screenshot.empty() && !window) {
        std::fprintf(stderr, "orbit-rush: --screenshot needs a window (a display, and no --headless)\n");
        return 1;
    }
    // Links leave the game only from a window the player sits at; elsewhere they are noted.
    if (window && !options.automation) platform::UseLinks(std::make_shared<platform::DesktopLinkOpener>());

    // Under automation standard output carries only JSON answers, so neither these scene lines nor
    // the closing summary may be printed there.
    if (!options.automation)
        app.onSceneChanged = [](const std::string& scene) {
            std::printf("scene: %s\n", scene.c_str());
            std::fflush(stdout);
        };
    // Every run notes the sounds it starts, so automation can count them.
    if (!window)
        app.engine().Extension<engine::AudioSystem>().UseBackend(
            std::make_unique<SoundLog>(std::make_unique<engine::NullAudioBackend>()));
    // Set from what really happened, not from the flag: a run that failed to open its window boots
    // as headless.
    options.game.headless = !window;
    options.game.installCrashWriter = true;
    if (auto booted = app.Boot(options.game); !booted) {
        std::fprintf(stderr, "orbit-rush: cannot start: %s\n", booted.error().c_str());
        return 1;
    }

    // Automation runs on its own clock and counts as focused until a command says otherwise.
    if (options.automation) app.engine().followWindowFocus = false;
    // Reminders leave the game only from a window a player sits at, and only where the desktop
    // can show them after the game has closed.
    if (window && !options.automation && platform::SystemdNotificationService::Available())
        PlatformServices::Current().notifications =
            std::make_shared<platform::SystemdNotificationService>(app.engine().settings().productName);

    int status = 0;
    if (options.automation) {
        status = RunAutomation(app, window);
    } else if (!options.screenshot.empty()) {
        // Only a negative count means the default, so --frames 0 is honoured and steps no frame
        // before the screenshot.
        const int frames = options.frames >= 0 ? options.frames : kScreenshotFrames;
        for (int i = 0; i < frames && !app.engine().quitRequested(); ++i)
            app.Frame(Automation::kFrameSeconds);
        if (auto shot = ScreenshotOf(app)(options.screenshot); !shot) {
            std::fprintf(stderr, "orbit-rush: screenshot: %s\n", shot.error().c_str());
            status = 1;
        } else {
            std::printf("screenshot: %s\n", options.screenshot.c_str());
        }
    } else if (window) {
        RunWindowLoop(app, options.frames);
    } else {
        const int frames = options.frames >= 0 ? options.frames : kHeadlessFrames;
        for (int i = 0; i < frames && !app.engine().quitRequested(); ++i)
            app.Frame(Automation::kFrameSeconds);
    }
    // Saves the store before the summary is printed; the app's destructor calls Shutdown again,
    // which then does nothing.
    app.Shutdown();
    if (!options.automation)
        std::printf("frames: %d, scene: %s\n", app.engine().time.frameCount,
                    app.engine().activeScene().c_str());
    return status;
}

}  // namespace orbit
