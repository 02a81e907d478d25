// What draws a frame from the engine's render data; headless runs have none.
#pragma once

#include "engine/EngineFwd.h"

namespace tarvelle::engine {

class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void Render(Engine& engine) = 0;
};

} // namespace tarvelle::engine
