// Lays the options card out for the screen's shape: four columns of switches where the screen is
// wide enough for them (a landscape phone, whose height is short), two otherwise. The card hangs
// from the top of the screen with its close button inside its top right corner, and moves aside
// where it would cover the speed slider or its label.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

#include <memory>
#include <vector>

namespace tarvelle::engine {
class Image;
class RectTransform;
} // namespace tarvelle::engine

namespace tarvelle {

class OptionsCardLayout final : public engine::Component {
public:
    // A place in the card's grid, counted from the top left; span is the number of columns taken.
    struct Cell {
        int column = 0;
        int row = 0;
        int span = 1;
    };
    struct Item {
        engine::RectTransform* rect = nullptr;
        Cell narrow;
        Cell wide;
    };

    static constexpr int NarrowColumns = 2;
    static constexpr int NarrowRows = 6;
    static constexpr int WideColumns = 4;
    static constexpr int WideRows = 3;
    static constexpr engine::Vector2 CellSize{264.0f, 96.0f};
    static constexpr float Gap = 10.0f;
    static constexpr float Padding = 20.0f;
    // The title row: the close button's side and the room above it.
    static constexpr float CloseSide = 96.0f;
    static constexpr float CloseInset = 10.0f;
    // Between the edges of the screen and the card.
    static constexpr float TopMargin = 8.0f;
    static constexpr float SideMargin = 16.0f;

    // ----- set when the scene is built
    // The card, its opaque backing and its face: the face is drawn in the card's size, so both
    // shapes have a picture of their own.
    engine::RectTransform* _card = nullptr;
    engine::Image* _backing = nullptr;
    engine::Image* _face = nullptr;
    std::shared_ptr<const engine::Sprite> _narrowBacking;
    std::shared_ptr<const engine::Sprite> _wideBacking;
    std::shared_ptr<const engine::Sprite> _narrowFace;
    std::shared_ptr<const engine::Sprite> _wideFace;
    std::vector<Item> Items;
    // What the card must leave uncovered while it is shown: the speed slider and its label.
    std::vector<engine::RectTransform*> _keepClear;

    // The card in its two shapes: two columns (false) or four (true).
    [[nodiscard]] static engine::Vector2 CardSize(bool wide);
    // The size of a button that takes this many columns.
    [[nodiscard]] static engine::Vector2 SpanSize(int span);
    // Where a cell's button sits, from the card's centre.
    [[nodiscard]] static engine::Vector2 CellCentre(const Cell& cell, bool wide);

    // Places the card and its buttons for the screen's current shape.
    void Apply();
    [[nodiscard]] bool Wide() const { return _appliedWide == 1; }

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    void ApplyShape(bool wide);

    int _appliedWide = -1;
};

} // namespace tarvelle
