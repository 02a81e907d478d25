// Trigger contacts beside Box2D on one scene of moving units, the cost of a whole headless match
// frame against the units in flight, and the heap allocations of a steady match frame.
//
// Sections: counted allocations · the shared scene · our contacts · Box2D's contacts · the same
// contacts · the match frame · the summary.
#include "BenchmarkMain.h"
#include "CountedAllocations.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Physics2D.h"
#include "levels/LevelData.h"
#include "levels/LevelJson.h"
#include "match/Constants.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/SceneObjectPool.h"
#include "match/UnitController.h"
#include "scenes/GameScene.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

// ----- counted allocations: CountedAllocations.h counts every heap allocation of the program

namespace tarvelle {
namespace {

using engine::CircleCollider2D;
using engine::Engine;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

constexpr float StepSeconds = 1.0f / 60.0f;
// The game scene's shapes and grid.
constexpr float NodeRadius = GameSceneShapes::NodeRadius;
constexpr float UnitRadius = GameSceneShapes::UnitRadius;
constexpr float ContactCellSize = GameSceneShapes::ContactCellSize;
constexpr int UnitsLayer = GameSceneShapes::UnitsLayer;
constexpr int NodesLayer = GameSceneShapes::NodesLayer;
constexpr int GridColumns = 6;
constexpr int GridRows = 5;
constexpr int NodeCount = GridColumns * GridRows;

// What the runs measured, printed after the table.
struct Summary {
    std::map<int, double> oursMicroseconds; // per step, by units
    std::map<int, double> box2dMicroseconds;
    struct ContactCheck {
        bool done = false;
        int units = 0;
        int steps = 0;
        std::size_t oursBegun = 0;
        std::size_t box2dBegun = 0;
        std::size_t onlyOursBetweenStepEnds = 0; // touched during the step, apart again at its end
        std::size_t onlyOursOther = 0;
        // At a distance within a rounding error of the sum of the radii the two tests may tell a
        // touch one step apart: Box2D's first, ours in a later step.
        std::size_t stepApartAtReach = 0;
        std::size_t onlyBox2dAtReach = 0;
        std::size_t onlyBox2dOther = 0;
        float largestPositionGap = 0.0f;
    } check;
    std::map<int, double> frameMicroseconds; // mean of the match frames, by units in flight
    std::map<int, double> frameMedianMicroseconds;
    std::map<int, double> frameAllocations; // per frame
    std::map<int, double> injectionAllocations;
};
Summary g_summary;

float Uniform(std::mt19937& random, float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(random() >> 8) / static_cast<float>(1u << 24);
}

int Below(std::mt19937& random, int count) {
    return static_cast<int>(random() % static_cast<std::uint32_t>(count));
}

// ----- the shared scene: units crossing between 30 nodes, one stepping rule for both worlds

struct Traveller {
    Vector2 position;
    Vector2 velocity;
    float speed = 0.0f;
    int target = 0;
};

// Shapes are numbered nodes first, then units, in both worlds.
class ContactScene {
public:
    static constexpr float NodeSpacing = 6.0f;

    ContactScene(int unitCount, std::uint32_t seed) : _random(seed) {
        for (int row = 0; row < GridRows; ++row) {
            for (int column = 0; column < GridColumns; ++column) {
                _nodes.push_back({(static_cast<float>(column) - 2.5f) * NodeSpacing,
                                  (static_cast<float>(row) - 2.0f) * NodeSpacing});
            }
        }
        const float halfWidth = 3.0f * NodeSpacing;
        const float halfHeight = 2.5f * NodeSpacing;
        _units.resize(static_cast<std::size_t>(unitCount));
        for (Traveller& t : _units) {
            t.position = {Uniform(_random, -halfWidth, halfWidth), Uniform(_random, -halfHeight, halfHeight)};
            // Game speeds: 1.5 a second at normal speed, faster with the game speed raised.
            t.speed = Uniform(_random, 0.75f, 3.0f);
            HeadFor(t, Below(_random, NodeCount));
        }
        _turned.reserve(_units.size());
    }

    // One step: every unit moves on; one that has reached its node heads for another.
    void Advance() {
        _turned.clear();
        for (std::size_t i = 0; i < _units.size(); ++i) {
            Traveller& t = _units[i];
            // The same float operations as Box2D's integration, so both worlds see the same places.
            t.position.x = t.position.x + StepSeconds * t.velocity.x;
            t.position.y = t.position.y + StepSeconds * t.velocity.y;
            const Vector2 toTarget = _nodes[static_cast<std::size_t>(t.target)] - t.position;
            if (Vector2::Dot(toTarget, toTarget) < NodeRadius * NodeRadius) {
                HeadFor(t, (t.target + 1 + Below(_random, NodeCount - 1)) % NodeCount);
                _turned.push_back(static_cast<std::uint32_t>(i));
            }
        }
    }

