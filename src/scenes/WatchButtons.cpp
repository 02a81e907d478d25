#include "scenes/WatchButtons.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "menus/GameMenuController.h"
#include "replay/ReplayRecorder.h"
#include "scenes/PanelKit.h"

#include <string>

namespace tarvelle {

void BuildWatchButtons(engine::Engine& engine, GameMenuController& menu,
                       std::function<void(const replay::Replay&)> watch) {
    const auto onClick = [&engine, watch] {
        const auto* recorder = engine.FindObjectOfType<replay::ReplayRecorder>(true);
        if (recorder != nullptr && recorder->LastFinished()) {
            watch(*recorder->LastFinished());
        }
    };
    for (const auto& [root, name] : {std::pair{menu._finishWinPanel, "WinWatchButton"},
                                     std::pair{menu._finishFailPanel, "FailWatchButton"}}) {
        engine::SceneObject* card = root != nullptr ? root->FindChild(root->name + " Card") : nullptr;
        if (card == nullptr) {
            continue;
        }
        // In the card's top left corner, clear of the title and of the actions' rows.
        panels::AddIconButton(engine, *card, name, panels::Pinned({0.0f, 1.0f}, {66.0f, -62.0f}, {96.0f, 96.0f}),
                              ui::Icon::Play, onClick, panels::ButtonLook::Secondary);
    }
}

} // namespace tarvelle
