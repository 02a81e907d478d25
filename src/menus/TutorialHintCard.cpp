/*
 * Recomputes the card's place when enabled and again in every LateUpdate. Place projects the nodes
 * to screen pixels, steps down from the lowest one, converts that point to canvas units and clamps
 * it to the canvas. It needs a main camera, a canvas and a card, and does nothing without them.
 */
#include "menus/TutorialHintCard.h"

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "match/LevelControllerBase.h"

#include <algorithm>

namespace tarvelle {

void TutorialHintCard::OnEnable() {
    Place();
}

void TutorialHintCard::LateUpdate() {
    Place();
}

void TutorialHintCard::Place() {
    const engine::Camera* camera = engine::Camera::Main(GetEngine());
    if (camera == nullptr || _canvas == nullptr || _card == nullptr) {
        return;
    }
    const bool over = _levelController != nullptr && _levelController->GetGameState() == GameState::Ended;
    // Equal values mean the card is in the wrong state: active though the match is over, or hidden
    // though it is not.
    if (_card->Object().ActiveSelf() == over) {
        _card->Object().SetActive(!over);
    }
    // On the screen, so that "below" stays below on a turned view.
    const engine::Vector3 centre = camera->WorldToScreenPoint(LevelCentre);
    float lowest = centre.y;
    if (!Nodes.empty()) {
        lowest = camera->WorldToScreenPoint(Nodes.front()).y;
        for (const engine::Vector3& node : Nodes) {
            lowest = std::min(lowest, camera->WorldToScreenPoint(node).y);
        }
    }
    // Measures how far one world unit reaches on the screen. The length is used, not the x
    // difference, because a turned view may map it to vertical. If it spans 50 pixels, 1.9 units
    // put the card 95 pixels lower.
    const float pixelsPerUnit =
        (camera->WorldToScreenPoint(LevelCentre + engine::Vector3{1.0f, 0.0f, 0.0f}) - centre)
            .XY()
            .Magnitude();
    const engine::Vector2 point =
        _canvas->ScreenToCanvasPoint({centre.x, lowest - BelowNodes * pixelsPerUnit});
    const engine::Rect extent = _canvas->Extent();
    const engine::Vector2 size = _card->sizeDelta;
    // On a screen too small for the card it keeps to the left and the bottom edge.
    const float left = extent.x + Margin + size.x * 0.5f;
    // std::clamp needs its lower bound not above the upper. With a 200 wide canvas starting at 0,
    // a 300 wide card and a margin of 24, left is 174 and the plain right bound 26, so right
    // becomes 174.
    const float right = std::max(left, extent.x + extent.width - Margin - size.x * 0.5f);
    // The full height counts here but half the width above, as the pivot is at the card's top
    // centre.
    const float bottom = extent.y + Margin + size.y;
    const float top = std::max(bottom, extent.y + extent.height - TopReserve);
    _card->anchoredPosition = {std::clamp(point.x, left, right), std::clamp(point.y, bottom, top)};
}

} // namespace tarvelle
