// The input object of the game scene as scene content: the drag-mark template, the container the
// marks are made under, and the two input components with their references.
#pragma once

#include "engine/EngineFwd.h"

namespace tarvelle {

class InputController;
class LevelController;
class PlayerController;

// One drag mark: a soft two-point line drawn above the edges and below the nodes; it starts hidden.
engine::SceneObject& MakeDragLineMark(engine::Engine& engine);

// The "Input" object with the path-drag input switched on and the simple input present but
// switched off. Returns the simple one, which the match controller hands to the tutorials.
InputController& BuildInputObject(engine::Engine& engine, LevelController& controller,
                                  PlayerController& humanPlayer);

} // namespace tarvelle
