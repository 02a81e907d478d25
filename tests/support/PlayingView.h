// The game scene as a player has it before and during a match: popups answered, the match started
// and the camera's zoom finished, read through the window's own report.
#pragma once

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "match/MatchFixture.h"
#include "menus/MenuTestSupport.h"
#include "presentation/CameraController.h"
#include "tarvelle/GameReport.h"

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string_view>

namespace tarvelle::testing {

// What a player answers before a match: the game service's sign-in offer of a first start and the
// popups of features that unlock on the way through the levels.
inline void AnswerPopups(MatchFixture& match) {
    static constexpr std::string_view Answers[] = {"SignInDeclineButton", "DualStartPopupOkButton",
                                                   "BonusNodesPopupOkButton", "BonusTutorialCloseButton"};
    for (int round = 0; round < 8; ++round) {
        // The game's popups wait in one queue that shows the next of them at the end of a frame.
        match.Step();
        engine::Button* shown = nullptr;
        for (engine::Button* button : match.engine->FindObjectsOfType<engine::Button>(true)) {
            const bool answer =
                std::find(std::begin(Answers), std::end(Answers), button->Object().name) != std::end(Answers);
            if (answer && button->Object().ActiveInHierarchy()) {
                shown = button;
            }
        }
        if (shown == nullptr) {
            return;
        }
        Click(match, *shown);
    }
}

// Starts the match on the level shown and steps until the camera has zoomed in to the playing view.
inline bool StartAndZoomIn(MatchFixture& match) {
    AnswerPopups(match);
    match.Controller().PlayLevel();
    const auto* framing = engine::Camera::Main(*match.engine)->Object().GetComponent<CameraController>();
    return match.RunUntil([&] { return !framing->IsZooming(); }, 10.0);
}

} // namespace tarvelle::testing
