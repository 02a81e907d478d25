/*
 * Panels asked for with Show only join a waiting list; a pass in LateUpdate decides which one goes
 * up. That pass first gives way to an overriding panel, then keeps a shown panel that is still
 * active, and otherwise raises the next in line. A panel may close itself without telling the
 * queue, because the pass reads the panel's own active flag.
 */
#include "menus/ModalQueue.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"

#include <algorithm>

namespace tarvelle {

ModalQueue* ModalQueue::Find(engine::Engine& engine) {
    ModalQueue* queue = engine.FindObjectOfType<ModalQueue>();
    return queue != nullptr && !queue->Object().IsDestroyed() ? queue : nullptr;
}

void ModalQueue::Show(Kind kind, engine::SceneObject& panel) {
    // Duplicates go by panel, not by kind: a panel already in line keeps the kind it was first
    // given.
    if (&panel == _shown || IsWaiting(panel)) {
        return;
    }
    // Shown at the end of the frame, once everything asked for in it waits in line.
    _waiting.push_back({kind, &panel});
}

void ModalQueue::Hide(engine::SceneObject& panel) {
    std::erase_if(_waiting, [&panel](const Waiting& w) { return w.panel == &panel; });
    panel.SetActive(false);
    if (_shown == &panel) {
        _shown = nullptr;
    }
}

bool ModalQueue::IsWaiting(const engine::SceneObject& panel) const {
    return std::any_of(_waiting.begin(), _waiting.end(),
                       [&panel](const Waiting& w) { return w.panel == &panel; });
}

void ModalQueue::LateUpdate() {
    Pump();
}

bool ModalQueue::OverridingShown() const {
    return std::any_of(_overriding.begin(), _overriding.end(), [](const engine::SceneObject* panel) {
        return panel != nullptr && panel->ActiveSelf();
    });
}

void ModalQueue::Pump() {
    if (OverridingShown()) {
        if (_shown != nullptr) {
            // Steps aside, first in line to come back.
            _shown->SetActive(false);
            // The front place only breaks ties within a kind: with a DualStartUnlocked panel
            // waiting, a BonusExplanation that stepped aside comes back after it.
            _waiting.insert(_waiting.begin(), {_shownKind, _shown});
            _shown = nullptr;
        }
        return;
    }
    if (_shown != nullptr) {
        if (_shown->ActiveSelf() && !_shown->IsDestroyed()) {
            return;
        }
        _shown = nullptr;
    }
    // Done before the choice, so that a panel destroyed while it waited is not activated.
    std::erase_if(_waiting, [](const Waiting& w) { return w.panel->IsDestroyed(); });
    if (_waiting.empty()) {
        return;
    }
    // Stable: of two of one kind the one asked first.
    const auto next = std::min_element(_waiting.begin(), _waiting.end(),
                                       [](const Waiting& a, const Waiting& b) { return a.kind < b.kind; });
    _shown = next->panel;
    _shownKind = next->kind;
    // Erasing invalidates next, so its panel and kind are copied out first.
    _waiting.erase(next);
    _shown->SetActive(true);
}

} // namespace tarvelle
