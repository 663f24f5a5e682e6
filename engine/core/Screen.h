#pragma once
// The screen as the game sees it: pixel size and the process-wide display settings.
namespace engine {

struct Screen {
    int width = 540;
    int height = 960;
    bool fullScreen = false;
    bool runInBackground = true;
    bool neverSleep = false;
    int resolutionChanges = 0;

    void SetResolution(int w, int h, bool full) {
        width = w;
        height = h;
        fullScreen = full;
        ++resolutionChanges;
    }
};

}  // namespace engine
