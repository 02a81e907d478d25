// The scene the game window shows until the game's own scenes are drawn: every kind of drawing
// the renderer has (sprites with colours and sorting, masked fills, lines with gradients,
// particles, world text, interface panels, buttons, a slider, texts and images) and sound.
#pragma once

#include "engine/Engine.h"

namespace tarvelle::engine {
class Button;
}

namespace tarvelle::app {

inline constexpr const char* TestSceneName = "RendererTest";

void BuildTestScene(engine::Engine& engine);

// The button a screenshot run holds down, so the picture shows the pressed look.
[[nodiscard]] engine::Button* HeldDemoButton(engine::Engine& engine);

} // namespace tarvelle::app
