// The order contacts arrive in, which the match depends on (the first unit to reach a node takes
// it): pairs by the registration order of their shapes, the earlier shape's pair first, and within
// a pair the earlier shape's object first. And which components hear of a contact.
#include "engine/Engine.h"
#include "engine/Physics2D.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tarvelle::engine {
namespace {

constexpr float Frame = 1.0f / 60.0f;

struct Heard {
    int self = 0;
    int other = 0;
};

class NumberedRecorder final : public Component {
public:
    NumberedRecorder(int number, std::vector<Heard>& heard) : _number(number), _heard(heard) {}
    [[nodiscard]] int Number() const { return _number; }

protected:
    void OnTriggerEnter2D(CircleCollider2D& other) override {
        _heard.push_back({_number, other.Object().GetComponent<NumberedRecorder>()->Number()});
    }

private:
    int _number;
    std::vector<Heard>& _heard;
};

// Streams of shapes along a few lanes, crowded as units on a link are, some taken out and put back
// (which moves their shape to the end of the registration order), some jumping far.
TEST(Physics2DOrderTest, ContactsArriveInTheRegistrationOrderOfTheirShapes) {
    constexpr int Count = 1500;
    constexpr int Frames = 30;
    std::vector<Heard> heard;
    Engine engine;
    engine.GetPhysics().SetCellSize(0.6f);
    std::mt19937 random(23);
    auto uniform = [&](float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(random() >> 8) / static_cast<float>(1u << 24);
    };
    std::vector<SceneObject*> objects;
    std::vector<Vector2> velocity;
    std::vector<int> registered; // numbers in registration order, as the world holds them
    for (int i = 0; i < Count; ++i) {
        const float lane = static_cast<float>(i % 6);
        SceneObject& o = engine.CreateObject("s" + std::to_string(i));
        o.SetPosition(Vector2{uniform(-8.0f, 8.0f), lane * 1.5f + uniform(-0.2f, 0.2f)});
        // A shape without a handler of its own before the recorder, and one after it.
        o.AddComponent<Component>();
        o.AddComponent<CircleCollider2D>().radius = i % 50 == 0 ? 0.4f : 0.12f;
        o.AddComponent<NumberedRecorder>(i, heard);
        o.AddComponent<Component>();
        objects.push_back(&o);
        velocity.push_back({uniform(-3.0f, 3.0f), uniform(-0.3f, 0.3f)});
        registered.push_back(i);
    }

    std::size_t delivered = 0;
    for (int frame = 0; frame < Frames; ++frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        heard.clear();
        engine.Step(Frame);
        std::map<int, std::size_t> rank;
        for (std::size_t r = 0; r < registered.size(); ++r) {
            rank[registered[r]] = r;
        }
        ASSERT_EQ(heard.size() % 2, 0u);
        std::set<std::pair<int, int>> pairs;
        std::pair<std::size_t, std::size_t> last{0, 0};
        for (std::size_t k = 0; k < heard.size(); k += 2) {
            const Heard& first = heard[k];
            const Heard& second = heard[k + 1];
            // Both objects of a pair hear of it at once, the earlier registered first.
            ASSERT_EQ(second.self, first.other);
            ASSERT_EQ(second.other, first.self);
            const std::pair<std::size_t, std::size_t> at{rank.at(first.self), rank.at(first.other)};
            ASSERT_LT(at.first, at.second);
            if (k > 0) {
                ASSERT_LT(last, at) << "pair " << first.self << "-" << first.other;
            }
            last = at;
            ASSERT_TRUE(pairs.insert({first.self, first.other}).second);
        }
        delivered += heard.size();

        for (int i = 0; i < Count; ++i) {
            SceneObject& o = *objects[static_cast<std::size_t>(i)];
            const float roll = uniform(0.0f, 1.0f);
            if (roll < 0.02f && o.ActiveSelf()) {
                o.SetActive(false);
                std::erase(registered, i);
            } else if (roll < 0.06f && !o.ActiveSelf()) {
                o.SetActive(true);
                registered.push_back(i);
            }
            Vector3 p = o.Position();
            const float jump = roll > 0.995f ? 6.0f : 1.0f;
            p.x = std::clamp(p.x + velocity[static_cast<std::size_t>(i)].x * Frame * jump, -8.0f, 8.0f);
            p.y += velocity[static_cast<std::size_t>(i)].y * Frame;
            o.SetPosition(p);
            if (p.x <= -8.0f || p.x >= 8.0f) {
                velocity[static_cast<std::size_t>(i)].x = -velocity[static_cast<std::size_t>(i)].x;
            }
        }
    }
    EXPECT_GT(delivered, 2000u) << "the lanes should be busy";
}

// A handler that deactivates the other object in the middle of the object's components: the
// components after it hear nothing, nor does the other object.
class Deactivator final : public Component {
public:
    explicit Deactivator(std::vector<std::string>& log) : _log(log) {}

protected:
    void OnTriggerEnter2D(CircleCollider2D& other) override {
        _log.push_back(Object().name + " deactivates " + other.Object().name);
        other.Object().SetActive(false);
    }

private:
    std::vector<std::string>& _log;
};

class Listener : public Component {
public:
    explicit Listener(std::vector<std::string>& log) : _log(log) {}

protected:
    void OnTriggerEnter2D(CircleCollider2D& other) override {
        _log.push_back(Object().name + " hears " + other.Object().name);
    }

private:
    std::vector<std::string>& _log;
};

class LateListener final : public Listener {
public:
    using Listener::Listener;
};

TEST(Physics2DOrderTest, EveryEnabledHandlerHearsUntilThePairIsTakenOut) {
    std::vector<std::string> log;
    Engine engine;
    SceneObject& a = engine.CreateObject("a");
    a.AddComponent<Component>();
    a.AddComponent<CircleCollider2D>().radius = 0.5f;
    a.AddComponent<Listener>(log);
    a.AddComponent<Component>();
    a.AddComponent<Listener>(log).SetEnabled(false);
    a.AddComponent<LateListener>(log);
    SceneObject& b = engine.CreateObject("b");
    b.SetPosition(Vector2{3.0f, 0.0f});
    b.AddComponent<CircleCollider2D>().radius = 0.5f;
    b.AddComponent<Listener>(log);
    SceneObject& c = engine.CreateObject("c");
    c.SetPosition(Vector2{-3.0f, 0.0f});
    c.AddComponent<CircleCollider2D>().radius = 0.5f;
    c.AddComponent<Listener>(log);
    c.AddComponent<Deactivator>(log);
    c.AddComponent<Listener>(log);
    engine.Step(Frame);

    // Twice: handler-less components are passed over once known, and must stay out of the way.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        log.clear();
        b.SetPosition(Vector2{0.5f, 0.0f});
        engine.Step(Frame);
        EXPECT_EQ(log, (std::vector<std::string>{"a hears b", "a hears b", "b hears a"}));
        b.SetPosition(Vector2{3.0f, 0.0f});
        engine.Step(Frame);
    }

