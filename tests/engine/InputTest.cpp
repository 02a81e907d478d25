/*
 * Checks in which frames a component sees pointer and back key input. The test changes the input
 * between engine steps, and a probe copies what it sees in Update, so entry i of its list belongs
 * to step i. Presses and releases show as one-frame edges, while held lasts from press to release.
 */
#include "engine/Engine.h"

#include <gtest/gtest.h>

namespace tarvelle::engine {
namespace {

// Records what the input looked like to a component during each frame's Update.
class InputProbe : public Component {
public:
    struct Seen {
        bool down, held, up, back;
        Vector2 position;
    };
    std::vector<Seen> frames;

protected:
    void Update() override {
        const Input& in = GetEngine().GetInput();
        frames.push_back(
            {in.PointerDown(), in.PointerHeld(), in.PointerUp(), in.BackKeyDown(), in.PointerPosition()});
    }
};

TEST(InputTest, PressAndReleaseEdgesLastOneFrame) {
    Engine engine;
    auto& probe = engine.CreateObject("probe").AddComponent<InputProbe>();
    Input& input = engine.GetInput();
    // A step without input comes first, as a baseline.
    engine.Step(0.016f);

    input.PressPointer({100, 200});
    engine.Step(0.016f);
    input.MovePointer({150, 210});
    engine.Step(0.016f);
    input.ReleasePointer({160, 220});
    input.PressBackKey();
    engine.Step(0.016f);
    engine.Step(0.016f);
    // A tap within one frame shows both edges in that frame.
    input.PressPointer({1, 1});
    input.ReleasePointer({1, 1});
    engine.Step(0.016f);

    // Asserted, because the checks below index up to frame 5.
    ASSERT_EQ(probe.frames.size(), 6u);
    auto expect = [&](std::size_t i, bool down, bool held, bool up, bool back) {
        SCOPED_TRACE(i);
        EXPECT_EQ(probe.frames[i].down, down);
        EXPECT_EQ(probe.frames[i].held, held);
        EXPECT_EQ(probe.frames[i].up, up);
        EXPECT_EQ(probe.frames[i].back, back);
    };
    expect(0, false, false, false, false);
    expect(1, true, true, false, false);
    expect(2, false, true, false, false);
    expect(3, false, false, true, true);
    expect(4, false, false, false, false);
    // Held is already false when the frame runs, so code watching held alone would miss this tap.
    expect(5, true, false, true, false);
    EXPECT_EQ(probe.frames[2].position, (Vector2{150, 210}));
    EXPECT_EQ(probe.frames[3].position, (Vector2{160, 220}));
}

} // namespace
} // namespace tarvelle::engine
