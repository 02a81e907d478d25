// Names of the engine's core classes for headers that only pass an engine or its objects along;
// engine/Engine.h gives the full engine.
#pragma once

namespace tarvelle::engine {

class Component;
class Engine;
class FrameRenderer;
class SceneObject;
struct EngineConfig;

} // namespace tarvelle::engine
