#include "platform/gl/FrameBuilder.h"

#include "PlatformTestSupport.h"
#include "engine/Engine.h"
#include "engine/ImmediateGui.h"
#include "engine/SceneObject.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tarvelle::platform {
namespace {

using namespace engine;
using testing::SharedRenderAssets;

// Immediate-mode labels are drawn from the label components that are enabled right now: switched
// off, on an inactive object or destroyed, a component's labels are not drawn; switched on again,
// they are.
class FrameBuilderLabelsTest : public ::testing::Test {
protected:
    FrameBuilderLabelsTest() {
        EngineConfig config;
        config.screen.width = 640;
        config.screen.height = 360;
        engine = std::make_unique<Engine>(config);
        builder = std::make_unique<FrameBuilder>(SharedRenderAssets().Atlas(), SharedRenderAssets().GetFont());
        for (int i = 0; i < 2; ++i) {
            SceneObject& object = engine->CreateObject("Labels " + std::to_string(i));
            guis[i] = &object.AddComponent<ImmediateGui>();
        }
    }

    // Glyph quads drawn for a new frame's labels: "ab" from the first component, "cde" from the second.
    std::size_t DrawnGlyphs() {
        engine->Step(1.0f / 60.0f);
        const char* texts[2] = {"ab", "cde"};
        for (int i = 0; i < 2; ++i) {
            if (guis[i] != nullptr) {
                guis[i]->Label({10.0f, 10.0f, 200.0f, 40.0f}, texts[i]);
            }
        }
        builder->Build(*engine);
        return builder->QuadCount();
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<FrameBuilder> builder;
    ImmediateGui* guis[2] = {};
};

TEST_F(FrameBuilderLabelsTest, OnlyEnabledComponentsHaveTheirLabelsDrawn) {
    EXPECT_EQ(DrawnGlyphs(), 5u);
    guis[0]->SetEnabled(false);
    EXPECT_EQ(DrawnGlyphs(), 3u) << "switched off";
    guis[1]->Object().SetActive(false);
    EXPECT_EQ(DrawnGlyphs(), 0u) << "its object inactive";
    guis[0]->SetEnabled(true);
    guis[1]->Object().SetActive(true);
    EXPECT_EQ(DrawnGlyphs(), 5u) << "both on again";
    engine->Destroy(guis[1]->Object());
    guis[1] = nullptr;
    EXPECT_EQ(DrawnGlyphs(), 2u) << "destroyed";
}

} // namespace
} // namespace tarvelle::platform
