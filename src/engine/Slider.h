// A control choosing a value between a minimum and a maximum by dragging along its rectangle.
// It keeps its fill and handle rectangles in step with the value.
#pragma once

#include "engine/EventList.h"
#include "engine/Selectable.h"

namespace tarvelle::engine {

class RectTransform;

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable {
public:
    // Raised with the new value whenever it changes, by the pointer or by code.
    EventList<float> onValueChanged;
    // Stretched from the minimum end to the value; set by the scene.
    RectTransform* fillRect = nullptr;
    // Placed at the value; set by the scene.
    RectTransform* handleRect = nullptr;

    [[nodiscard]] float MinValue() const { return _minValue; }
    [[nodiscard]] float MaxValue() const { return _maxValue; }
    [[nodiscard]] float Value() const { return _value; }
    [[nodiscard]] bool WholeNumbers() const { return _wholeNumbers; }
    [[nodiscard]] SliderDirection Direction() const { return _direction; }
    // 0 at the minimum, 1 at the maximum; 0 when both are equal.
    [[nodiscard]] float NormalizedValue() const;

    // Changing the range or rounding clamps the value again (and reports it if that changes it).
    void SetMinValue(float value);
    void SetMaxValue(float value);
    void SetWholeNumbers(bool wholeNumbers);
    void SetDirection(SliderDirection direction);
    // Clamped to the range, and rounded with whole numbers.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    void SetNormalizedValue(float normalized);

protected:
    void OnEnable() override;
    void OnPointerDown(Vector2 screen) override;
    void OnPointerDrag(Vector2 screen) override;

private:
    [[nodiscard]] float Constrained(float value) const;
    void Set(float value, bool notify);
    void SetFromScreenPoint(Vector2 screen);
    void UpdateVisuals();

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    float _value = 0.0f;
    bool _wholeNumbers = false;
    SliderDirection _direction = SliderDirection::LeftToRight;
};

} // namespace tarvelle::engine
