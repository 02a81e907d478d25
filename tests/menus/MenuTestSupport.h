// Shared pieces of the menu tests: local wall-clock times, presses on the scene's buttons, a platform
// that records the addresses it opens, and a two-node level to win or lose.
#pragma once

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/RectTransform.h"
#include "match/MatchFixture.h"

#include <chrono>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvelle::testing {

// A moment of the local calendar, as the wall clock reads it.
inline std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute,
                                                       int second, int millisecond = 0) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local)) +
           std::chrono::milliseconds(millisecond);
}

// A wall clock the test moves by hand.
struct ManualWallClock {
    std::chrono::system_clock::time_point now;

    void InstallOn(engine::Engine& engine) {
        engine.GetTime().SetWallClock([this] { return now; });
    }
};

// Opens addresses nowhere and remembers them.
class RecordingPlatform final : public engine::Platform {
public:
    explicit RecordingPlatform(std::vector<std::string>& opened) : _opened(opened) {}
    void OpenUrl(std::string_view url) override { _opened.emplace_back(url); }

private:
    std::vector<std::string>& _opened;
};

// The button of that name anywhere under a panel object.
inline engine::Button& ButtonOn(const engine::SceneObject& parent, std::string_view name) {
    engine::Button* button = nullptr;
    for (engine::Button* candidate : parent.GetComponentsInChildren<engine::Button>(true)) {
        if (candidate->Object().name == name) {
            button = candidate;
        }
    }
    if (button == nullptr) {
        throw std::logic_error("no button '" + std::string(name) + "' under '" + parent.name + "'");
    }
    return *button;
}

// The one scene object of that name, shown or hidden, anywhere in the scene.
inline engine::SceneObject& Widget(const engine::Engine& engine, std::string_view name) {
    engine::SceneObject* found = nullptr;
    for (engine::RectTransform* rect : engine.FindObjectsOfType<engine::RectTransform>(true)) {
        if (rect->Object().name == name && !rect->Object().IsDestroyed()) {
            if (found != nullptr) {
                throw std::logic_error("two objects named '" + std::string(name) + "'");
            }
            found = &rect->Object();
        }
    }
    if (found == nullptr) {
        throw std::logic_error("no object named '" + std::string(name) + "'");
    }
    return *found;
}

inline engine::Vector2 MiddleOf(const engine::SceneObject& object) {
    return object.GetComponent<engine::RectTransform>()->ScreenRect().Center();
}

// Presses and releases the pointer over the middle of the button, one frame each.
inline void Click(MatchFixture& match, const engine::Button& button) {
    const engine::Vector2 middle = MiddleOf(button.Object());
    match.engine->GetInput().PressPointer(middle);
    match.Step();
    match.engine->GetInput().ReleasePointer(middle);
    match.Step();
}

inline void Click(MatchFixture& match, std::string_view name) {
    Click(match, *Widget(*match.engine, name).GetComponent<engine::Button>());
}

// The human player's node next to one computer node: the match ends only when the test says so.
inline LevelData DuelLevel(std::int32_t id) {
    return MakeLevel(id, {{-2.0f, 0.0f, Human, 0, {1}}, {2.0f, 0.0f, Computer, 0, {}}});
}

} // namespace tarvelle::testing
