/*
 * Holds the player's choice to show node numbers, read from the settings in Awake and written back
 * by SetShown. Nodes ask ShownEverywhere, which also answers in a scene that has no such switch.
 */
#include "presentation/NodeNumbers.h"

#include "engine/Engine.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/SingleInstance.h"
#include "presentation/NodeVisualizer.h"

namespace tarvelle {

NodeNumbers* NodeNumbers::Instance() {
    return SingleInstance<NodeNumbers>::Get();
}

bool NodeNumbers::ShownEverywhere() {
    const NodeNumbers* numbers = Instance();
    return numbers == nullptr || numbers->Shown();
}

void NodeNumbers::Awake() {
    SingleInstance<NodeNumbers>::Set(*this);
    const engine::Settings& settings = GetEngine().GetSettings();
    // A missing key counts as on, so a player who never chose sees the numbers.
    _shown = !settings.HasKey(_prefNodeNumbers) || settings.GetInt(_prefNodeNumbers) != 0;
}

void NodeNumbers::OnDestroy() {
    SingleInstance<NodeNumbers>::ClearIf(*this);
}

void NodeNumbers::SetShown(bool shown) {
    // Stored before the early return, so choosing the value already in force still writes the key.
    GetEngine().GetSettings().SetInt(_prefNodeNumbers, shown ? 1 : 0);
    if (shown == _shown) {
        return;
    }
    // Must change before the loop, as UpdateNumber reads it back through ShownEverywhere.
    _shown = shown;
    if (LevelController* controller = LevelController::Instance()) {
        for (NodeController* node : controller->Graph().Nodes) {
            node->Visual().UpdateNumber();
        }
    }
}

} // namespace tarvelle
