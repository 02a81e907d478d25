// Which components a frame calls when hooks switch others off and on during it: the frame calls
// them in creation order, and one switched on behind the component being called waits for the
// next frame while one ahead of it is called when the frame gets there. Both with a short list and
// with a long one (many pooled components), which the engine keeps in different ways.
#include "LifecycleRecorder.h"
#include "engine/Engine.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarvelle::engine {
namespace {

using testing::Journal;
using testing::LifecycleRecorder;

constexpr float Frame = 1.0f / 60.0f;

// A pooled unit's stand-in: counts its updates.
class Ticker final : public Component {
public:
    int updates = 0;

protected:
    void Update() override { ++updates; }
};

Journal UpdatesOnly(const Journal& journal) {
    Journal updates;
    std::copy_if(journal.begin(), journal.end(), std::back_inserter(updates),
                 [](const std::string& line) { return line.ends_with(".Update"); });
    return updates;
}

struct SwitchCase {
    const char* name;
    // What b's first update does to a, c and d (made in that order around b).
    std::function<void(LifecycleRecorder& a, LifecycleRecorder& c, LifecycleRecorder& d, Engine& engine)> during;
    // Switched off before the frame.
    std::vector<char> offBefore;
    Journal thisFrame;
    Journal nextFrame;
};

class RunningComponentsTest : public ::testing::TestWithParam<int> {};

TEST_P(RunningComponentsTest, HooksThatSwitchOthersOffAndOn) {
    const std::vector<SwitchCase> cases = {
        {"switching a later one off passes it over",
         [](auto&, auto& c, auto&, auto&) { c.SetEnabled(false); },
         {},
         {"a.Update", "b.Update", "d.Update"},
         {"a.Update", "b.Update", "d.Update"}},
        {"switching an earlier one off and on again calls it once",
         [](auto& a, auto&, auto&, auto&) {
             a.SetEnabled(false);
             a.SetEnabled(true);
         },
         {},
         {"a.Update", "b.Update", "c.Update", "d.Update"},
         {"a.Update", "b.Update", "c.Update", "d.Update"}},
        {"a later one switched on is called in the same frame",
         [](auto&, auto& c, auto&, auto&) { c.SetEnabled(true); },
         {'c'},
         {"a.Update", "b.Update", "c.Update", "d.Update"},
         {"a.Update", "b.Update", "c.Update", "d.Update"}},
        {"an earlier one switched on waits for the next frame",
         [](auto& a, auto&, auto&, auto&) { a.SetEnabled(true); },
         {'a'},
         {"b.Update", "c.Update", "d.Update"},
         {"a.Update", "b.Update", "c.Update", "d.Update"}},
        {"an object whose destruction is asked for takes part in the rest of the frame",
         [](auto&, auto& c, auto&, Engine& engine) { engine.Destroy(c.Object()); },
         {},
         {"a.Update", "b.Update", "c.Update", "d.Update"},
         {"a.Update", "b.Update", "d.Update"}},
        {"deactivating a later object and activating it again calls it once",
         [](auto&, auto&, auto& d, auto&) {
             d.Object().SetActive(false);
             d.Object().SetActive(true);
         },
         {},
         {"a.Update", "b.Update", "c.Update", "d.Update"},
         {"a.Update", "b.Update", "c.Update", "d.Update"}},
    };
    const int fillers = GetParam();
    for (const SwitchCase& test : cases) {
        SCOPED_TRACE(test.name);
        Journal journal;
        Engine engine;
        std::vector<Ticker*> tickers;
        for (int i = 0; i < fillers; ++i) {
            tickers.push_back(&engine.CreateObject("filler").AddComponent<Ticker>());
        }
        auto& a = engine.CreateObject("a").AddComponent<LifecycleRecorder>(journal, "a");
        auto& b = engine.CreateObject("b").AddComponent<LifecycleRecorder>(journal, "b");
        auto& c = engine.CreateObject("c").AddComponent<LifecycleRecorder>(journal, "c");
        auto& d = engine.CreateObject("d").AddComponent<LifecycleRecorder>(journal, "d");
        engine.Step(Frame); // everyone starts
        // Half the fillers go off, as pooled units do, so a long list holds empty places.
        for (std::size_t i = 0; i < tickers.size(); i += 2) {
            tickers[i]->Object().SetActive(false);
        }
        for (const char off : test.offBefore) {
            (off == 'a' ? a : c).SetEnabled(false);
        }
        bool done = false;
        b.onUpdate = [&](LifecycleRecorder&) {
            if (!done) {
                done = true;
                test.during(a, c, d, engine);
            }
        };
        journal.clear();
        engine.Step(Frame);
        EXPECT_EQ(UpdatesOnly(journal), test.thisFrame);
        journal.clear();
        engine.Step(Frame);
        EXPECT_EQ(UpdatesOnly(journal), test.nextFrame);
        for (std::size_t i = 0; i < tickers.size(); ++i) {
            EXPECT_EQ(tickers[i]->updates, i % 2 == 0 ? 1 : 3) << "filler " << i;
        }
    }
}

// Pooled components go off and come back in changing patterns; each frame calls exactly the
// ones that are on, once each, and the engine's own check (on in test builds) finds its lists sound.
TEST_P(RunningComponentsTest, PooledComponentsComingAndGoingAreCalledOnceWhileOn) {
    Engine engine;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < GetParam() + 8; ++i) {
        tickers.push_back(&engine.CreateObject("unit").AddComponent<Ticker>());
    }
    std::vector<int> expected(tickers.size(), 0);
    for (int frame = 0; frame < 12; ++frame) {
        for (std::size_t i = 0; i < tickers.size(); ++i) {
            const bool on = (i * 7 + static_cast<std::size_t>(frame) * 3) % 5 != 0;
            tickers[i]->Object().SetActive(on);
            expected[i] += on ? 1 : 0;
        }
        engine.Step(Frame);
        for (std::size_t i = 0; i < tickers.size(); ++i) {
            ASSERT_EQ(tickers[i]->updates, expected[i]) << "unit " << i << " after frame " << frame;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShortAndLongLists, RunningComponentsTest, ::testing::Values(0, 1200),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return param.param == 0 ? std::string("Short") : std::string("Long");
                         });

} // namespace
} // namespace tarvelle::engine
