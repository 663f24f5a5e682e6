#pragma once
// The engine's seedable random generator. Same seed, same sequence, on every machine.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint32_t seed = 5489u) : gen_(seed) {}
    void InitState(std::uint32_t seed) { gen_.seed(seed); }
    // Integers: min inclusive, max exclusive (an empty range gives min).
    int Range(int min, int max) {
        if (max <= min) return min;
        return min + static_cast<int>(Next() % static_cast<std::uint32_t>(max - min));
    }
    // Floats: both ends inclusive.
    float Range(float min, float max) { return min + (max - min) * Value(); }
    float Value() { return static_cast<float>(Next() / 4294967295.0); }
    std::uint32_t Next() { return static_cast<std::uint32_t>(gen_()); }

private:
    std::mt19937 gen_;
};

}  // namespace engine
