// An on-screen frames-per-second counter for diagnosis: it measures frames against real time over a
// period of game time and draws the result as an immediate-mode label in the top left corner.
#pragma once

#include "engine/Component.h"
#include "engine/Rect.h"

#include <string>

namespace tarvelle::engine {
class ImmediateGui;
}

namespace tarvelle {

class MobileFps final : public engine::Component {
public:
    // Where the label is drawn: pixels from the top left corner of the screen.
    static constexpr engine::Rect LabelRect{10.0f, 10.0f, 150.0f, 50.0f};

    // ----- set when the scene is built
    // Measuring period, in seconds of game time.
    float frequency = 1.0f;
    engine::ImmediateGui* _gui = nullptr;

    // The text shown; empty until the first period has passed.
    std::string fps;

protected:
    void Start() override;

private:
    void FPS();

    int _notedFrame = 0;
    double _notedRealtime = 0.0;
};

} // namespace tarvelle
