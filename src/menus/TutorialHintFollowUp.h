// A hint that waits for an earlier one: its content stays hidden while the earlier hint is shown,
// and appears once the player has done what that hint asked.
#pragma once

#include "engine/Component.h"

namespace tarvelle {

class TutorialHintFollowUp final : public engine::Component {
public:
    // ----- set when the tutorial is made
    engine::SceneObject* _earlierHint = nullptr;
    engine::SceneObject* _content = nullptr;

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Follow();
};

} // namespace tarvelle
