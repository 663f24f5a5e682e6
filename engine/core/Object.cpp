/*
 * Numbers objects from 1 upwards and marks the shared life token dead on destruction.
 */
#include "engine/core/Object.h"

namespace engine {

namespace {
std::uint64_t g_nextObjectId = 0;
}

Object::Object() : id_(++g_nextObjectId), life_(std::make_shared<LifeToken>()) {}

Object::~Object() {
    life_->alive = false;
}

}  // namespace engine
