/*
 * Maps a value between two limits to a position along a bar and back. Pointer input becomes a
 * fraction of the control's screen rectangle, then a value, and every value change passes through
 * Set, which constrains it, updates the anchors and, if asked, notifies listeners. NormalizedValue
 * feeds the drawing, so the fill and handle follow the stored value and not the raw pointer.
 */
#include "engine/Slider.h"

#include "engine/RectTransform.h"
#include "engine/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace tarvelle::engine {

namespace {

bool IsHorizontal(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft;
}

bool IsReversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}

float& Along(Vector2& v, bool horizontal) {
    return horizontal ? v.x : v.y;
}

} // namespace

float Slider::NormalizedValue() const {
    // Equal limits would divide by zero. Swapped limits still work: 7.5 between a minimum of 10
    // and a maximum of 0 gives 0.25.
    if (_maxValue == _minValue) {
        return 0.0f;
    }
    return std::clamp((_value - _minValue) / (_maxValue - _minValue), 0.0f, 1.0f);
}

float Slider::Constrained(float value) const {
    // std::clamp needs its bounds in order, so swapped limits are sorted first.
    value = std::clamp(value, std::min(_minValue, _maxValue), std::max(_minValue, _maxValue));
    return _wholeNumbers ? std::round(value) : value;
}

void Slider::Set(float value, bool notify) {
    const float constrained = Constrained(value);
    if (constrained == _value) {
        return;
    }
    // Stored and drawn before listeners run, so a listener that reads the slider sees the new
    // state.
    _value = constrained;
    UpdateVisuals();
    if (notify) {
        onValueChanged.Invoke(_value);
    }
}

void Slider::SetMinValue(float value) {
    _minValue = value;
    Set(_value, true);
    // Set returns early when the value still fits, yet its fraction has changed: 5 is halfway in
    // 0..10 but at zero in 5..10.
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    _maxValue = value;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
    _wholeNumbers = wholeNumbers;
    Set(_value, true);
}

void Slider::SetDirection(SliderDirection direction) {
    _direction = direction;
    UpdateVisuals();
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(_minValue + (_maxValue - _minValue) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::OnEnable() {
    UpdateVisuals();
}

void Slider::OnPointerDown(Vector2 screen) {
    SetFromScreenPoint(screen);
}

void Slider::OnPointerDrag(Vector2 screen) {
    SetFromScreenPoint(screen);
}

void Slider::SetFromScreenPoint(Vector2 screen) {
    const RectTransform* rt = Object().GetComponent<RectTransform>();
    if (!IsInteractable() || rt == nullptr) {
        return;
    }
    const Rect r = rt->ScreenRect();
    const bool horizontal = IsHorizontal(_direction);
    const float length = horizontal ? r.width : r.height;
    // Written as a negation so that a NaN length is turned away along with zero and negative ones.
    if (!(length > 0.0f)) {
        return;
    }
    float t = horizontal ? (screen.x - r.x) / length : (screen.y - r.y) / length;
    t = std::clamp(t, 0.0f, 1.0f);
    // On a bar starting at 100 and 200 wide, a press at 150 gives 0.25, or 0.75 when the direction
    // is reversed.
    SetNormalizedValue(IsReversed(_direction) ? 1.0f - t : t);
}

void Slider::UpdateVisuals() {
    const bool horizontal = IsHorizontal(_direction);
    const bool reversed = IsReversed(_direction);
    const float t = NormalizedValue();
    if (fillRect != nullptr) {
        // The fill grows from the starting end: at 0.25 it spans 0 to 0.25, or 0.75 to 1 when
        // reversed. The other axis keeps its anchors.
        Along(fillRect->anchorMin, horizontal) = reversed ? 1.0f - t : 0.0f;
        Along(fillRect->anchorMax, horizontal) = reversed ? 1.0f : t;
    }
    if (handleRect != nullptr) {
        // Both anchors meet at one point, so the handle moves along the bar without stretching.
        Along(handleRect->anchorMin, horizontal) = reversed ? 1.0f - t : t;
        Along(handleRect->anchorMax, horizontal) = reversed ? 1.0f - t : t;
    }
}

} // namespace tarvelle::engine
