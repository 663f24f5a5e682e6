#pragma once
// A hidden, unsynchronised window of a given size drawn through the engine's renderer, with the
// main camera at (0, 0, -10) over a background colour: what the window tests draw into and read
// back. Fails with the driver's words where no window can be opened here.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Result.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"

namespace testing_support {

inline engine::Result<engine::Camera*> OpenHiddenWindow(engine::Engine& e, int width, int height,
                                                        engine::Color background) {
    engine::SdlRendererOptions options;
    options.width = width;
    options.height = height;
    options.vsync = false;
    options.hidden = true;
    auto renderer = engine::SdlRenderer::Create(options);
    if (!renderer) return engine::Fail(renderer.error());
    e.screen.width = width;
    e.screen.height = height;
    e.Extension<engine::RenderSystem>().UseRenderer(std::move(renderer).value());
    engine::GameObject* cam = e.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->localPosition = {0, 0, -10};
    engine::Camera* camera = cam->AddComponent<engine::Camera>();
    camera->backgroundColor = background;
    return camera;
}

}  // namespace testing_support
