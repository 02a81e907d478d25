// Moves a few boxes of a screen between two placements, one for portrait and one for landscape
// screens, where anchors alone cannot make one layout fit both.
#pragma once

#include "engine/Component.h"
#include "scenes/PanelKit.h"

#include <vector>

namespace tarvelle::engine {
class RectTransform;
}

namespace tarvelle {

class OrientationLayout final : public engine::Component {
public:
    struct Entry {
        engine::RectTransform* rect = nullptr;
        panels::Placement portrait;
        panels::Placement landscape;
        // For a box whose height another component sets (the speed slider's follows the feature
        // switches shown): only its anchors, position and width move.
        bool keepHeight = false;
    };

    // ----- set when the scene is built
    std::vector<Entry> Entries;

    // Places every entry for the screen's current shape.
    void Apply();

protected:
    void Start() override;
    void LateUpdate() override;

private:
    int _appliedLandscape = -1;
};

} // namespace tarvelle
