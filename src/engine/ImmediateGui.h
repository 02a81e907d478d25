// Labels drawn on the screen one frame at a time, for diagnostics such as a frames-per-second
// counter: whoever wants a label calls Label every frame, and the platform renderer draws the
// labels of the frame it renders.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Platform.h"
#include "engine/Rect.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelle::engine {

struct GuiLabel {
    // Screen pixels measured from the top left corner, y down, as immediate-mode layouts are.
    Rect rect;
    std::string text;
    Color color;
    int fontSize = 14;
};

class ImmediateGui final : public Component {
public:
    Color labelColor = Color::White();
    int fontSize = 14;

    void Label(const Rect& topLeftRect, std::string_view text);
    // The labels drawn during the current frame; empty once a new frame has begun without any.
    [[nodiscard]] std::span<const GuiLabel> Labels() const;
    // A top-left rectangle in screen pixels from the lower left corner, y up.
    [[nodiscard]] static Rect ToScreenRect(const Rect& topLeftRect, const Screen& screen);
    // The enabled ones of an engine, in the order they were enabled: the renderer draws their
    // labels without walking every component of the scene.
    [[nodiscard]] static const std::vector<ImmediateGui*>& Enabled(Engine& engine);

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

private:
    std::vector<GuiLabel> _labels; // slots are reused frame after frame
    std::size_t _count = 0;
    int _frame = -1;
};

} // namespace tarvelle::engine
