#pragma once
// One laser beam: a short-lived trigger that takes one point from every brick it crosses.
#include "engine/core/Component.h"

namespace engine {
class Animator;
}  // namespace engine

namespace orbit {

class Laser : public engine::Component {
public:
    engine::Animator* Animator = nullptr;

    // Plays "LaserAnimation"; after 0.2 s of game time the beam goes back to the pool.
    void PlayLaserAnimation();

private:
    engine::Routine ReturnLater();
};

}  // namespace orbit
