#pragma once
// Puts an engine on a real device in one call: the SDL window as its renderer, the window's
// mouse, touch and keyboard text as its input, and the sound card as its mixer. Without a
// video driver nothing changes and the engine stays headless (the reason comes back); without
// an audio device the window still opens and the sound stays on the null mixer (logged).
#include "engine/core/Result.h"
#include "engine/render/SdlRenderer.h"

namespace engine {

class Engine;

Result<void> StartSdlFrontEnd(Engine& engine, const SdlRendererOptions& options);

}  // namespace engine
