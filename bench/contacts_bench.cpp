// Cost of the trigger contact step in a busy match: 3000 units crossing a 30 x 20 field with 30 nodes.
#include "CountedAllocations.h"
#include "engine/Engine.h"
#include "engine/Physics2D.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

namespace tarvelle::engine {
namespace {

constexpr float Frame = 1.0f / 60.0f;
constexpr float HalfWidth = 15.0f;
constexpr float HalfHeight = 10.0f;
constexpr int UnitCount = 3000;
constexpr int NodeCount = 30;
constexpr int UnitLayer = 8;
constexpr int NodeLayer = 9;

// Shared by the counters on nodes and units alike, and raised during the warm-up steps too.
std::size_t g_contacts = 0;

class ContactCounter final : public Component {
protected:
    void OnTriggerEnter2D(CircleCollider2D& /*other*/) override { ++g_contacts; }
};

// Straight lines at a constant speed, turning back at the edges of the field.
class Traveller final : public Component {
public:
    Vector2 velocity;
    bool movesItself = false;

    // The position is not clamped at an edge; only the velocity turns. At x 14.98 and speed 3, a
    // frame leads to 15.03, and the next frame of equal length brings it back to 14.98.
    void Advance(float seconds) {
        Vector3 p = Object().Position();
        p.x += velocity.x * seconds;
        p.y += velocity.y * seconds;
        if (p.x < -HalfWidth || p.x > HalfWidth) {
            velocity.x = -velocity.x;
        }
        if (p.y < -HalfHeight || p.y > HalfHeight) {
            velocity.y = -velocity.y;
        }
        Object().SetPosition(p);
    }

protected:
    void Update() override {
        if (movesItself) {
            Advance(GetEngine().GetTime().DeltaTime());
        }
    }
};

struct Field {
    Engine engine;
    std::vector<Traveller*> units;

    Field(float cellSize, bool unitsMoveThemselves) {
        // The fixed seed gives each cell size the same starting layout, so their timings can be
        // compared.
        std::mt19937 random(3);
        auto uniform = [&](float lo, float hi) {
            // The shift keeps 24 bits, which a float holds exactly, and the division scales them
            // to below 1. For -15 to 15, a draw of 8388608 gives 0.
            return lo + (hi - lo) * static_cast<float>(random() >> 8) / static_cast<float>(1u << 24);
        };
        Physics2D& physics = engine.GetPhysics();
        physics.SetCellSize(cellSize);
        for (int i = 0; i < NodeCount; ++i) {
            SceneObject& node = engine.CreateObject("node");
            node.SetLayer(NodeLayer);
            // Braced initialisers are evaluated left to right, so x takes its random number before
            // y. Changing the order of draws changes the whole layout.
            node.SetPosition(Vector2{uniform(-HalfWidth, HalfWidth), uniform(-HalfHeight, HalfHeight)});
            node.AddComponent<CircleCollider2D>().radius = 0.5f;
            node.AddComponent<ContactCounter>();
        }
        for (int i = 0; i < UnitCount; ++i) {
            SceneObject& unit = engine.CreateObject("unit");
            unit.SetLayer(UnitLayer);
            unit.SetPosition(Vector2{uniform(-HalfWidth, HalfWidth), uniform(-HalfHeight, HalfHeight)});
            unit.AddComponent<CircleCollider2D>().radius = 0.1f;
            unit.AddComponent<ContactCounter>();
            auto& traveller = unit.AddComponent<Traveller>();
            const float angle = uniform(0.0f, 6.2831853f);
            // The fastest unit moves 0.05 a frame, half its own radius, so it cannot jump over a
            // node between steps.
            const float speed = uniform(0.5f, 3.0f);
            traveller.velocity = Vector2{std::cos(angle), std::sin(angle)} * speed;
            traveller.movesItself = unitsMoveThemselves;
            units.push_back(&traveller);
        }
        // Long enough for every reused buffer to reach the size this field needs.
        for (int i = 0; i < 600; ++i) {
            // Moved before the step, so the step sees the new positions. The 600 frames make 10
            // seconds, in which speed 3 covers 30, the width of the field.
            MoveUnits();
            engine.Step(Frame);
        }
    }

    void MoveUnits() {
        for (Traveller* t : units) {
            t->Advance(Frame);
        }
    }
};

// Only the contact step; moving the units is left out of the time.
void BM_ContactStep(benchmark::State& state) {
    // Benchmark arguments are whole numbers, so the cell size comes in hundredths: 25 means 0.25.
    // The units do not move themselves here.
    Field field(static_cast<float>(state.range(0)) / 100.0f, false);
    Physics2D& physics = field.engine.GetPhysics();
    std::size_t allocations = 0;
    std::size_t touching = 0;
    // Cleared after the field is built, because its warm-up steps have already counted contacts.
    g_contacts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        field.MoveUnits();
        state.ResumeTiming();
        // Read after the units have moved, so the difference covers the contact step alone.
        const std::size_t before = bench::AllocationCount();
        physics.Step();
        allocations += bench::AllocationCount() - before;
        // Summed over the steps and averaged below; a pair that stays in contact adds to each
        // step's count, unlike g_contacts, which grows with enter calls.
        touching += physics.TouchingPairCount();
    }
    const auto steps = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / steps;
    state.counters["contacts_per_step"] = static_cast<double>(g_contacts) / steps;
    state.counters["touching_pairs"] = static_cast<double>(touching) / steps;
}
// The sizes run from 0.25, just above a unit's diameter of 0.2, to 1.00, the diameter of a node.
BENCHMARK(BM_ContactStep)
    ->ArgName("cell_x100")
    ->Arg(25)
    ->Arg(40)
    ->Arg(50)
    ->Arg(75)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond);

// A whole engine frame with the units moving themselves in Update, for context.
void BM_EngineFrame(benchmark::State& state) {
    Field field(static_cast<float>(state.range(0)) / 100.0f, true);
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = bench::AllocationCount();
        // Nothing is paused here: the units' movement in Update is part of both the time and the
        // allocation count.
        field.engine.Step(Frame);
        allocations += bench::AllocationCount() - before;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
// Runs at the single cell size of 0.50, which is also among those of the contact benchmark.
BENCHMARK(BM_EngineFrame)->ArgName("cell_x100")->Arg(50)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tarvelle::engine
