// The popup that asks for a store rating: its buttons stay inert for a moment after it appears,
// and an answer (rating or declining) ends every later prompt.
#pragma once

#include "engine/Component.h"
#include "engine/Routines.h"

#include <vector>

namespace tarvelle::engine {
class Button;
}

namespace tarvelle {

class RateGamePopup final : public engine::Component {
public:
    // ----- set when the scene is built
    float _blockUISeconds = 2.0f;
    // The popup's buttons: interactable exactly while they act, so they look off while blocked.
    std::vector<engine::Button*> _buttons;

    // The argument is kept for the scene's bindings; it changes nothing.
    void Show(bool showNeverRateBtn);
    // The rate button.
    void RedirectToStore();
    // The decline button.
    void NoRate();
    // The close button.
    void ClosePopup();

    [[nodiscard]] bool IsUiEnabled() const { return _uiEnabled; }

protected:
    void OnApplicationFocus(bool hasFocus) override;

private:
    void EnableUI();
    void SetUiEnabled(bool enabled);
    void RememberAnswered();

    bool _clickedRateGame = false;
    bool _uiEnabled = true;
    engine::RoutineHandle _enableUi;
};

} // namespace tarvelle
