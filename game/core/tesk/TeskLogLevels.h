#pragma once
#include <cstdint>

namespace orbit {

// Threshold levels of the leveled logger; None as a threshold silences everything else.
enum class TeskLogLevels : std::uint8_t { Log = 10, Warning = 20, Error = 30, Exception = 40, None = 100 };

}  // namespace orbit
