/*
 * Keeps one registered instance: the first to awake stays, and a later one asks for its own
 * object's destruction and returns without registering.
 */
#include "menus/TutorialTexts.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "match/SingleInstance.h"

namespace tarvelle {

TutorialTexts* TutorialTexts::Instance() {
    return SingleInstance<TutorialTexts>::Get();
}

void TutorialTexts::Awake() {
    if (TutorialTexts* live = Instance(); live != nullptr && live != this) {
        GetEngine().Destroy(Object());
        return;
    }
    SingleInstance<TutorialTexts>::Set(*this);
}

void TutorialTexts::OnDestroy() {
    SingleInstance<TutorialTexts>::ClearIf(*this);
}

} // namespace tarvelle
