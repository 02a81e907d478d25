/*
 * Checks the screen's shape and the active items on every late update, and moves the rects only
 * when either has changed. The stored shape starts at -1, which matches neither shape, so the
 * first Apply places the items.
 */
#include "scenes/FeatureDockLayout.h"

#include "engine/Engine.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"

namespace tarvelle {

namespace {

void Place(engine::RectTransform& rect, const panels::Placement& p) {
    rect.anchorMin = p.anchorMin;
    rect.anchorMax = p.anchorMax;
    rect.anchoredPosition = p.position;
    rect.sizeDelta = p.size;
}

} // namespace

void FeatureDockLayout::Start() {
    Apply();
}

void FeatureDockLayout::LateUpdate() {
    Apply();
}

void FeatureDockLayout::Apply() {
    const engine::Screen& screen = GetEngine().GetScreen();
    const int landscape = screen.width >= screen.height ? 1 : 0;
    std::uint32_t shown = 0;
    float rowWidth = 0.0f;
    for (std::size_t i = 0; i < Items.size(); ++i) {
        if (Items[i].rect->Object().ActiveSelf()) {
            if (shown != 0) {
                rowWidth += PortraitSpacing;
            }
            // Bit i stands for item i, so the mask has room for 32 items.
            shown |= 1u << i;
            rowWidth += Items[i].landscape.size.x;
        }
    }
    if (landscape == _appliedLandscape && shown == _appliedShown) {
        return;
    }
    _appliedLandscape = landscape;
    _appliedShown = shown;
    // Two items 96 wide with a gap of 20 make a row of 212: left starts at -106 and the centres
    // fall at -58 and 58.
    float left = -0.5f * rowWidth;
    for (std::size_t i = 0; i < Items.size(); ++i) {
        const Item& item = Items[i];
        if (landscape == 1) {
            Place(*item.rect, item.landscape);
            continue;
        }
        const engine::Vector2 size = item.landscape.size;
        Place(*item.rect, panels::Pinned({0.5f, 0.0f}, {left + 0.5f * size.x, PortraitRowY}, size));
        if ((shown & (1u << i)) != 0) {
            left += size.x + PortraitSpacing;
        }
    }
}

} // namespace tarvelle
