// Shared pieces of the platform tests: the packaged font and the render assets built from it.
#pragma once

#include "engine/Resources.h"
#include "platform/gl/RenderAssets.h"

#include <gtest/gtest.h>
#include <memory>

namespace tarvelle::testing {

// Loading the font makes every glyph image, so the tests share one set of assets.
inline platform::RenderAssets& SharedRenderAssets() {
    static std::unique_ptr<platform::RenderAssets> assets = std::make_unique<platform::RenderAssets>(
        platform::RenderAssets::DefaultFontFile(engine::Resources::FindPackagedRoot()));
    return *assets;
}

} // namespace tarvelle::testing
