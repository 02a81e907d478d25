/*
 * Keeps one frame's labels in reused slots; comparing frame numbers on writing and on reading
 * makes old labels lapse without a clearing call.
 */
#include "engine/ImmediateGui.h"

#include "engine/Engine.h"
#include "engine/InstanceRegistry.h"

namespace tarvelle::engine {

void ImmediateGui::OnEnable() {
    InstanceRegistry<ImmediateGui>::Add(*this, GetEngine());
}

void ImmediateGui::OnDisable() {
    InstanceRegistry<ImmediateGui>::Remove(*this, GetEngine());
}

void ImmediateGui::OnDestroy() {
    // Finds nothing to erase when OnDisable has already removed the instance.
    InstanceRegistry<ImmediateGui>::Remove(*this, GetEngine());
}

const std::vector<ImmediateGui*>& ImmediateGui::Enabled(Engine& engine) {
    return engine.Instances<ImmediateGui>();
}

void ImmediateGui::Label(const Rect& topLeftRect, std::string_view text) {
    const int frame = GetEngine().GetTime().FrameCount();
    if (frame != _frame) {
        _frame = frame;
        // Only the count restarts; the old slots keep their strings' capacity for assign to reuse.
        _count = 0;
    }
    if (_count == _labels.size()) {
        _labels.emplace_back();
    }
    GuiLabel& label = _labels[_count++];
    label.rect = topLeftRect;
    label.text.assign(text);
    label.color = labelColor;
    label.fontSize = fontSize;
}

std::span<const GuiLabel> ImmediateGui::Labels() const {
    if (_frame != GetEngine().GetTime().FrameCount()) {
        return {};
    }
    // Points into _labels, so a Label call that grows the vector invalidates the span.
    return {_labels.data(), _count};
}

Rect ImmediateGui::ToScreenRect(const Rect& topLeftRect, const Screen& screen) {
    // The result's y is the lower edge: height 600, y 10 and label height 20 give 570.
    return {topLeftRect.x, static_cast<float>(screen.height) - topLeftRect.y - topLeftRect.height,
            topLeftRect.width, topLeftRect.height};
}

} // namespace tarvelle::engine
