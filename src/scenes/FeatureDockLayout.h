// Places the feature switches and the colour button, of which a level shows none to all: on a
// portrait screen the shown ones form one row centred above the speed slider; on a landscape
// screen each has its own place in the bottom right corner, beside the play button.
#pragma once

#include "engine/Component.h"
#include "scenes/PanelKit.h"

#include <cstdint>
#include <vector>

namespace tarvelle::engine {
class RectTransform;
}

namespace tarvelle {

class FeatureDockLayout final : public engine::Component {
public:
    struct Item {
        engine::RectTransform* rect = nullptr;
        panels::Placement landscape;
    };

    // ----- set when the scene is built: the items in the order of the portrait row
    std::vector<Item> Items;
    // The portrait row's centre above the bottom edge, and the gap between its items.
    float PortraitRowY = 0.0f;
    float PortraitSpacing = 0.0f;

    // Places the items for the screen's shape and the items shown now.
    void Apply();

protected:
    void Start() override;
    void LateUpdate() override;

private:
    std::uint32_t _appliedShown = 0;
    int _appliedLandscape = -1;
};

} // namespace tarvelle
