// The game scene on small levels whose node positions make the geometry plain, with pointer
// input fed in screen pixels through the main camera and a wall clock the test moves by hand.
#pragma once

#include "engine/Camera.h"
#include "engine/LineRenderer.h"
#include "input/InputController.h"
#include "input/InputControllerNew.h"
#include "match/MatchFixture.h"
#include "presentation/CameraController.h"

#include <chrono>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

namespace tarvelle::testing {

// Ids of the nodes of InputLevel.
enum InputNode : std::int32_t { A = 0, B = 1, D = 2, E = 3, F = 4, H = 5 };

// Three human nodes in a row, A (-4, 0), B (0, 0) and D (4, 0), a human node H (-4, -3) below A,
// and computer nodes E (0, 4) above B and F (-4, 4) above A. Links: A-B, A-F, A-H, B-D, B-E.
inline LevelData InputLevel(std::int32_t id = 5) {
    return MakeLevel(id, {{-4, 0, Human, 0, {B, F, H}},
                          {0, 0, Human, 0, {D, E}},
                          {4, 0, Human, 0, {}},
                          {0, 4, Computer, 0, {}},
                          {-4, 4, Computer, 0, {}},
                          {-4, -3, Human, 0, {}}});
}

// A 4 x 4 grid, 3 apart, with its 24 edges: the human player in one corner, a computer in the other.
inline LevelData GridLevel(std::int32_t id = 6) {
    std::vector<FixtureNode> nodes;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            FixtureNode node;
            node.x = -4.5f + 3.0f * static_cast<float>(column);
            node.y = -4.5f + 3.0f * static_cast<float>(row);
            const int index = row * 4 + column;
            node.player = index == 0 ? Human : (index == 15 ? Computer : Neutral);
            if (column < 3) {
                node.links.push_back(index + 1);
            }
            if (row < 3) {
                node.links.push_back(index + 4);
            }
            nodes.push_back(node);
        }
    }
    return MakeLevel(id, nodes);
}

class InputTest : public ::testing::Test {
protected:
    // The camera is held at a size where one world unit is 64 pixels on a square screen, so world
    // points on a 1/64 grid survive the trip to the screen and back exactly (the pick radius is
    // tested at its edge).
    static constexpr int ScreenSide = 1024;
    static constexpr float CameraSize = 8.0f;

    void Open(std::initializer_list<LevelData> levels, float gameSpeed = 1.5f) {
        for (const LevelData& level : levels) {
            match.AddLevel(level);
        }
        MatchFixture::Options options;
        options.openLevel = levels.begin()->Id;
        options.unlocked = levels.begin()->Id;
        options.gameSpeed = gameSpeed;
        match.Start(options);
        engine::Engine& engine = *match.engine;
        engine.GetTime().SetWallClock([this] { return wallNow; });
        engine.GetScreen().width = ScreenSide;
        engine.GetScreen().height = ScreenSide;
        engine::Camera* camera = engine::Camera::Main(engine);
        ASSERT_NE(camera, nullptr);
        if (auto* framing = camera->Object().GetComponent<CameraController>()) {
            framing->SetEnabled(false);
        }
        camera->orthographicSize = CameraSize;
        camera->Object().SetPosition({0.0f, 0.0f, -10.0f});
        targetSetCount = 0;
        targetSetConnection = PathInput().OnNodeTargetSet.Connect([this] { ++targetSetCount; });
    }

    [[nodiscard]] InputControllerNew& PathInput() const {
        return *match.engine->FindObjectOfType<InputControllerNew>();
    }
    [[nodiscard]] InputController& SimpleInput() const {
        return *match.engine->FindObjectOfType<InputController>();
    }
    // Switches the scene over to the simple input.
    void UseSimpleInput() {
        PathInput().SetEnabled(false);
        SimpleInput().SetEnabled(true);
        match.Step();
    }

    [[nodiscard]] engine::Vector2 ScreenOf(engine::Vector2 world) const {
        const engine::Vector3 screen = engine::Camera::Main(*match.engine)->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    [[nodiscard]] engine::Vector2 At(std::int32_t node, engine::Vector2 offset = {}) const {
        const engine::Vector3 p = match.Node(node).Object().Position();
        return {p.x + offset.x, p.y + offset.y};
    }

    // Each of these feeds the pointer in world units and runs one frame.
    void Press(engine::Vector2 world) {
        match.engine->GetInput().PressPointer(ScreenOf(world));
        match.Step();
    }
    void Move(engine::Vector2 world) {
        match.engine->GetInput().MovePointer(ScreenOf(world));
        match.Step();
    }
    void Release(engine::Vector2 world) {
        match.engine->GetInput().ReleasePointer(ScreenOf(world));
        match.Step();
    }
    // Presses on the first point, moves over the middle ones, releases on the last.
    void Drag(std::initializer_list<engine::Vector2> points) {
        const engine::Vector2* point = points.begin();
        Press(*point);
        for (++point; point + 1 < points.end(); ++point) {
            Move(*point);
        }
        Release(points.size() > 1 ? *(points.end() - 1) : *points.begin());
    }
    void Tap(engine::Vector2 world) { Drag({world}); }

    [[nodiscard]] NodeController* TargetOf(std::int32_t node) const { return match.Node(node).TargetNode(); }
    [[nodiscard]] NodeController* NodePtr(std::int32_t node) const { return &match.Node(node); }
    [[nodiscard]] GameState State() const { return match.Controller().GetGameState(); }

    MatchFixture match;
    std::chrono::system_clock::time_point wallNow{std::chrono::hours(24 * 365 * 50)};
    int targetSetCount = 0;
    engine::EventConnection targetSetConnection;
};

} // namespace tarvelle::testing
