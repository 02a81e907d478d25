// Keeps a hint's card under the nodes it explains: the card's top centre sits below the lowest of
// them on the screen, centred on the level, as the camera frames, zooms and turns, pushed back
// inside the screen's edges (and clear of the bar at the top) wherever the framing would cut it.
// Once the match has ended the card gives way to the end panels: there is nothing left to do.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <vector>

namespace tarvelle::engine {
class Canvas;
class RectTransform;
} // namespace tarvelle::engine

namespace tarvelle {

class LevelControllerBase;

class TutorialHintCard final : public engine::Component {
public:
    // ----- set when the tutorial is made
    // The places of the nodes the hint is about; with none the card stands below the level's centre.
    std::vector<engine::Vector3> Nodes;
    engine::Vector3 LevelCentre;
    // World units between the lowest node's centre and the card's top, clear of the finger's picture.
    float BelowNodes = 1.9f;
    engine::Canvas* _canvas = nullptr;
    LevelControllerBase* _levelController = nullptr;
    // Pinned to the canvas's lower left corner, with its pivot at its top centre.
    engine::RectTransform* _card = nullptr;
    // Canvas units kept free at the sides and the bottom, and under the top edge.
    float Margin = 24.0f;
    float TopReserve = 150.0f;

    // Moves the card to the anchor's place on the screen as it is framed now.
    void Place();

protected:
    void OnEnable() override;
    void LateUpdate() override;
};

} // namespace tarvelle
