/*
 * Collects scripted and device input in pending buffers and turns them into one frame's state in
 * OnInput. Pointer events pass through a queue that may take several frames to drain, while text
 * and keys are handed over whole each frame. The object registers itself with the engine for its
 * lifetime, so the engine must outlive it.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace engine {

Input::Input(Engine& engine) : engine_(engine) {
    engine_.AddSystem(this);
}

Input::~Input() {
    engine_.RemoveSystem(this);
}

void Input::UseBackend(std::unique_ptr<InputBackend> backend) {
    backend_ = std::move(backend);
}

void Input::Press(float x, float y) {
    queue_.push_back({PointerEvent::Kind::Down, {x, y}});
}
void Input::Move(float x, float y) {
    queue_.push_back({PointerEvent::Kind::Move, {x, y}});
}
void Input::Release(float x, float y) {
    queue_.push_back({PointerEvent::Kind::Up, {x, y}});
}
void Input::TypeText(const std::string& utf8) {
    pendingText_ += utf8;
}

void Input::PressKey(KeyPress chord) {
    pendingKeys_.push_back(chord);
}

bool Input::GetKeyDown(KeyPress chord) const {
    for (const KeyPress& k : keys_)
        if (k == chord) return true;
    return false;
}

void Input::Reset() {
    queue_.clear();
    pendingKeys_.clear();
    keys_.clear();
    pendingText_.clear();
    typed_.clear();
    // held_ drops without a release being reported, and a release that arrives later is ignored as
    // stray. position_ keeps its last value.
    down_ = held_ = up_ = false;
    delta_ = {};
}

Vec3 Input::ScreenToWorld(const Camera& camera, Vec2 pixel) {
    const Screen& s = camera.gameObject()->engine().screen;
    return camera.ScreenToPlane(pixel, {static_cast<float>(s.width), static_cast<float>(s.height)}, 0);
}

void Input::OnInput() {
    if (backend_) {
        polled_.clear();
        polledText_.clear();
        // Keys go straight into the pending list behind scripted ones, while events and text use
        // scratch buffers and are appended afterwards, so scripted input comes first.
        backend_->Poll(engine_, polled_, polledText_, pendingKeys_);
        queue_.insert(queue_.end(), polled_.begin(), polled_.end());
        pendingText_ += polledText_;
    }
    // The swap publishes the pending text and leaves last frame's in its place, which is why the
    // clear follows.
    typed_.swap(pendingText_);
    pendingText_.clear();
    keys_.swap(pendingKeys_);
    pendingKeys_.clear();

    // Edges last one frame, whereas held_ carries over.
    down_ = up_ = false;
    const Vec2 before = position_;
    while (!queue_.empty()) {
        const PointerEvent e = queue_.front();
        queue_.pop_front();
        position_ = e.position;
        if (e.kind == PointerEvent::Kind::Move) continue;
        const bool pressing = e.kind == PointerEvent::Kind::Down;
        if (pressing == held_) continue;  // a repeated press or a stray release: only the position counts
        held_ = pressing;
        down_ = pressing;
        up_ = !pressing;
        // With Down at {10, 10} and Up at {20, 20} queued, this frame ends held at {10, 10}; the
        // next reports the release with a delta of {10, 10}.
        break;  // what comes after the edge waits for the next frame
    }
    delta_ = position_ - before;
}

}  // namespace engine
