// Cost of the trigger contact step in a busy match: 3000 units crossing a 30 x 20 field with 30 nodes.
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

// Every heap allocation of the program is counted, so a step can show that it makes none.
namespace {
std::atomic<std::size_t> g_allocations{0};

void* CountedAllocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* CountedAllocateAligned(std::size_t size, std::align_val_t alignment) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    const std::size_t rounded = (std::max<std::size_t>(size, 1) + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded)) {
        return p;
    }
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) {
    return CountedAllocate(size);
}
void* operator new[](std::size_t size) {
    return CountedAllocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAllocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return CountedAllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return CountedAllocateAligned(size, alignment);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace tarvelle::engine {
namespace {

constexpr float Frame = 1.0f / 60.0f;
constexpr float HalfWidth = 15.0f;
constexpr float HalfHeight = 10.0f;
constexpr int UnitCount = 3000;
constexpr int NodeCount = 30;
constexpr int UnitLayer = 8;
constexpr int NodeLayer = 9;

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
        std::mt19937 random(3);
        auto uniform = [&](float lo, float hi) {
            return lo + (hi - lo) * static_cast<float>(random() >> 8) / static_cast<float>(1u << 24);
        };
        Physics2D& physics = engine.GetPhysics();
        physics.SetCellSize(cellSize);
        for (int i = 0; i < NodeCount; ++i) {
            SceneObject& node = engine.CreateObject("node");
            node.SetLayer(NodeLayer);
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
            const float speed = uniform(0.5f, 3.0f);
            traveller.velocity = Vector2{std::cos(angle), std::sin(angle)} * speed;
            traveller.movesItself = unitsMoveThemselves;
            units.push_back(&traveller);
        }
        // Long enough for every reused buffer to reach the size this field needs.
        for (int i = 0; i < 600; ++i) {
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
    Field field(static_cast<float>(state.range(0)) / 100.0f, false);
    Physics2D& physics = field.engine.GetPhysics();
    std::size_t allocations = 0;
    std::size_t touching = 0;
    g_contacts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        field.MoveUnits();
        state.ResumeTiming();
        const std::size_t before = g_allocations.load(std::memory_order_relaxed);
        physics.Step();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        touching += physics.TouchingPairCount();
    }
    const auto steps = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / steps;
    state.counters["contacts_per_step"] = static_cast<double>(g_contacts) / steps;
    state.counters["touching_pairs"] = static_cast<double>(touching) / steps;
}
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
        const std::size_t before = g_allocations.load(std::memory_order_relaxed);
        field.engine.Step(Frame);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EngineFrame)->ArgName("cell_x100")->Arg(50)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tarvelle::engine