    [[nodiscard]] const std::vector<Vector2>& Nodes() const { return _nodes; }
    [[nodiscard]] const std::vector<Traveller>& Units() const { return _units; }
    [[nodiscard]] const std::vector<std::uint32_t>& Turned() const { return _turned; }
    [[nodiscard]] Vector2 CenterOf(std::uint32_t shape) const {
        return shape < _nodes.size() ? _nodes[shape] : _units[shape - _nodes.size()].position;
    }
    [[nodiscard]] float RadiusOf(std::uint32_t shape) const {
        return shape < _nodes.size() ? NodeRadius : UnitRadius;
    }

private:
    void HeadFor(Traveller& t, int node) {
        t.target = node;
        t.velocity = (_nodes[static_cast<std::size_t>(node)] - t.position).Normalized() * t.speed;
    }

    std::mt19937 _random;
    std::vector<Vector2> _nodes;
    std::vector<Traveller> _units;
    std::vector<std::uint32_t> _turned;
};

constexpr std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    return a < b ? (static_cast<std::uint64_t>(a) << 32) | b : (static_cast<std::uint64_t>(b) << 32) | a;
}

// ----- our contacts: scene objects with circle colliders in the engine's contact world

std::vector<std::uint64_t>* g_ourPairLog = nullptr;
std::size_t g_ourDeliveries = 0;

class ContactTally final : public engine::Component {
public:
    std::uint32_t shape = 0;

protected:
    void OnTriggerEnter2D(CircleCollider2D& other) override {
        ++g_ourDeliveries;
        if (g_ourPairLog != nullptr) {
            const auto* tally = other.Object().GetComponent<ContactTally>();
            if (tally != nullptr && shape < tally->shape) {
                g_ourPairLog->push_back(PairKey(shape, tally->shape));
            }
        }
    }
};

class OurContacts {
public:
    explicit OurContacts(const ContactScene& scene) {
        engine::Physics2D& physics = _engine.GetPhysics();
        physics.SetCellSize(ContactCellSize);
        physics.SetLayerCollision(NodesLayer, NodesLayer, false);
        std::uint32_t shape = 0;
        for (const Vector2 node : scene.Nodes()) {
            SceneObject& object = _engine.CreateObject("Node");
            object.SetLayer(NodesLayer);
            object.SetPosition(node);
            object.AddComponent<CircleCollider2D>().radius = NodeRadius;
            object.AddComponent<ContactTally>().shape = shape++;
        }
        for (const Traveller& t : scene.Units()) {
            SceneObject& object = _engine.CreateObject("Unit");
            object.SetLayer(UnitsLayer);
            object.SetPosition(t.position);
            object.AddComponent<CircleCollider2D>().radius = UnitRadius;
            object.AddComponent<ContactTally>().shape = shape++;
            _units.push_back(&object);
        }
    }

    // Moving the objects is part of the cost, as integrating the bodies is part of Box2D's.
    void Step(const ContactScene& scene) {
        const std::vector<Traveller>& units = scene.Units();
        for (std::size_t i = 0; i < units.size(); ++i) {
            _units[i]->SetPosition(Vector3{units[i].position.x, units[i].position.y, 0.0f});
        }
        _engine.GetPhysics().Step();
    }

    // Each begun contact reaches both shapes.
    [[nodiscard]] std::size_t Begun() const { return (g_ourDeliveries - _deliveriesBefore) / 2; }

private:
    Engine _engine;
    std::size_t _deliveriesBefore = g_ourDeliveries;
    std::vector<SceneObject*> _units;
};

// ----- Box2D's contacts: sensor circles, units on dynamic bodies moved by their velocity, nodes static

class BeginTally final : public b2ContactListener {
public:
    std::size_t begun = 0;
    std::vector<std::uint64_t>* pairLog = nullptr;