    log.clear();
    c.SetPosition(Vector2{-0.5f, 0.0f});
    engine.Step(Frame);
    // a was registered before c: a's handlers first, then c's up to the one that takes a out.
    EXPECT_EQ(log, (std::vector<std::string>{"a hears c", "a hears c", "c hears a", "c deactivates a"}));
    EXPECT_FALSE(a.ActiveSelf());
}

TEST(Physics2DOrderTest, ComponentsAreFoundByTheirClassWhateverElseTheObjectHolds) {
    std::vector<std::string> log;
    Engine engine;
    SceneObject& o = engine.CreateObject("o");
    Listener& listener = o.AddComponent<Listener>(log);
    LateListener& late = o.AddComponent<LateListener>(log);
    Deactivator& first = o.AddComponent<Deactivator>(log);
    Deactivator& second = o.AddComponent<Deactivator>(log);
    EXPECT_EQ(o.GetComponent<Deactivator>(), &first);
    EXPECT_EQ(o.GetComponent<LateListener>(), &late);
    EXPECT_EQ(o.GetComponent<Listener>(), &listener); // the base class finds the first of either
    EXPECT_EQ(o.GetComponent<CircleCollider2D>(), nullptr);
    engine.Destroy(first);
    EXPECT_EQ(o.GetComponent<Deactivator>(), &second);
    engine.Destroy(listener);
    EXPECT_EQ(o.GetComponent<Listener>(), &late);
    engine.Destroy(second);
    EXPECT_EQ(o.GetComponent<Deactivator>(), nullptr);
}

} // namespace
} // namespace tarvelle::engine
