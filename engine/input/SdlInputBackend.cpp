/*
 * Drains SDL's event queue into the caller's pointer, text and key lists, and passes quit and
 * focus changes straight to the engine. The constructor starts SDL's event subsystem and records
 * whether that worked; polling and the destructor both depend on that flag. Mouse and touch
 * positions go through separate helpers, because SDL gives the first in window points and the
 * second as fractions of the window, but both come out as pixels from the bottom-left. The finger
 * being followed is remembered between polls, so one drag can span many calls.
 */
#include "engine/input/SdlInputBackend.h"

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

// Window coordinates (top-left origin, in window points) → output pixels from the bottom-left.
Vec2 FromWindow(std::uint32_t windowId, int x, int y, const Screen& screen) {
    // If the window is no longer known to SDL, these sizes stay equal to the screen's and the
    // scale below is 1.
    int ww = screen.width, wh = screen.height;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(w, &ww, &wh);
    if (ww <= 0 || wh <= 0) return {static_cast<float>(x), static_cast<float>(screen.height - y)};
    // The two sizes differ on high-density displays. With a 1600x1200 screen in an 800x600 window
    // both factors are 2, so window point (100, 50) becomes (200, 1200 - 100) = (200, 1100).
    const float sx = static_cast<float>(screen.width) / static_cast<float>(ww);
    const float sy = static_cast<float>(screen.height) / static_cast<float>(wh);
    return {static_cast<float>(x) * sx, static_cast<float>(screen.height) - static_cast<float>(y) * sy};
}

// SDL touch coordinates run from 0 to 1 with y growing downwards, hence the flip: (0.25, 0.25) on
// a 1600x1200 screen gives (400, 900).
Vec2 FromTouch(float nx, float ny, const Screen& screen) {
    return {nx * static_cast<float>(screen.width), (1.f - ny) * static_cast<float>(screen.height)};
}

}  // namespace

SdlInputBackend::SdlInputBackend() {
    ok_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    if (!ok_) Log::Error(std::string("SDL events could not start: ") + SDL_GetError());
}

SdlInputBackend::~SdlInputBackend() {
    // SDL counts subsystem starts, so only a start that succeeded may be given back; otherwise
    // another user's start would be undone.
    if (ok_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void SdlInputBackend::Poll(Engine& engine, std::vector<PointerEvent>& pointer, std::string& text,
                           std::vector<KeyPress>& keys) {
    if (!ok_) return;
    const Screen& screen = engine.screen;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                engine.Quit();
                break;
            case SDL_WINDOWEVENT:
                // The keyboard focus is the player's attention: the game stands still without it.
                if (!engine.followWindowFocus) break;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.SetFocus(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.SetFocus(false);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                pointer.push_back(
                    {e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                     FromWindow(e.button.windowID, e.button.x, e.button.y, screen)});
                break;
            case SDL_MOUSEMOTION:
                // No button state is tested here, so Move events also arrive while nothing is
                // pressed.
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                pointer.push_back({PointerEvent::Kind::Move,
                                   FromWindow(e.motion.windowID, e.motion.x, e.motion.y, screen)});
                break;
            case SDL_FINGERDOWN:
                if (fingerDown_) break;  // only the first finger aims
                fingerDown_ = true;
                finger_ = e.tfinger.fingerId;
                pointer.push_back({PointerEvent::Kind::Down, FromTouch(e.tfinger.x, e.tfinger.y, screen)});
                break;
            case SDL_FINGERMOTION:
                // The stored id means something only while fingerDown_ is set, so both are tested
                // together.
                if (fingerDown_ && e.tfinger.fingerId == finger_)
                    pointer.push_back(
                        {PointerEvent::Kind::Move, FromTouch(e.tfinger.x, e.tfinger.y, screen)});
                break;
            case SDL_FINGERUP:
                if (fingerDown_ && e.tfinger.fingerId == finger_) {
                    // Frees the pointer for the next finger that touches down. A second finger
                    // already resting on the screen does not take over.
                    fingerDown_ = false;
                    pointer.push_back({PointerEvent::Kind::Up, FromTouch(e.tfinger.x, e.tfinger.y, screen)});
                }
                break;
            case SDL_TEXTINPUT:
                text += e.text.text;
                break;
            case SDL_KEYDOWN:
                // SDL sends no text input event for backspace or return, so their characters are
                // added by hand.
                if (e.key.keysym.sym == SDLK_BACKSPACE) text += '\b';
                if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) text += '\n';
                // SDL's letter key codes are the lower-case ASCII codes whatever Shift does, so
                // the cast below yields 'a' to 'z'.
                if ((e.key.keysym.mod & KMOD_CTRL) && e.key.keysym.sym >= SDLK_a &&
                    e.key.keysym.sym <= SDLK_z)
                    keys.push_back(
                        {static_cast<char>(e.key.keysym.sym), true, (e.key.keysym.mod & KMOD_SHIFT) != 0});
                break;
            default:
                break;
        }
    }
}

}  // namespace engine
