/*
 * Holds the steps that selectors of an on/off feature run from their own handlers: StartWith loads
 * the choice and follows level changes, Flip changes and stores it, and ShowSwitches draws it. The
 * choice lives in the derived class and is passed in, so this class keeps no copy of it.
 */
#include "menus/FeatureSelector.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "match/LevelController.h"
#include "menus/ObjectVisibility.h"

namespace tarvelle {

void FeatureSelector::StartWith(std::string_view key, std::int32_t& choice) {
    const engine::Settings& settings = GetEngine().GetSettings();
    // Without a stored key the choice keeps the value the caller gave it.
    if (settings.HasKey(key)) {
        choice = settings.GetInt(key);
    }
    _levelChangeConnection = _levelController->OnLevelChange.Connect([this] { OnLevelChange(); });
}

void FeatureSelector::OnDestroy() {
    _levelChangeConnection.Disconnect();
}

bool FeatureSelector::AskedWhilePaused() {
    if (_levelController->GetGameState() != GameState::Paused) {
        return false;
    }
    SetShown(_confirmPanel, true);
    // True tells the caller to leave the choice alone for now, as the question is still open.
    return true;
}

void FeatureSelector::Flip(std::string_view key, std::int32_t& choice) {
    choice = choice == 0 ? 1 : 0;
    GetEngine().GetSettings().SetInt(key, choice);
}

void FeatureSelector::ShowSwitches(const std::vector<engine::Button*>& switches,
                                   const std::vector<engine::SceneObject*>& offLooks,
                                   const std::vector<engine::SceneObject*>& onLooks,
                                   std::int32_t choice) const {
    const bool available = IsFeatureAvailable();
    for (engine::Button* button : switches) {
        button->Object().SetActive(available);
    }
    // A stored value other than 0 or 1, such as 2, shows neither look.
    SetAllShown(offLooks, choice == 0);
    SetAllShown(onLooks, choice == 1);
}

void FeatureSelector::ShowPopup(ModalQueue::Kind kind) {
    if (_modals != nullptr && _popup != nullptr) {
        _modals->Show(kind, *_popup);
    } else {
        SetShown(_popup, true);
    }
}

void FeatureSelector::HideConfirmPanel() {
    if (_modals != nullptr && _popup != nullptr) {
        _modals->Hide(*_popup);
    }
    SetShown(_popup, false);
    SetShown(_confirmPanel, false);
}

void FeatureSelector::ClosePopup() {
    HideConfirmPanel();
}

} // namespace tarvelle
