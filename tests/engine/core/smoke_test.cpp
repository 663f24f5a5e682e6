/*
 * Ticks a fresh Engine once and expects one counted frame.
 */
#include <gtest/gtest.h>
#include "engine/core/Engine.h"
TEST(Smoke, Builds) { engine::Engine e; e.Tick(0.016); EXPECT_EQ(e.time.frameCount, 1); }