    void BeginContact(b2Contact* contact) override {
        ++begun;
        if (pairLog != nullptr) {
            const auto a = static_cast<std::uint32_t>(contact->GetFixtureA()->GetUserData().pointer - 1);
            const auto b = static_cast<std::uint32_t>(contact->GetFixtureB()->GetUserData().pointer - 1);
            pairLog->push_back(PairKey(a, b));
        }
    }
};

class Box2dContacts {
public:
    explicit Box2dContacts(const ContactScene& scene) : _world(b2Vec2(0.0f, 0.0f)) {
        _world.SetContactListener(&tally);
        std::uintptr_t userData = 1; // the shape number plus one; zero means none
        for (const Vector2 node : scene.Nodes()) {
            b2BodyDef body;
            body.type = b2_staticBody;
            body.position.Set(node.x, node.y);
            AddSensor(*_world.CreateBody(&body), NodeRadius, userData++);
        }
        for (const Traveller& t : scene.Units()) {
            b2BodyDef body;
            body.type = b2_dynamicBody;
            body.position.Set(t.position.x, t.position.y);
            body.linearVelocity.Set(t.velocity.x, t.velocity.y);
            body.fixedRotation = true;
            b2Body* unit = _world.CreateBody(&body);
            AddSensor(*unit, UnitRadius, userData++);
            _units.push_back(unit);
        }
    }

    // The contacts found in one step are those of the places the bodies start it from; the step
    // then moves them with the velocities the scene gave them.
    void Step(const ContactScene& scene) {
        for (const std::uint32_t i : scene.Turned()) {
            _units[i]->SetLinearVelocity(b2Vec2(scene.Units()[i].velocity.x, scene.Units()[i].velocity.y));
        }
        _world.Step(StepSeconds, 8, 3);
    }

    [[nodiscard]] std::size_t Begun() const { return tally.begun; }

    // How far the bodies stand from the scene's units: zero while both move alike.
    [[nodiscard]] float LargestGapTo(const ContactScene& scene) const {
        float gap = 0.0f;
        for (std::size_t i = 0; i < _units.size(); ++i) {
            const b2Vec2 p = _units[i]->GetPosition();
            gap = std::max({gap, std::abs(p.x - scene.Units()[i].position.x),
                            std::abs(p.y - scene.Units()[i].position.y)});
        }
        return gap;
    }

    BeginTally tally;

private:
    static void AddSensor(b2Body& body, float radius, std::uintptr_t userData) {
        b2CircleShape circle;
        circle.m_radius = radius;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.isSensor = true;
        fixture.density = 1.0f;
        fixture.userData.pointer = userData;
        body.CreateFixture(&fixture);
    }

