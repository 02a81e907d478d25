// What the start-mode and the bonus-node selectors share: a stored on/off choice of a feature the
// levels unlock, switches shown while the level offers it, a look per choice, the popup announcing
// it and the question asked before a change restarts a paused level.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"
#include "menus/ModalQueue.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tarvelle::engine {
class Button;
class SceneObject;
} // namespace tarvelle::engine

namespace tarvelle {

class LevelController;

class FeatureSelector : public engine::Component {
public:
    // ----- set when the scene is built
    LevelController* _levelController = nullptr;
    engine::SceneObject* _popup = nullptr;
    engine::SceneObject* _confirmPanel = nullptr;
    // Shows the popup in its turn; none shows it at once.
    ModalQueue* _modals = nullptr;

    // ----- handlers bound to the panels
    void HideConfirmPanel();
    void ClosePopup();

    [[nodiscard]] virtual bool IsFeatureAvailable() const = 0;

protected:
    // Once before the first frame: takes the stored choice, if any, and follows level changes.
    void StartWith(std::string_view key, std::int32_t& choice);
    void OnDestroy() override;
    virtual void OnLevelChange() = 0;

    void ShowPopup(ModalQueue::Kind kind);
    // While paused a change must be confirmed first: shows the question and says so.
    [[nodiscard]] bool AskedWhilePaused();
    // 0 becomes 1 and anything else 0; the new choice is stored under the key.
    void Flip(std::string_view key, std::int32_t& choice);
    void ShowSwitches(const std::vector<engine::Button*>& switches,
                      const std::vector<engine::SceneObject*>& offLooks,
                      const std::vector<engine::SceneObject*>& onLooks, std::int32_t choice) const;

private:
    engine::EventConnection _levelChangeConnection;
};

} // namespace tarvelle
