#include "menus/MobileFps.h"

#include "engine/Engine.h"
#include "engine/ImmediateGui.h"

#include <cmath>

namespace tarvelle {

void MobileFps::Start() {
    FPS();
    // A routine started after the counter's runs after it in each frame's routine step, the last
    // step before drawing, so the label shows the count of the frame it is drawn in.
    StartRoutine([this] {
        if (_gui != nullptr) {
            _gui->Label(LabelRect, fps);
        }
        return engine::RoutineStep::NextFrame();
    });
}

void MobileFps::FPS() {
    const engine::Time& time = GetEngine().GetTime();
    _notedFrame = time.FrameCount();
    _notedRealtime = time.RealtimeSinceStartup();
    StartRoutine([this, first = true]() mutable {
        if (first) {
            first = false;
            return engine::RoutineStep::WaitSeconds(frequency);
        }
        const engine::Time& now = GetEngine().GetTime();
        const double elapsed = now.RealtimeSinceStartup() - _notedRealtime;
        if (elapsed > 0.0) {
            const double perSecond = static_cast<double>(now.FrameCount() - _notedFrame) / elapsed;
            fps = "FPS: " + std::to_string(std::lround(perSecond));
        }
        _notedFrame = now.FrameCount();
        _notedRealtime = now.RealtimeSinceStartup();
        return engine::RoutineStep::WaitSeconds(frequency);
    });
}

} // namespace tarvelle
