// The rest of the game scene's look as scene content: unit drops and their end, the edge line,
// the conquer animation, and the background with its particles and decorations.
#pragma once

#include "engine/EngineFwd.h"

namespace tarvelle {

// Adds the drawn drop to a unit object; the unit's owner colour tints it.
void BuildUnitDrop(engine::Engine& engine, engine::SceneObject& unit);

// The puff shown where a unit is destroyed; it hands itself back to its pool when done.
engine::SceneObject& MakeUnitDeadParticleObject(engine::Engine& engine);

// The line of an edge, with its default and targeted looks.
engine::SceneObject& MakeEdgeObject(engine::Engine& engine);

// A ring that grows from a conquered node and fades, then frees its pooled object.
engine::SceneObject& MakeConquerAnimObject(engine::Engine& engine);

// The background picture, its particles and the decorations, as children of the main camera.
// Call it right after the camera is made, so the background starts before the level's nodes.
void BuildBackground(engine::Engine& engine, engine::SceneObject& cameraObject);

} // namespace tarvelle
