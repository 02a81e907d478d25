#include "scenes/InputTemplates.h"

#include "engine/Engine.h"
#include "engine/LineRenderer.h"
#include "engine/Material.h"
#include "engine/Texture.h"
#include "input/InputController.h"
#include "input/InputControllerNew.h"
#include "scenes/ColorTable.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace tarvelle {

namespace {

// Sorting orders of the scene: edges 0, disabled nodes 1, nodes 2; the marks lie on the edges
// they follow and under the nodes they join.
constexpr int DragMarkSortingOrder = 1;
constexpr float DragMarkStartWidth = 0.26f;
constexpr float DragMarkEndWidth = 0.16f;

// A white strip whose alpha falls off towards both long edges, so a line drawn with it has soft
// sides instead of a hard cut. Lines map the texture's height across their width.
std::shared_ptr<const engine::Material> SoftLineMaterial() {
    static const std::shared_ptr<const engine::Material> material = [] {
        constexpr int Width = 4;
        constexpr int Height = 32;
        auto texture = engine::Texture::Deferred(Width, Height, {0, 0, 0, 0}, [](engine::Texture& t) {
            for (int y = 0; y < Height; ++y) {
                // 0 on the centre row, 1 at the edges.
                const float fromCentre =
                    std::abs((static_cast<float>(y) + 0.5f) / static_cast<float>(Height) * 2.0f - 1.0f);
                const float edge = std::clamp((1.0f - fromCentre) / 0.45f, 0.0f, 1.0f);
                const float alpha = edge * edge * (3.0f - 2.0f * edge);
                for (int x = 0; x < Width; ++x) {
                    t.SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(alpha * 255.0f))});
                }
            }
        });
        texture->name = "Soft Line";
        auto made = std::make_shared<engine::Material>();
        made->name = "Drag Mark";
        made->texture = std::move(texture);
        return std::shared_ptr<const engine::Material>(std::move(made));
    }();
    return material;
}

} // namespace

engine::SceneObject& MakeDragLineMark(engine::Engine& engine) {
    engine::SceneObject& mark = engine.CreateObject("Drag Line Mark");
    auto& line = mark.AddComponent<engine::LineRenderer>();
    line.startWidth = DragMarkStartWidth;
    line.endWidth = DragMarkEndWidth;
    line.material = SoftLineMaterial();
    line.sortingOrder = DragMarkSortingOrder;
    line.SetEnabled(false);
    return mark;
}

InputController& BuildInputObject(engine::Engine& engine, LevelController& controller,
                                  PlayerController& humanPlayer) {
    engine::SceneObject& inputObject = engine.CreateObject("Input");
    engine::SceneObject& marks = engine.CreateObject("Drag Line Marks", &inputObject);

    auto& pathInput = inputObject.AddComponent<InputControllerNew>();
    pathInput._humanPlayer = &humanPlayer;
    pathInput._dragLineMarkTemplate = MakeDragLineMark;
    pathInput._dragLineMarkContainer = &marks;
    pathInput._levelController = &controller;

    engine::SceneObject& simpleLineObject = engine.Instantiate(MakeDragLineMark, &inputObject);
    simpleLineObject.name = "Drag Line";
    auto& simpleLine = *simpleLineObject.GetComponent<engine::LineRenderer>();
    simpleLine.colorGradient = MakePlayerColors().front().LineDragMarkColor;

    auto& simpleInput = inputObject.AddComponent<InputController>();
    simpleInput._humanPlayer = &humanPlayer;
    simpleInput._dragLineMark = &simpleLine;
    simpleInput._levelController = &controller;
    simpleInput.SetEnabled(false);
    return simpleInput;
}

} // namespace tarvelle