    b2World _world;
    std::vector<b2Body*> _units;
};

constexpr int WarmUpSteps = 60;

template <typename World> void RunContactSteps(benchmark::State& state, std::map<int, double>& perStep) {
    const int units = static_cast<int>(state.range(0));
    ContactScene scene(units, 11);
    World world(scene);
    world.Step(scene);
    for (int i = 0; i < WarmUpSteps; ++i) {
        scene.Advance();
        world.Step(scene);
    }
    double seconds = 0.0;
    for (auto _ : state) {
        scene.Advance();
        const auto start = std::chrono::steady_clock::now();
        world.Step(scene);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        seconds += took.count();
    }
    perStep[units] = seconds * 1.0e6 / static_cast<double>(state.iterations());
    state.counters["begun_per_step"] =
        static_cast<double>(world.Begun()) / static_cast<double>(state.iterations() + WarmUpSteps + 1);
}

void BM_OurContacts(benchmark::State& state) {
    RunContactSteps<OurContacts>(state, g_summary.oursMicroseconds);
}

void BM_Box2dContacts(benchmark::State& state) {
    RunContactSteps<Box2dContacts>(state, g_summary.box2dMicroseconds);
}

// Both worlds at the same unit counts, timed by hand so only the contact step counts.
void ContactSizes(benchmark::internal::Benchmark* b) {
    b->ArgName("units")->Arg(1000)->Arg(2000)->Arg(4000)->Arg(5000)->Arg(8000);
    b->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_OurContacts)->Apply(ContactSizes);
BENCHMARK(BM_Box2dContacts)->Apply(ContactSizes);

// ----- the same contacts: both worlds in lock step, the pairs that began compared step by step

void CompareContacts(int units, int steps) {
    ContactScene scene(units, 11);
    OurContacts ours(scene);
    Box2dContacts box2d(scene);
    std::vector<std::uint64_t> ourPairs;
    std::vector<std::uint64_t> box2dPairs;
    g_ourPairLog = &ourPairs;
    box2d.tally.pairLog = &box2dPairs;
    Summary::ContactCheck& s = g_summary.check;
    s = {};
    auto shapesOf = [](std::uint64_t key) {
        return std::pair{static_cast<std::uint32_t>(key >> 32),
                         static_cast<std::uint32_t>(key & 0xffffffffu)};
    };
    // The engine's own test of an overlap at the end of a step.
    auto overlaps = [&](std::uint64_t key) {
        const auto [a, b] = shapesOf(key);
        const Vector2 d = scene.CenterOf(a) - scene.CenterOf(b);
        const float reach = scene.RadiusOf(a) + scene.RadiusOf(b);
        return Vector2::Dot(d, d) <= reach * reach;
    };
    auto gap = [&](std::uint64_t key) {
        const auto [a, b] = shapesOf(key);
        return (scene.CenterOf(a) - scene.CenterOf(b)).Magnitude() - scene.RadiusOf(a) - scene.RadiusOf(b);
    };
    std::vector<std::uint64_t> onlyOurs;
    std::vector<std::uint64_t> onlyBox2d;
    std::vector<std::uint64_t> box2dAtReach; // waiting for ours to begin them too
    for (int step = 0; step < steps; ++step) {
        if (step > 0) {
            scene.Advance();
        }
        ourPairs.clear();
        box2dPairs.clear();
        ours.Step(scene);
        box2d.Step(scene);
        std::sort(ourPairs.begin(), ourPairs.end());
        std::sort(box2dPairs.begin(), box2dPairs.end());
        s.oursBegun += ourPairs.size();
        s.box2dBegun += box2dPairs.size();
        onlyOurs.clear();
        onlyBox2d.clear();
        std::set_difference(ourPairs.begin(), ourPairs.end(), box2dPairs.begin(), box2dPairs.end(),
                            std::back_inserter(onlyOurs));
        std::set_difference(box2dPairs.begin(), box2dPairs.end(), ourPairs.begin(), ourPairs.end(),
                            std::back_inserter(onlyBox2d));
        for (const std::uint64_t key : onlyOurs) {
            if (!overlaps(key)) {
                ++s.onlyOursBetweenStepEnds;
            } else if (const auto earlier = std::find(box2dAtReach.begin(), box2dAtReach.end(), key);
                       earlier != box2dAtReach.end()) {
                box2dAtReach.erase(earlier);
                ++s.stepApartAtReach;
            } else {
                ++s.onlyOursOther;
            }
        }
        for (const std::uint64_t key : onlyBox2d) {
            if (std::abs(gap(key)) <= 1.0e-5f) {
                box2dAtReach.push_back(key);
            } else {
                ++s.onlyBox2dOther;
            }
        }
    }
    s.onlyBox2dAtReach = box2dAtReach.size();
    g_ourPairLog = nullptr;
    box2d.tally.pairLog = nullptr;
    // Box2D has moved its bodies once more than the scene by now.
    scene.Advance();
    s.largestPositionGap = box2d.LargestGapTo(scene);
    s.done = true;
    s.units = units;
    s.steps = steps;
}

// One run of the comparison; its time is of no interest.
void BM_SameContacts(benchmark::State& state) {
    for (auto _ : state) {
        CompareContacts(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    }
    const Summary::ContactCheck& s = g_summary.check;
    state.counters["begun_here"] = static_cast<double>(s.oursBegun);
    state.counters["begun_box2d"] = static_cast<double>(s.box2dBegun);
    state.counters["only_here_swept"] = static_cast<double>(s.onlyOursBetweenStepEnds);
    state.counters["step_apart"] = static_cast<double>(s.stepApartAtReach);
    state.counters["unexplained"] =
        static_cast<double>(s.onlyOursOther + s.onlyBox2dAtReach + s.onlyBox2dOther);
}
BENCHMARK(BM_SameContacts)
    ->ArgNames({"units", "steps"})
    ->Args({5000, 300})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// ----- the match frame: the real game scene on a 30-node level, units kept in flight

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvelle-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("Cannot make a temporary folder for the benchmark.");
        }
        _path = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

constexpr std::int32_t MatchLevelId = 10;     // past the tutorials
constexpr std::int32_t NodeUnits = 1'000'000; // no node falls, so the match never ends

// A 6 x 5 grid of nodes linked to their neighbours; no two linked nodes share an owner, so every
// link carries fights.
LevelData GridLevel(float spacing) {
    LevelData level;
    level.Id = MatchLevelId;
    level.CameraSize = 10.0f;
    auto id = [](int column, int row) { return row * GridColumns + column + 1; };
    for (int row = 0; row < GridRows; ++row) {
        for (int column = 0; column < GridColumns; ++column) {
            NodeData node;
            node.Id = id(column, row);
            node.Position = {(static_cast<float>(column) - 2.5f) * spacing,
                             (static_cast<float>(row) - 2.0f) * spacing};
            node.Player = (column + 2 * row) % HighestPlayerNumber + 1;
            if (column > 0) {
                node.Neighbours.push_back(id(column - 1, row));
            }
            if (column + 1 < GridColumns) {
                node.Neighbours.push_back(id(column + 1, row));
            }
            if (row > 0) {
                node.Neighbours.push_back(id(column, row - 1));
            }
            if (row + 1 < GridRows) {
                node.Neighbours.push_back(id(column, row + 1));
            }
            level.Nodes.push_back(std::move(node));
        }
    }
    return level;
}

// Units keep to their links, so what a unit meets is set by how many fly on each length of link.
// The links grow with the units so that this stays the same at every size (half a unit length
// between units of one stream): on a board of fixed size the touching pairs grow with the square
// of the units.
float LinkLengthFor(int unitsInFlight) {
    return 10.0f * static_cast<float>(unitsInFlight) / 1000.0f;
}

class MatchField {
public:
    explicit MatchField(int unitsInFlight) : MatchField(unitsInFlight, LinkLengthFor(unitsInFlight)) {}
    MatchField(int unitsInFlight, float linkLength)
        : _unitsInFlight(unitsInFlight), _linkLength(linkLength), _random(5) {
        const std::filesystem::path levelFile = _overlay.Path() / (std::string(Constants::LevelNameUrlPart) +
                                                                   std::to_string(MatchLevelId) + ".json");
        engine::files::CreateDirectories(levelFile.parent_path());
        engine::files::WriteTextAtomic(levelFile, LevelJson::Serialize(GridLevel(_linkLength)));

        engine::EngineConfig config;
        config.dataFolder = _data.Path();
        config.assetsOverlay = _overlay.Path();
        config.seed = 3;
        config.validateEachFrame = false;
        _engine = std::make_unique<Engine>(config);
        GameSceneOptions options;
        options.openLevel = MatchLevelId;
        _engine->LoadSceneNow(RegisterGameScene(*_engine, options));
        _controller = LevelController::Instance();
        if (_controller == nullptr || _controller->_unitsPool == nullptr) {
            throw std::logic_error("The game scene made no match controller with a unit pool.");
        }
        const std::vector<NodeController*>& nodes = _controller->Graph().Nodes;
        if (nodes.size() != static_cast<std::size_t>(NodeCount)) {
            throw std::logic_error("The benchmark level was built with " + std::to_string(nodes.size()) +
                                   " nodes.");
        }
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            NodeController& node = *nodes[i];
            node.SetUnitsCount(NodeUnits);
            node.SetTarget(node.Neighbours()[i % node.Neighbours().size()]);
        }
        _controller->PlayLevel();
    }

