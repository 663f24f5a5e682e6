// orbit-rush: the game. A window with sound where a display exists; `--headless` runs it
// without either on a manual clock; `--automation` takes commands on standard input.
#include "game/app/GameMain.h"

int main(int argc, char** argv) {
    return orbit::RunGame(argc, argv);
}
