#pragma once
// The screen's shape, measured once per process: its aspect ratio (width / height in pixels)
// and whether it counts as ultra-wide, i.e. a tall or wide screen whose short side / long side
// is below 0.56 (9:16 is not; 9:18 and 9:19.5 are).
namespace orbit {

class ZentraUtil {
public:
    static constexpr double kUltraWideLimit = 0.56;

    // Measured on the first read from the current engine's screen, then cached. A screen
    // without a size (or no engine) reads as 0 and is measured again on the next read.
    static float AspectRatio();
    static bool IsUltraWide();

    // Short side / long side of a width / height ratio, in single precision.
    static float FoldToShortOverLong(float aspectRatio);
    // The ultra-wide test on a ratio measured by the caller.
    static bool IsUltraWideRatio(float aspectRatio);
    // width / height of the current engine's screen, measured now; 0 without a usable screen.
    static float MeasureScreen();

    // Forgets the cached ratio, for tests that boot several screen sizes in one process.
    static void ResetCache() { _aspectRatio = 0; }

private:
    static inline float _aspectRatio = 0;
};

}  // namespace orbit
