/*
 * Creates the SDL window renderer first and, only once that succeeds, connects it, the input and
 * the sound to the engine.
 */
#include "engine/render/SdlFrontEnd.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/log/Log.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Result<void> StartSdlFrontEnd(Engine& engine, const SdlRendererOptions& options) {
    auto created = SdlRenderer::Create(options);
    if (!created) return Fail(created.error());
    std::unique_ptr<SdlRenderer> renderer = std::move(created).value();
    // The screen takes the renderer's real output size, which can differ from the requested one on
    // high-density displays; it is read before the move below gives the renderer away.
    engine.screen.width = renderer->width();
    engine.screen.height = renderer->height();
    engine.Extension<RenderSystem>().UseRenderer(std::move(renderer));
    engine.Extension<Input>().UseBackend(std::make_unique<SdlInputBackend>());
    if (auto mixer = SdlMixerBackend::Open())
        engine.Extension<AudioSystem>().UseBackend(std::move(mixer).value());
    else
        Log::Warning("Sound is off: " + mixer.error());
    return Ok();
}

}  // namespace engine
