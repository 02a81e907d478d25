// Something that watches every frame from outside the scene: it sees the frame before the clocks
// advance and once the frame's work is done, before it is drawn.
#pragma once

namespace tarvelle::engine {

class Engine;

class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    // The frame's real length may be changed here (a replay plays its recorded lengths).
    virtual void BeforeFrame(Engine& engine, float& realSeconds) = 0;
    virtual void AfterFrame(Engine& engine) = 0;

protected:
    FrameObserver() = default;
    FrameObserver(const FrameObserver&) = default;
    FrameObserver& operator=(const FrameObserver&) = default;
};

} // namespace tarvelle::engine
