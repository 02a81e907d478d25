// The screen of a rewarded video played by the local ad service: the seconds left and a close control.
#pragma once

#include "engine/Component.h"

#include <functional>

namespace tarvelle::engine {
class Text;
} // namespace tarvelle::engine

namespace tarvelle {

class AdVideoPanel final : public engine::Component {
public:
    // ----- set when the scene is built
    engine::Text* _countdownTxt = nullptr;

    // Set by the service that shows the panel.
    std::function<void()> OnCloseClicked;

    void ShowSecondsLeft(int seconds);
    // The close control: leaves the video before its end.
    void Close();
};

} // namespace tarvelle
