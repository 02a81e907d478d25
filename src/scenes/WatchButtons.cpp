/*
 * Places one button in the button row of the win card and one in that of the fail card, both
 * sharing a click handler that passes the last finished recording to the watch callback.
 */
#include "scenes/WatchButtons.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "menus/GameMenuController.h"
#include "replay/ReplayRecorder.h"
#include "scenes/MatchSummaryView.h"
#include "scenes/PanelKit.h"

#include <string>

namespace tarvelle {

void BuildWatchButtons(engine::Engine& engine, GameMenuController& menu,
                       std::function<void(const replay::Replay&)> watch) {
    // The recorder is looked up at each click, and without a finished match the click does
    // nothing. The engine is captured by reference, so it must outlive the buttons.
    const auto onClick = [&engine, watch] {
        const auto* recorder = engine.FindObjectOfType<replay::ReplayRecorder>(true);
        if (recorder != nullptr && recorder->LastFinished()) {
            watch(*recorder->LastFinished());
        }
    };
    for (const auto& [root, name] : {std::pair{menu._finishWinPanel, "WinWatchButton"},
                                     std::pair{menu._finishFailPanel, "FailWatchButton"}}) {
        // A panel named "X" needs a child "X Card"; if a link is missing, only that panel's button
        // is skipped.
        engine::SceneObject* card = root != nullptr ? root->FindChild(root->name + " Card") : nullptr;
        engine::SceneObject* row = card != nullptr ? card->FindChild("Button Row") : nullptr;
        if (row == nullptr) {
            continue;
        }
        // The third of the card's smaller actions, beside Replay (or Skip) and Menu; the row
        // places its buttons side by side.
        panels::AddIconButton(engine, *row, name, panels::Offset({0.0f, 0.0f}, MatchSummaryView::RowSlotSize),
                              ui::Icon::Play, onClick, panels::ButtonLook::Secondary, "Watch", 24);
    }
}

} // namespace tarvelle
