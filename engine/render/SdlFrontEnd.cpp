#include "engine/render/SdlFrontEnd.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/log/Log.h"
#include "engine/render/RenderSystem.h"

namespace engine {

bool StartSdlFrontEnd(Engine& engine, const SdlRendererOptions& options, std::string* error) {
    std::string why;
    auto renderer = SdlRenderer::Create(options, &why);
    if (!renderer) {
        if (error) *error = why;
        return false;
    }
    engine.screen.width = renderer->width();
    engine.screen.height = renderer->height();
    engine.Extension<RenderSystem>().UseRenderer(std::move(renderer));
    engine.Extension<Input>().UseBackend(std::make_unique<SdlInputBackend>());
    if (auto mixer = SdlMixerBackend::Open(&why))
        engine.Extension<AudioSystem>().UseBackend(std::move(mixer));
    else
        Log::Warning("Sound is off: " + why);
    return true;
}

}  // namespace engine
