// Shows the panels the game raises by itself (unlock popups, the bonus explanation, the game
// service's sign-in prompt) one at a time and in a fixed order, and never over the quit question
// or the network notice: a panel asked for while another is up waits for its turn.
#pragma once

#include "engine/Component.h"

#include <vector>

namespace tarvelle::engine {
class SceneObject;
} // namespace tarvelle::engine

namespace tarvelle {

class ModalQueue final : public engine::Component {
public:
    // The fixed order: of two waiting panels the earlier kind comes first.
    enum class Kind { DualStartUnlocked, BonusNodesUnlocked, BonusExplanation, SignInPrompt };

    // ----- set when the scene is built
    // Panels the player opens himself: while one is up the shown panel steps aside and comes back.
    std::vector<engine::SceneObject*> _overriding;

    // The queue of the loaded scene, if it has one.
    [[nodiscard]] static ModalQueue* Find(engine::Engine& engine);

    // Shown at the end of this frame when nothing else is, otherwise when its turn comes; asking
    // again changes nothing.
    void Show(Kind kind, engine::SceneObject& panel);
    // Hidden, or taken out of the queue when it was still waiting.
    void Hide(engine::SceneObject& panel);

    [[nodiscard]] engine::SceneObject* ShownPanel() const { return _shown; }
    [[nodiscard]] bool IsShowing(Kind kind) const { return _shown != nullptr && _shownKind == kind; }
    [[nodiscard]] bool IsWaiting(const engine::SceneObject& panel) const;

protected:
    // Shows the next panel once the shown one was closed (by its own button or by Hide).
    void LateUpdate() override;

private:
    struct Waiting {
        Kind kind;
        engine::SceneObject* panel;
    };

    void Pump();
    [[nodiscard]] bool OverridingShown() const;

    std::vector<Waiting> _waiting;
    engine::SceneObject* _shown = nullptr;
    Kind _shownKind = Kind::DualStartUnlocked;
};

} // namespace tarvelle