    // Sends new units from random nodes along random links until the units in flight are back to
    // their number. Each starts somewhere on the first half of its link, as if it had been under
    // way: the two streams of a link meet in its middle.
    void TopUp() {
        // The units made here wake up asking the engine running on this thread for their match.
        _engine->MakeCurrent();
        const std::vector<NodeController*>& nodes = _controller->Graph().Nodes;
        for (std::size_t flying = InFlight(); flying < static_cast<std::size_t>(_unitsInFlight); ++flying) {
            ++sent;
            NodeController& source = *nodes[static_cast<std::size_t>(Below(_random, NodeCount))];
            const std::vector<NodeController*>& links = source.Neighbours();
            NodeController& target =
                *links[static_cast<std::size_t>(Below(_random, static_cast<int>(links.size())))];
            const int roll = Below(_random, 20);
            const std::int32_t hp = roll == 0 ? Constants::HugeUnitHp : roll < 4 ? Constants::GroupUnitHp : 1;
            UnitController& unit = _controller->CreateUnit(source);
            unit.Init(source.Player(), Below(_random, 10) == 0);
            unit.SendUnit(source.Object(), target.Object(), hp);
            const Vector3 from = source.Object().Position();
            const Vector3 to = target.Object().Position();
            const float clear = (NodeRadius + 0.2f) / _linkLength;
            const float along = Uniform(_random, clear, 0.5f);
            unit.Object().SetPosition(from + (to - from) * along);
        }
    }

    [[nodiscard]] std::size_t InFlight() const {
        std::size_t flying = 0;
        for (const SceneObject* unit : _controller->_unitsPool->Objects()) {
            flying += unit->ActiveSelf() ? 1 : 0;
        }
        return flying;
    }

    void Frame(float seconds = StepSeconds) { _engine->Step(seconds); }

    [[nodiscard]] Engine& GetEngine() { return *_engine; }
    [[nodiscard]] const Engine& GetEngine() const { return *_engine; }
    [[nodiscard]] int UnitsInFlight() const { return _unitsInFlight; }
    [[nodiscard]] float LinkLength() const { return _linkLength; }

    std::size_t sent = 0; // units the top-ups sent

private:
    TemporaryFolder _data;
    TemporaryFolder _overlay;
    std::unique_ptr<Engine> _engine;
    LevelController* _controller = nullptr;
    int _unitsInFlight;
    float _linkLength;
    std::mt19937 _random;
};

