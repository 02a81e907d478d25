/*
 * Checks the screen's shape every frame but rewrites the boxes only when it flips between portrait
 * and landscape; a square screen counts as landscape.
 */
#include "scenes/OrientationLayout.h"

#include "engine/Engine.h"
#include "engine/RectTransform.h"

namespace tarvelle {

void OrientationLayout::Start() {
    Apply();
}

void OrientationLayout::LateUpdate() {
    Apply();
}

void OrientationLayout::Apply() {
    const engine::Screen& screen = GetEngine().GetScreen();
    const int landscape = screen.width >= screen.height ? 1 : 0;
    // The initial -1 matches neither shape, so the first call places the boxes whatever the
    // screen.
    if (landscape == _appliedLandscape) {
        return;
    }
    _appliedLandscape = landscape;
    for (const Entry& entry : Entries) {
        const panels::Placement& p = landscape == 1 ? entry.landscape : entry.portrait;
        entry.rect->anchorMin = p.anchorMin;
        entry.rect->anchorMax = p.anchorMax;
        entry.rect->anchoredPosition = p.position;
        entry.rect->sizeDelta = {p.size.x, entry.keepHeight ? entry.rect->sizeDelta.y : p.size.y};
    }
}

} // namespace tarvelle
