/*
 * Polls the earlier hint on enable and on update, switching the content only when its state is
 * wrong; without an earlier hint the content shows.
 */
#include "menus/TutorialHintFollowUp.h"

#include "engine/SceneObject.h"

namespace tarvelle {

void TutorialHintFollowUp::OnEnable() {
    Follow();
}

void TutorialHintFollowUp::Update() {
    Follow();
}

void TutorialHintFollowUp::Follow() {
    if (_content == nullptr) {
        return;
    }
    const bool waiting = _earlierHint != nullptr && _earlierHint->ActiveSelf();
    if (_content->ActiveSelf() == waiting) {
        _content->SetActive(!waiting);
    }
}

} // namespace tarvelle