// Long enough for the pools and every reused buffer to reach the size the match needs: the
// units sent by the nodes themselves cross a whole link before the match settles.
int MatchWarmUpFrames(const Engine& engine, int unitsInFlight) {
    const float crossing =
        LinkLengthFor(unitsInFlight) / (UnitController::NormalSpeed * engine.GetTime().timeScale);
    return 600 + static_cast<int>(1.1f * crossing / StepSeconds);
}

int WarmUpFrames(const MatchField& field) {
    const float crossing =
        field.LinkLength() / (UnitController::NormalSpeed * field.GetEngine().GetTime().timeScale);
    return 600 + static_cast<int>(1.1f * crossing / StepSeconds);
}

// What the frames of one match measured.
struct FrameRecord {
    std::vector<double> seconds;
    std::size_t frameAllocations = 0;
    std::size_t topUpAllocations = 0;
    std::size_t flying = 0;
    std::size_t touching = 0;
    std::size_t sentBefore = 0;
};

void RunFrames(MatchField& field, int frames, FrameRecord& record, bool trap) {
    for (int i = 0; i < frames; ++i) {
        const std::size_t beforeTopUp = bench::AllocationCount();
        field.TopUp();
        const std::size_t beforeFrame = bench::AllocationCount();
        record.topUpAllocations += beforeFrame - beforeTopUp;
        record.flying += field.InFlight();
        const auto start = std::chrono::steady_clock::now();
        bench::TrapAllocations(trap);
        field.Frame();
        bench::TrapAllocations(false);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        record.frameAllocations += bench::AllocationCount() - beforeFrame;
        record.touching += field.GetEngine().GetPhysics().TouchingPairCount();
        record.seconds.push_back(took.count());
    }
}

double Median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Two matches side by side, with the units in flight of the first and eight times as many. They
// take turns in blocks of about the same length, so other work on the machine weighs on both alike;
// each block is long enough for its match to have the caches to itself again.
void BM_MatchFrames(benchmark::State& state) {
    constexpr int FewUnits = 1000;
    constexpr int ManyUnits = 8000;
    constexpr int Rounds = 8;
    constexpr int ManyFramesPerBlock = 50;
    constexpr int FewFramesPerBlock = ManyFramesPerBlock * ManyUnits / FewUnits;
    const bool trap = std::getenv("TARVELLE_TRAP_FRAME_ALLOCATIONS") != nullptr;
    for (auto _ : state) {
        MatchField few(FewUnits);
        MatchField many(ManyUnits);
        for (MatchField* field : {&few, &many}) {
            const int warmUp = MatchWarmUpFrames(field->GetEngine(), field->UnitsInFlight());
            for (int i = 0; i < warmUp; ++i) {
                field->TopUp();
                field->Frame();
            }
        }
        FrameRecord fewRecord;
        FrameRecord manyRecord;
        fewRecord.seconds.reserve(Rounds * FewFramesPerBlock);
        manyRecord.seconds.reserve(Rounds * ManyFramesPerBlock);
        fewRecord.sentBefore = few.sent;
        manyRecord.sentBefore = many.sent;
        double seconds = 0.0;
        for (int round = 0; round < Rounds; ++round) {
            RunFrames(few, FewFramesPerBlock, fewRecord, trap);
            RunFrames(many, ManyFramesPerBlock, manyRecord, trap);
        }
        for (const FrameRecord* record : {&fewRecord, &manyRecord}) {
            for (const double took : record->seconds) {
                seconds += took;
            }
        }
        state.SetIterationTime(seconds);

        for (auto [field, record] : {std::pair{&few, &fewRecord}, std::pair{&many, &manyRecord}}) {
            const int units = field->UnitsInFlight();
            const auto frames = static_cast<double>(record->seconds.size());
            double total = 0.0;
            for (const double took : record->seconds) {
                total += took;
            }
            g_summary.frameMicroseconds[units] = total * 1.0e6 / frames;
            g_summary.frameMedianMicroseconds[units] = Median(record->seconds) * 1.0e6;
            g_summary.frameAllocations[units] = static_cast<double>(record->frameAllocations) / frames;
            g_summary.injectionAllocations[units] = static_cast<double>(record->topUpAllocations) / frames;
            const std::string size = std::to_string(units);
            state.counters["median_us_" + size] = g_summary.frameMedianMicroseconds[units];
            state.counters["in_flight_" + size] = static_cast<double>(record->flying) / frames;
            state.counters["touching_" + size] = static_cast<double>(record->touching) / frames;
            state.counters["topped_up_per_frame_" + size] =
                static_cast<double>(field->sent - record->sentBefore) / frames;
            state.counters["allocs_per_frame_" + size] = g_summary.frameAllocations[units];
        }
    }
}
BENCHMARK(BM_MatchFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ----- contacts on a fixed board: the same Big level at every size, so links crowd as units grow

// Links of a Big level: the 6 x 5 grid then spans about the height a Big level's camera shows.
constexpr float FixedBoardLinkLength = 7.0f;

struct BoardFrames {
    double medianMicroseconds = 0.0;
    double touching = 0.0;  // pairs overlapping at the end of a frame, on average
    double pairTests = 0.0; // bounds compared by the broad phase, on average
};

// Median frame time and mean contact figures of `frames` frames of the given length.
BoardFrames MeasureFrames(MatchField& field, int frames, float seconds) {
    std::vector<double> took;
    took.reserve(static_cast<std::size_t>(frames));
    BoardFrames result;
    for (int i = 0; i < frames; ++i) {
        field.TopUp();
        const auto start = std::chrono::steady_clock::now();
        field.Frame(seconds);
        took.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        result.touching += static_cast<double>(field.GetEngine().GetPhysics().TouchingPairCount());
        result.pairTests += static_cast<double>(field.GetEngine().GetPhysics().PairTestCount());
    }
    result.medianMicroseconds = Median(took) * 1.0e6;
    result.touching /= frames;
    result.pairTests /= frames;
    return result;
}

std::map<int, BoardFrames> g_fixedBoard;
BoardFrames g_normalFrame;
BoardFrames g_longFrame;

void BM_FixedBoardFrames(benchmark::State& state) {
    const int units = static_cast<int>(state.range(0));
    for (auto _ : state) {
        MatchField field(units, FixedBoardLinkLength);
        const int warmUp = WarmUpFrames(field);
        for (int i = 0; i < warmUp; ++i) {
            field.TopUp();
            field.Frame();
        }
        const BoardFrames measured = MeasureFrames(field, 300, StepSeconds);
        g_fixedBoard[units] = measured;
        state.SetIterationTime(measured.medianMicroseconds * 1.0e-6);
        state.counters["touching"] = measured.touching;
        state.counters["pair_tests"] = measured.pairTests;
        state.counters["us_per_unit_and_pair"] = measured.medianMicroseconds / (units + measured.touching);
    }
}
BENCHMARK(BM_FixedBoardFrames)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A phone that stalls: at game speed 3.0 one frame of a quarter second moves every unit as far
// as 45 normal frames do. Long frames are spread between normal ones so each starts from a
// settled match.
void BM_LongFrame(benchmark::State& state) {
    constexpr int Units = 4000;
    constexpr float StalledSeconds = 0.25f;
    constexpr int LongFrames = 15;
    for (auto _ : state) {
        MatchField field(Units, FixedBoardLinkLength);
        field.GetEngine().GetTime().timeScale = 3.0f;
        const int warmUp = WarmUpFrames(field);
        for (int i = 0; i < warmUp; ++i) {
            field.TopUp();
            field.Frame();
        }
        std::vector<double> normal;
        std::vector<double> stalled;
        BoardFrames normalSum;
        BoardFrames stalledSum;
        for (int round = 0; round < LongFrames; ++round) {
            field.GetEngine().GetTime().timeScale = 3.0f;
            const BoardFrames n = MeasureFrames(field, 40, StepSeconds);
            normal.push_back(n.medianMicroseconds);
            normalSum.touching += n.touching / LongFrames;
            normalSum.pairTests += n.pairTests / LongFrames;
            const BoardFrames l = MeasureFrames(field, 1, StalledSeconds);
            stalled.push_back(l.medianMicroseconds);
            stalledSum.touching += l.touching / LongFrames;
            stalledSum.pairTests += l.pairTests / LongFrames;
        }
        normalSum.medianMicroseconds = Median(normal);
        stalledSum.medianMicroseconds = Median(stalled);
        g_normalFrame = normalSum;
        g_longFrame = stalledSum;
        state.SetIterationTime(stalledSum.medianMicroseconds * 1.0e-6);
        state.counters["normal_us"] = normalSum.medianMicroseconds;
        state.counters["long_us"] = stalledSum.medianMicroseconds;
        state.counters["normal_pair_tests"] = normalSum.pairTests;
        state.counters["long_pair_tests"] = stalledSum.pairTests;
    }
}
BENCHMARK(BM_LongFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ----- the summary

void PrintSummary() {
    const Summary& s = g_summary;
    std::printf("\n");
    const auto ours = s.oursMicroseconds.find(5000);
    const auto box2d = s.box2dMicroseconds.find(5000);
    if (ours != s.oursMicroseconds.end() && box2d != s.box2dMicroseconds.end()) {
        std::string same = "not checked";
        if (const Summary::ContactCheck& c = s.check; c.done) {
            const std::size_t unexplained = c.onlyOursOther + c.onlyBox2dAtReach + c.onlyBox2dOther;
            const char* verdict = unexplained > 0 ? "no"
                                  : c.onlyOursBetweenStepEnds + c.stepApartAtReach > 0
                                      ? "yes, but for touches Box2D cannot see"
                                      : "yes";
            char details[640];
            std::snprintf(
                details, sizeof details,
                "%s (%d units, %d steps: %zu begun here, %zu in Box2D; only here, touching between two "
                "step ends: %zu; a step apart at touching distance: %zu; other differences: %zu; "
                "largest position gap %g)",
                verdict, c.units, c.steps, c.oursBegun, c.box2dBegun, c.onlyOursBetweenStepEnds,
                c.stepApartAtReach, unexplained, static_cast<double>(c.largestPositionGap));
            same = details;
        }
        std::printf(
            "contacts: ours %.1f us/step, Box2D %.1f us/step at 5000 units, ratio %.3f (target <= 0.20); "
            "same contacts: %s\n",
            ours->second, box2d->second, ours->second / box2d->second, same.c_str());
        for (const auto& [units, micros] : s.oursMicroseconds) {
            const auto other = s.box2dMicroseconds.find(units);
            if (other != s.box2dMicroseconds.end()) {
                std::printf("  %d units: ours %.1f us, Box2D %.1f us, ratio %.3f\n", units, micros,
                            other->second, micros / other->second);
            }
        }
    }
    if (s.frameMedianMicroseconds.size() >= 2) {
        // The median frame: a frame preempted by other work on the machine does not move it.
        const auto& [u1, t1] = *s.frameMedianMicroseconds.begin();
        const auto& [u2, t2] = *s.frameMedianMicroseconds.rbegin();
        const double mean1 = s.frameMicroseconds.at(u1);
        const double mean2 = s.frameMicroseconds.at(u2);
        std::printf("match frame: %d units %.1f us, %d units %.1f us, growth %.2f (target <= %.1f); "
                    "median frames, the means are %.1f and %.1f us, growth %.2f\n",
                    u1, t1, u2, t2, t2 / t1, 9.0 / 8.0 * static_cast<double>(u2) / static_cast<double>(u1),
                    mean1, mean2, mean2 / mean1);
    }
    if (g_fixedBoard.size() >= 2) {
        const auto& [u1, b1] = *g_fixedBoard.begin();
        const auto& [u2, b2] = *g_fixedBoard.rbegin();
        const double per1 = b1.medianMicroseconds / (u1 + b1.touching);
        const double per2 = b2.medianMicroseconds / (u2 + b2.touching);
        std::printf("fixed board: per unit and touching pair %.4f us at %d units, %.4f us at %d units, "
                    "growth %.2f (target <= 1.2)\n",
                    per1, u1, per2, u2, per2 / per1);
        for (const auto& [units, b] : g_fixedBoard) {
            std::printf("  %d units: frame %.1f us, %.0f touching pairs, %.0f pair tests, %.4f us per unit, "
                        "%.4f us per unit and pair\n",
                        units, b.medianMicroseconds, b.touching, b.pairTests, b.medianMicroseconds / units,
                        b.medianMicroseconds / (units + b.touching));
        }
    }
    if (g_normalFrame.medianMicroseconds > 0.0) {
        std::printf(
            "long frame (0.25 s at speed 3.0, 4000 units): %.1f us against %.1f us for a normal frame, "
            "ratio %.2f; pair tests %.0f against %.0f\n",
            g_longFrame.medianMicroseconds, g_normalFrame.medianMicroseconds,
            g_longFrame.medianMicroseconds / g_normalFrame.medianMicroseconds, g_longFrame.pairTests,
            g_normalFrame.pairTests);
    }
    if (!s.frameAllocations.empty()) {
        double worst = 0.0;
        for (const auto& [units, perFrame] : s.frameAllocations) {
            worst = std::max(worst, perFrame);
        }
        std::printf("steady frame allocations: %g per frame (target 0)", worst);
        for (const auto& [units, perFrame] : s.frameAllocations) {
            std::printf("; %d units: %g in the frame, %g sending the extra units", units, perFrame,
                        s.injectionAllocations.at(units));
        }
        std::printf("\n");
    }
}

} // namespace
} // namespace tarvelle

int main(int argc, char** argv) {
    return tarvelle::RunBenchmarksThenSummarise(argc, argv, tarvelle::PrintSummary);
}
