/*
 * Checks circle contacts by stepping a real engine frame by frame and moving objects between the
 * steps. Recorder components log the contacts and updates they receive into shared lists, which
 * the tests compare with what they expect, often including the order. The tests go from single
 * pairs to swept motion, shapes that arrive or leave, handlers that remove shapes, layers and
 * frame rates. A brute-force model then supplies the expected contacts for thousands of shapes,
 * and the last test bounds how many pairs are compared.
 */
#include "engine/Physics2D.h"

#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tarvelle::engine {
namespace {

constexpr float Frame = 1.0f / 60.0f;

struct Contact {
    std::string self;
    std::string other;
    // Equality lets whole contact lists be compared, and the stream operator makes a failed
    // comparison readable.
    bool operator==(const Contact&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Contact& c) {
        return out << c.self << "->" << c.other;
    }
};

// Writes every contact its object receives, and its updates, to a shared log.
class ContactRecorder : public Component {
public:
    ContactRecorder(std::vector<Contact>& contacts, std::vector<std::string>& journal)
        : _contacts(contacts), _journal(journal) {}

    int enters = 0;
    std::function<void(ContactRecorder&, CircleCollider2D&)> onEnter;

protected:
    void Update() override { _journal.push_back(Object().name + ".Update"); }
    void OnTriggerEnter2D(CircleCollider2D& other) override {
        // This count covers the recorder's whole life, while the shared contact list is emptied
        // whenever a test takes it.
        ++enters;
        _contacts.push_back({Object().name, other.Object().name});
        _journal.push_back(Object().name + ".Enter(" + other.Object().name + ")");
        // Runs after the contact is recorded, so a handler that destroys or disables something
        // cannot hide the contact that triggered it.
        if (onEnter) {
            onEnter(*this, other);
        }
    }

private:
    std::vector<Contact>& _contacts;
    std::vector<std::string>& _journal;
};

// Places its object at start + velocity * game time, stopping once the given time has passed.
class LinearMover : public Component {
public:
    LinearMover(Vector2 start, Vector2 velocity, double stopAt)
        : _start(start), _velocity(velocity), _stopAt(stopAt) {}

protected:
    void Update() override {
        // The position comes from the total time, not from summed frame steps, so rounding does
        // not build up and each frame rate samples the same straight path. Clamping the time makes
        // every run end at the same point, start + velocity * stopAt.
        const auto t = static_cast<float>(std::min(GetEngine().GetTime().GameTime(), _stopAt));
        Object().SetPosition(_start + _velocity * t);
    }

private:
    Vector2 _start;
    Vector2 _velocity;
    double _stopAt;
};

class Physics2DTest : public ::testing::Test {
protected:
    std::vector<Contact> contacts; // outlive the engine, whose shutdown may still reach recorders
    std::vector<std::string> journal;
    Engine engine;

    SceneObject& Shape(const std::string& name, Vector2 at, float radius, int layer = 0) {
        SceneObject& o = engine.CreateObject(name);
        o.SetLayer(layer);
        // The object is placed before the collider is added, so the shape is never registered at
        // the origin first.
        o.SetPosition(at);
        o.AddComponent<CircleCollider2D>().radius = radius;
        o.AddComponent<ContactRecorder>(contacts, journal);
        return o;
    }
    // The object must carry a recorder, since the pointer is dereferenced unchecked.
    static ContactRecorder& Recorder(SceneObject& o) { return *o.GetComponent<ContactRecorder>(); }
    static int Enters(SceneObject& o) { return Recorder(o).enters; }
    void Step() { engine.Step(Frame); }
    // For objects a case may already have destroyed.
    void DestroyIfAlive(const Handle<SceneObject>& object) {
        if (SceneObject* o = object.Get()) {
            engine.Destroy(*o);
        }
    }
    // Hands over the contacts so far and leaves an empty list, so the next comparison covers later
    // steps only.
    std::vector<Contact> TakeContacts() { return std::exchange(contacts, {}); }
};

// ----- when contacts begin

TEST_F(Physics2DTest, AContactBeginsOnceWhileOverlappingAndAgainAfterSeparating) {
    SceneObject& a = Shape("a", {0, 0}, 0.5f);
    SceneObject& b = Shape("b", {0.6f, 0}, 0.5f);
    // The radii add up to 1.0 and the distance stays between 0.6 and 0.69, so ten overlapping
    // steps must give one contact per side.
    for (int i = 0; i < 10; ++i) {
        Step();
        b.SetPosition({0.6f + 0.01f * static_cast<float>(i), 0}); // still overlapping
    }
    EXPECT_EQ(TakeContacts(), (std::vector<Contact>{{"a", "b"}, {"b", "a"}}));
    EXPECT_EQ(engine.GetPhysics().TouchingPairCount(), 1u);

    // The sweep of the next step starts where the two still overlap. As the pair was touching
    // already, that must not count as a new contact.
    b.SetPosition({3, 0});
    Step();
    Step();
    EXPECT_TRUE(TakeContacts().empty());
    EXPECT_EQ(engine.GetPhysics().TouchingPairCount(), 0u);

    // A distance of 0.9 is within the reach of 1.0 again, and after the separation this is a
    // second contact.
    b.SetPosition({0.9f, 0});
    Step();
    Step();
    EXPECT_EQ(TakeContacts(), (std::vector<Contact>{{"a", "b"}, {"b", "a"}}));
    EXPECT_EQ(Enters(a), 2);
    EXPECT_EQ(Enters(b), 2);
}

TEST_F(Physics2DTest, ContactsArriveBeforeTheUpdatesOfTheirFrame) {
    Shape("a", {0, 0}, 0.5f);
    SceneObject& b = Shape("b", {5, 0}, 0.5f);
    Step();
    Step();
    // Drops the updates of the settling steps, so the journal holds one frame: both sides of the
    // contact, then the updates.
    journal.clear();
    b.SetPosition({0.5f, 0});
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Enter(b)", "b.Enter(a)", "a.Update", "b.Update"}));
}

TEST_F(Physics2DTest, ShapesOnOneObjectDoNotTouchEachOther) {
    SceneObject& a = Shape("a", {0, 0}, 0.5f);
    // The second circle lies inside the first, so they would touch if shapes of the same object
    // were compared.
    a.AddComponent<CircleCollider2D>().radius = 0.3f;
    Step();
    EXPECT_EQ(Enters(a), 0);
    EXPECT_EQ(engine.GetPhysics().ColliderCount(), 2u);
}

TEST_F(Physics2DTest, TheShapeFollowsTheObjectsWorldTransform) {
    SceneObject& parent = engine.CreateObject("parent");
    parent.SetPosition({10, 0});
    parent.SetLocalRotation(90.0f);
    parent.SetLocalScale({2, -3, 1});
    SceneObject& child = engine.CreateObject("child", &parent);
    child.SetLocalPosition({1, 0}); // x of the parent points up the world's y, scaled by 2
    auto& shape = child.AddComponent<CircleCollider2D>();
    shape.radius = 0.5f;
    shape.offset = {0.5f, 0};
    // The local x is 1 + 0.5 = 1.5, which the scale makes 3 and the rotation turns into y, giving
    // (10, 3). The radius is 0.5 times the larger scale, 3, so 1.5.
    const Vector2 centre = shape.WorldCenter();
    EXPECT_NEAR(centre.x, 10.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(shape.WorldRadius(), 1.5f) << "the larger of the world scales, whatever its sign";

    // Contacts use that world shape: a circle at (10, 3) of radius 1.5 reaches (11.4, 3).
    Shape("probe", {11.4f, 3}, 0.05f);
    // The child was not made by Shape, so it needs its own recorder for its side of the contact to
    // be logged.
    child.AddComponent<ContactRecorder>(contacts, journal);
    Step();
    EXPECT_EQ(TakeContacts(), (std::vector<Contact>{{"child", "probe"}, {"probe", "child"}}));
}

// ----- the sweep: what moved between two frames is tested along its whole path

struct PassCase {
    float unitsPerFrame;
    float sideways; // distance of the path from the target's centre
    bool touches;
};

TEST_F(Physics2DTest, AFastShapeTouchesWhatItPassesBetweenFrames) {
    // The radii add up to 0.25, so paths 0.24 off centre touch and paths 0.26 off centre miss,
    // whatever the speed.
    const std::vector<PassCase> cases{
        {1.0f, 0.0f, true},  {1.0f, 0.2f, true},   {1.0f, 0.24f, true},  {1.0f, 0.26f, false},
        {3.0f, 0.24f, true}, {3.0f, 0.26f, false}, {0.5f, 0.26f, false},
    };
    int n = 0;
    for (const PassCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.unitsPerFrame << " units per frame, " << c.sideways << " off centre");
        // The positions it is seen at are x = -3, -3 + speed, ...; none of them is within reach
        // of the target at x = 0.5, so only a swept test finds the contact.
        const float y = 10.0f * static_cast<float>(n++);
        SceneObject& target = Shape("target", {0.5f, y}, 0.15f);
        SceneObject& mover = Shape("mover", {-3.0f, y + c.sideways}, 0.1f);
        // At 3 units per frame the mover is seen at -3, 0 and 3, so the target at 0.5 is passed
        // between the last two positions.
        for (float x = -3.0f; x <= 3.0f; x += c.unitsPerFrame) {
            mover.SetPosition({x, y + c.sideways});
            Step();
        }
        EXPECT_EQ(Enters(target), c.touches ? 1 : 0);
        EXPECT_EQ(Enters(mover), c.touches ? 1 : 0);
        engine.Destroy(target);
        engine.Destroy(mover);
        // Destroyed objects go at the end of a frame, so one more step clears them before the next
        // case.
        Step();
    }
}

struct CrossingCase {
    const char* name;
    Vector2 aFrom, aTo, bFrom, bTo;
    bool touches;
};

TEST_F(Physics2DTest, TwoMovingShapesTouchOnlyWhenTheyMeetAtTheSameMoment) {
    // The reach is 0.25 and both shapes move during the same frame, so their distance at equal
    // moments counts, not whether the paths cross. In the fourth case the paths meet at the
    // origin, but the shapes are never closer than about 0.71, at three quarters of the frame. In
    // the last case they stay 0.5 apart throughout.
    const std::vector<CrossingCase> cases{
        {"head on, passing within reach", {-0.6f, 0}, {0.6f, 0}, {0.6f, 0.2f}, {-0.6f, 0.2f}, true},
        {"head on, passing just out of reach", {-0.6f, 0}, {0.6f, 0}, {0.6f, 0.3f}, {-0.6f, 0.3f}, false},
        {"crossing paths together", {-1, 0}, {1, 0}, {0, -1}, {0, 1}, true},
        {"crossing paths at different moments", {-1, 0}, {1, 0}, {0, 2}, {0, 0}, false},
        {"following at a distance over the other's start", {-1, 0}, {0, 0}, {-0.5f, 0}, {0.5f, 0}, false},
    };
    int n = 0;
    for (const CrossingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector2 lane{0, 20.0f * static_cast<float>(n++)};
        SceneObject& a = Shape("a", c.aFrom + lane, 0.1f);
        SceneObject& b = Shape("b", c.bFrom + lane, 0.15f);
        Step();
        ASSERT_EQ(Enters(a), 0) << "the start positions are out of reach";
        a.SetPosition(c.aTo + lane);
        b.SetPosition(c.bTo + lane);
        Step();
        EXPECT_EQ(Enters(a), c.touches ? 1 : 0);
        EXPECT_EQ(Enters(b), c.touches ? 1 : 0);
        engine.Destroy(a);
        engine.Destroy(b);
        Step();
    }
}

// ----- a shape that has just arrived did not travel from where it was

class Physics2DArrivingShapeTest : public Physics2DTest {
protected:
    // The old place is far out to the right; the way back crosses the obstacle.
    SceneObject& node = Shape("node", {0, 0}, 0.5f);
    // Halfway between the unit and the node, so a contact here shows that the unit was swept from
    // its old place.
    SceneObject& obstacle = Shape("obstacle", {50, 0}, 0.5f);
    SceneObject& unit = Shape("unit", {100, 0}, 0.1f);

    void SetUp() override {
        // After these steps the shapes are registered with a known last position, so a later move
        // counts as motion unless the shape is registered anew.
        Step();
        Step();
        ASSERT_TRUE(TakeContacts().empty());
    }
};

TEST_F(Physics2DArrivingShapeTest, AShapeMovedWhileRegisteredSweepsItsWholeWay) {
    unit.SetPosition({0, 0});
    Step();
    EXPECT_EQ(Enters(obstacle), 1) << "a registered shape's jump is motion";
    EXPECT_EQ(Enters(node), 1);
}

TEST_F(Physics2DArrivingShapeTest, AShapeEnabledThenMovedInOneFrameTestsOnlyWhereItIs) {
    // This is exactly where the unit is parked, so testing the place of adding would give a
    // contact with it, and a sweep from there would also hit the obstacle.
    SceneObject& fresh = Shape("fresh", {100, 0}, 0.1f); // added at the parking place...
    fresh.SetPosition({0, 0});                           // ...and placed on the node before the step
    Step();
    EXPECT_EQ(Enters(obstacle), 0);
    EXPECT_EQ(TakeContacts(), (std::vector<Contact>{{"node", "fresh"}, {"fresh", "node"}}))
        << "nor does it touch the unit parked where it was added";
}

TEST_F(Physics2DArrivingShapeTest, AShapeTakenFromThePoolDoesNotSweepFromItsParkingPlace) {
    // Leaving and returning must forget the old position even though no step runs in between.
    unit.SetActive(false); // back to the pool...
    unit.SetActive(true);  // ...and out again in the same frame, placed on the node
    unit.SetPosition({0, 0});
    Step();
    EXPECT_EQ(Enters(obstacle), 0);
    EXPECT_EQ(Enters(node), 1);
}

TEST_F(Physics2DArrivingShapeTest, AShapeEnabledByAContactHandlerDoesNotSweepInTheNextStep) {
    unit.SetActive(false);
    Step();
    SceneObject& trigger = Shape("trigger", {-20, 0}, 0.5f);
    // Its distance to the trigger is 0.5 and their reach 0.6, so the next step delivers a contact
    // and runs the handler.
    Shape("probe", {-20, 0.5f}, 0.1f);
    Recorder(trigger).onEnter = [&](ContactRecorder&, CircleCollider2D&) { unit.SetActive(true); };
    Step(); // the unit comes out of the pool while contacts are delivered, still parked far away
    ASSERT_TRUE(unit.ActiveSelf());
    unit.SetPosition({0, 0}); // as its spawner's Update would place it
    Step();
    EXPECT_EQ(Enters(obstacle), 0);
    EXPECT_EQ(Enters(node), 1);
}

// ----- shapes that are out of play

struct TakeOutCase {
    const char* name;
    std::function<void(Engine&, SceneObject&)> takeOut;
    std::function<void(SceneObject&)> bringBack; // empty when there is no way back
};

TEST_F(Physics2DTest, ShapesOutOfPlayGetNoContacts) {
    // Some entries switch off the object, its parent or the shape and can be undone; the others
    // destroy one of them and have no way back.
    const std::vector<TakeOutCase> cases{
        {"deactivated", [](Engine&, SceneObject& o) { o.SetActive(false); },
         [](SceneObject& o) { o.SetActive(true); }},
        {"parent deactivated", [](Engine&, SceneObject& o) { o.Parent()->SetActive(false); },
         [](SceneObject& o) { o.Parent()->SetActive(true); }},
        {"shape disabled",
         [](Engine&, SceneObject& o) { o.GetComponent<CircleCollider2D>()->SetEnabled(false); },
         [](SceneObject& o) { o.GetComponent<CircleCollider2D>()->SetEnabled(true); }},
        {"destroyed, in the frame before its end", [](Engine& e, SceneObject& o) { e.Destroy(o); }, {}},
        {"parent destroyed", [](Engine& e, SceneObject& o) { e.Destroy(*o.Parent()); }, {}},
        {"shape destroyed",
         [](Engine& e, SceneObject& o) { e.Destroy(*o.GetComponent<CircleCollider2D>()); },
         {}},
    };
    int n = 0;
    for (const TakeOutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector2 lane{0, 10.0f * static_cast<float>(n++)};
        SceneObject& a = Shape("a", lane, 0.5f);
        SceneObject& holder = engine.CreateObject("holder");
        SceneObject& b = Shape("b", lane + Vector2{0.5f, 0}, 0.5f);
        // The holder gives the parent cases something to act on. It stays at the origin, so b
        // keeps its place.
        b.SetParent(&holder);
        // A handle, because the "parent destroyed" case ends the holder before the cleanup, where
        // a plain reference would dangle.
        const Handle<SceneObject> holderHandle(&holder);
        const std::size_t before = engine.GetPhysics().ColliderCount();
        // Taken out before the first step: the shapes are 0.5 apart with a reach of 1.0, so
        // without this they would touch at once.
        c.takeOut(engine, b);
        Step();
        Step();
        EXPECT_EQ(Enters(a), 0);
        EXPECT_TRUE(TakeContacts().empty());
        if (c.bringBack) {
            // Exactly one collider has left, b's; that of a stays registered.
            EXPECT_EQ(engine.GetPhysics().ColliderCount(), before - 1);
            c.bringBack(b);
            Step();
            // The overlap was there all along, but the returning shape starts over and gets its
            // contact now.
            EXPECT_EQ(TakeContacts(), (std::vector<Contact>{{"a", "b"}, {"b", "a"}}));
        }
        engine.Destroy(a);
        DestroyIfAlive(holderHandle);
        Step();
        // Nothing may stay registered after any way of leaving, or the next case would start with
        // leftovers.
        EXPECT_EQ(engine.GetPhysics().ColliderCount(), 0u);
        EXPECT_EQ(engine.ObjectCount(), 0u);
    }
}

struct KillCase {
    const char* name;
    bool byItself; // the unit's own handler, or the node's
    std::function<void(Engine&, SceneObject&)> kill;
};

TEST_F(Physics2DTest, AShapeTakenOutByAContactGetsNoLaterContactsOfTheStep) {
    const std::vector<KillCase> cases{
        {"deactivates itself", true, [](Engine&, SceneObject& o) { o.SetActive(false); }},
        {"destroys itself", true, [](Engine& e, SceneObject& o) { e.Destroy(o); }},
        {"disables its shape", true,
         [](Engine&, SceneObject& o) { o.GetComponent<CircleCollider2D>()->SetEnabled(false); }},
        {"is deactivated by the node", false, [](Engine&, SceneObject& o) { o.SetActive(false); }},
        {"is destroyed by the node", false, [](Engine& e, SceneObject& o) { e.Destroy(o); }},
    };
    int n = 0;
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector2 lane{0, 10.0f * static_cast<float>(n++)};
        // The unit reaches both nodes in the same step; the nodes are apart.
        SceneObject& first = Shape("first", lane + Vector2{0.3f, 0}, 0.2f);
        SceneObject& second = Shape("second", lane + Vector2{-0.3f, 0}, 0.2f);
        SceneObject& unit = Shape("unit", lane + Vector2{0, 5}, 0.2f);
        const Handle<SceneObject> unitHandle(&unit);
        Step();
        SceneObject& actor = c.byItself ? unit : first;
        Recorder(actor).onEnter = [&, kill = c.kill](ContactRecorder&, CircleCollider2D&) {
            kill(engine, unit);
        };
        unit.SetPosition(lane);
        Step();
        // A contact is delivered to its two sides one after the other. If the unit removes itself
        // in its own handler, both sides have been told; if the node removes it, the unit's side
        // is skipped. Either way the second node hears nothing.
        const std::vector<Contact> expected = c.byItself
                                                  ? std::vector<Contact>{{"first", "unit"}, {"unit", "first"}}
                                                  : std::vector<Contact>{{"first", "unit"}};
        EXPECT_EQ(TakeContacts(), expected);
        // One more step makes sure that the second node's contact was dropped and not merely
        // delayed.
        Step();
        EXPECT_EQ(Enters(second), 0);
        engine.Destroy(first);
        engine.Destroy(second);
        DestroyIfAlive(unitHandle);
        Step();
    }
}

// A handler may ask for a scene load: the shapes it frees take part in the rest of the step and
// leave nothing behind in later ones. Loading at once inside a frame is refused.
TEST_F(Physics2DTest, ASceneLoadAskedByAHandlerFreesShapesAtTheEndOfTheFrame) {
    engine.RegisterScene("empty", [](Engine&) {});
    SceneObject& node = Shape("node", {0, 0}, 0.5f);
    // Keeps the node through the scene change, so it is the one object left to count afterwards.
    engine.DontDestroyOnLoad(node);
    // Each small circle is 0.4 from the node with a reach of 0.6. They are at least 0.56 from each
    // other with a reach of 0.2, so the node is part of every contact.
    Shape("u1", {0.4f, 0}, 0.1f);
    Shape("u2", {-0.4f, 0}, 0.1f);
    Shape("u3", {0, 0.4f}, 0.1f);
    Recorder(node).onEnter = [this](ContactRecorder&, CircleCollider2D&) {
        EXPECT_THROW(engine.LoadSceneNow(0), std::logic_error);
        // The handler runs once for each of the three contacts, so the same load is requested
        // repeatedly within one step.
        engine.LoadScene(0);
    };
    Step();
    EXPECT_EQ(
        TakeContacts(),
        (std::vector<Contact>{
            {"node", "u1"}, {"u1", "node"}, {"node", "u2"}, {"u2", "node"}, {"node", "u3"}, {"u3", "node"}}));
    EXPECT_EQ(engine.ObjectCount(), 1u);
    EXPECT_EQ(engine.GetPhysics().ColliderCount(), 1u);
    Step();
    EXPECT_TRUE(TakeContacts().empty());
}

// ----- layers

struct LayerCase {
    bool unitsTouchUnits;
    bool unitsTouchNodes;
    std::set<std::pair<std::string, std::string>> pairs;
};

TEST_F(Physics2DTest, TheLayerMatrixDecidesWhichShapesTouch) {
    constexpr int Units = 8;
    constexpr int Nodes = 9;
    const std::vector<LayerCase> cases{
        {true, true, {{"node", "u1"}, {"node", "u2"}, {"u1", "u2"}}},
        {false, true, {{"node", "u1"}, {"node", "u2"}}},
        {true, false, {{"u1", "u2"}}},
        {false, false, {}},
    };
    int n = 0;
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "units-units " << c.unitsTouchUnits << ", units-nodes " << c.unitsTouchNodes);
        Physics2D& physics = engine.GetPhysics();
        // The matrix belongs to the engine and outlasts a case, so each case sets both entries.
        physics.SetLayerCollision(Units, Units, c.unitsTouchUnits);
        physics.SetLayerCollision(Nodes, Units, c.unitsTouchNodes);
        EXPECT_EQ(physics.LayersCollide(Units, Nodes), c.unitsTouchNodes) << "the matrix is symmetric";
        const Vector2 lane{0, 10.0f * static_cast<float>(n++)};
        // The three shapes are 0.3 to 0.43 apart with a reach of 0.5, so all pairs overlap and the
        // layers alone decide.
        std::vector<SceneObject*> made{&Shape("u1", lane, 0.25f, Units),
                                       &Shape("u2", lane + Vector2{0.3f, 0}, 0.25f, Units),
                                       &Shape("node", lane + Vector2{0, 0.3f}, 0.25f, Nodes)};
        Step();
        std::set<std::pair<std::string, std::string>> seen;
        for (const Contact& contact : TakeContacts()) {
            // Ordering the two names folds both directions of a contact into one entry, written as
            // in the table: {"node", "u1"}.
            seen.insert(std::minmax(contact.self, contact.other));
        }
        EXPECT_EQ(seen, c.pairs);
        for (SceneObject* o : made) {
            engine.Destroy(*o);
        }
        Step();
    }
    EXPECT_THROW(engine.GetPhysics().SetLayerCollision(32, 0, false), std::out_of_range);
}

// ----- independence of the frame rate

std::map<std::pair<std::string, std::string>, int> RunCrossTraffic(float framesPerSecond, float timeScale) {
    // Both lists are declared before the engine, so they outlive the recorders that refer to them.
    std::vector<Contact> contacts;
    std::vector<std::string> journal;
    Engine engine;
    engine.GetTime().timeScale = timeScale;
    std::mt19937 random(7);
    auto uniform = [&](float lo, float hi) {
        // The top 24 bits fit a float exactly, and dividing by 2^24 gives a fraction below 1.
        // Unlike the standard distributions, this gives the same sequence with every library,
        // which all runs need to build the same scene.
        return lo + (hi - lo) * static_cast<float>(random() >> 8) / static_cast<float>(1u << 24);
    };
    auto make = [&](const std::string& name, Vector2 at, float radius) -> SceneObject& {
        SceneObject& o = engine.CreateObject(name);
        o.SetPosition(at);
        o.AddComponent<CircleCollider2D>().radius = radius;
        o.AddComponent<ContactRecorder>(contacts, journal);
        return o;
    };
    for (int i = 0; i < 8; ++i) {
        make("node" + std::to_string(i), {uniform(-6, 6), uniform(-4, 4)}, 0.5f);
    }
    constexpr double travelTime = 1.5; // game seconds; afterwards everything stands still
    for (int i = 0; i < 60; ++i) {
        // Braces evaluate their values from left to right, so x takes the first random number and
        // y the second on every compiler; function arguments have no such order.
        const Vector2 start{uniform(-8, 8), uniform(-6, 6)};
        const float angle = uniform(0, 6.2831853f);
        const float speed = uniform(2, 9);
        make("unit" + std::to_string(i), start, 0.1f)
            .AddComponent<LinearMover>(start, Vector2{std::cos(angle), std::sin(angle)} * speed, travelTime);
    }
    const float frame = 1.0f / framesPerSecond;
    // Contacts are found before the updates of a frame, so the last movement is tested one step
    // later. At 30 frames per second and triple speed a step is 0.1 game seconds, and the extra
    // 0.2 leaves room for that step.
    while (engine.GetTime().GameTime() < travelTime + 0.2) {
        engine.Step(frame);
    }
    std::map<std::pair<std::string, std::string>, int> counts;
    // Counting per direction means that a contact reported twice, or to one side only, also makes
    // two runs differ.
    for (const Contact& c : contacts) {
        ++counts[{c.self, c.other}];
    }
    return counts;
}

TEST(Physics2DFrameRateTest, TheSameMotionGivesTheSameContactsAtAnyFrameRateAndSpeed) {
    const auto reference = RunCrossTraffic(120.0f, 1.0f);
    ASSERT_GT(reference.size(), 20u) << "the scenario should have plenty of contacts to compare";
    EXPECT_EQ(RunCrossTraffic(30.0f, 1.0f), reference);
    // A unit can move 9 * 0.1 = 0.9 units per step here, while two units touch only within 0.2, so
    // checking end positions alone would miss contacts.
    EXPECT_EQ(RunCrossTraffic(30.0f, 3.0f), reference) << "a fast game at a low frame rate must not tunnel";
}

// ----- many shapes: the grid finds exactly what testing every pair finds

struct Body {
    // (x0, y0) is the centre at the last step and (x1, y1) the centre now. The first pair is not
    // used for a fresh body, which has no earlier position to sweep from.
    double x0, y0, x1, y1;
    double radius;
    bool active;
    bool fresh; // enabled since the last step
};

bool BruteTouches(const Body& a, const Body& b) {
    // Works with the position of a relative to b, so two moving circles become one point passing
    // the origin. A fresh body starts where it ends and so counts as standing still.
    const double sx = (a.fresh ? a.x1 : a.x0) - (b.fresh ? b.x1 : b.x0);
    const double sy = (a.fresh ? a.y1 : a.y0) - (b.fresh ? b.y1 : b.y0);
    const double ex = a.x1 - b.x1;
    const double ey = a.y1 - b.y1;
    const double dx = ex - sx;
    const double dy = ey - sy;
    const double length = dx * dx + dy * dy;
    // Finds the moment of the frame when the two are closest, kept between 0 and 1. From (-1, 0)
    // to (1, 0), s·d is -2 and the squared length 4, so t is 0.5 and the closest point is the
    // origin. Without relative motion the length is 0, and t = 0 avoids dividing by it.
    const double t = length > 0 ? std::clamp(-(sx * dx + sy * dy) / length, 0.0, 1.0) : 0.0;
    const double cx = sx + dx * t;
    const double cy = sy + dy * t;
    const double reach = a.radius + b.radius;
    return cx * cx + cy * cy <= reach * reach;
}

bool BruteOverlaps(const Body& a, const Body& b) {
    // Looks at the end positions alone. This decides whether a pair counts as touching going into
    // the next step; a pair that merely passed each other does not.
    const double ex = a.x1 - b.x1;
    const double ey = a.y1 - b.y1;
    const double reach = a.radius + b.radius;
    return ex * ex + ey * ey <= reach * reach;
}

using PairCounts = std::multiset<std::pair<int, int>>;

// Names the first few differences rather than printing thousands of pairs.
::testing::AssertionResult SameContacts(const PairCounts& delivered, const PairCounts& expected) {
    PairCounts missing;
    PairCounts extra;
    // set_difference needs sorted input, which multisets provide, and it respects counts: a
    // contact delivered twice but expected once leaves one entry in extra.
    std::set_difference(expected.begin(), expected.end(), delivered.begin(), delivered.end(),
                        std::inserter(missing, missing.end()));
    std::set_difference(delivered.begin(), delivered.end(), expected.begin(), expected.end(),
                        std::inserter(extra, extra.end()));
    if (missing.empty() && extra.empty()) {
        return ::testing::AssertionSuccess();
    }
    auto result = ::testing::AssertionFailure();
    result << missing.size() << " contacts missing, " << extra.size() << " unexpected (of " << expected.size()
           << ")";
    // The counter runs on through all missing pairs, printed or not: with 7 missing, 5 are printed
    // and then at most 3 unexpected ones.
    int shown = 0;
    for (const auto& [i, j] : missing) {
        if (shown++ < 5) {
            result << "; missing " << i << "->" << j;
        }
    }
    for (const auto& [i, j] : extra) {
        if (shown++ < 10) {
            result << "; unexpected " << i << "->" << j;
        }
    }
    return result;
}

TEST_F(Physics2DTest, ThousandsOfShapesGiveTheContactsThatTestingAllPairsGives) {
    constexpr int Count = 3000;
    constexpr int Frames = 8;
    engine.GetPhysics().SetCellSize(0.25f); // shapes over several cells, movers over many
    std::mt19937 random(11);
    auto uniform = [&](double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(random() >> 8) / (1u << 24);
    };

    std::vector<SceneObject*> objects;
    std::vector<Body> bodies(Count);
    for (int i = 0; i < Count; ++i) {
        Body& b = bodies[static_cast<std::size_t>(i)];
        // Rounded to float first, so the model and the engine work from exactly the same
        // coordinates.
        b.x1 = static_cast<float>(uniform(-15, 15));
        b.y1 = static_cast<float>(uniform(-10, 10));
        // One shape in a hundred is five times larger, which mixes sizes in the grid.
        b.radius = i % 100 == 0 ? 0.5f : 0.1f;
        b.active = true;
        b.fresh = true;
        // The name is the index, so a contact can be turned back into a pair of body numbers.
        objects.push_back(&Shape(std::to_string(i), {static_cast<float>(b.x1), static_cast<float>(b.y1)},
                                 static_cast<float>(b.radius)));
    }

    // Pairs, smaller index first, that overlapped at the end of the last step; such a pair gets no
    // new contact while it stays together.
    std::set<std::pair<int, int>> overlapping;
    for (int frame = 0; frame < Frames; ++frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        Step();
        std::set<std::pair<int, int>> expected;
        std::set<std::pair<int, int>> nextOverlapping;
        for (int i = 0; i < Count; ++i) {
            const Body& a = bodies[static_cast<std::size_t>(i)];
            // An inactive body ends its inner loop at once. Otherwise all later bodies are tried,
            // up to 3000 * 2999 / 2 = 4498500 pairs per frame.
            for (int j = i + 1; j < Count && a.active; ++j) {
                const Body& b = bodies[static_cast<std::size_t>(j)];
                if (!b.active) {
                    continue;
                }
                if (BruteOverlaps(a, b)) {
                    nextOverlapping.insert({i, j});
                }
                // A contact is due when the paths come within reach and the pair was not
                // overlapping already. Passing through counts, even if the two are apart again at
                // the end.
                if (BruteTouches(a, b) && !overlapping.contains({i, j})) {
                    expected.insert({i, j});
                }
            }
        }
        overlapping = std::move(nextOverlapping);
        PairCounts delivered;
        for (const Contact& c : TakeContacts()) {
            delivered.insert({std::stoi(c.self), std::stoi(c.other)});
        }
        PairCounts expectedBothWays;
        // The model finds each pair once, while the engine tells both sides, so both directions
        // are expected.
        for (const auto& [i, j] : expected) {
            expectedBothWays.insert({i, j});
            expectedBothWays.insert({j, i});
        }
        // Guards against an empty comparison that would succeed without testing anything.
        ASSERT_GT(expected.size(), 50u) << "the scene should be busy";
        ASSERT_TRUE(SameContacts(delivered, expectedBothWays));

        // Next frame: most shapes move a little, some far; some go back to the pool, some come out.
        for (int i = 0; i < Count; ++i) {
            // This has to be finished for the frame before the loop below, which marks returning
            // shapes as fresh and overwrites the current positions.
            Body& b = bodies[static_cast<std::size_t>(i)];
            b.fresh = false;
            b.x0 = b.x1;
            b.y0 = b.y1;
        }
        for (int i = 0; i < Count; ++i) {
            Body& b = bodies[static_cast<std::size_t>(i)];
            SceneObject& o = *objects[static_cast<std::size_t>(i)];
            const double roll = uniform(0, 1);
            // One roll decides both activity and distance. About 1 in 100 active shapes leaves; an
            // inactive one returns on any roll below 0.03, including those below 0.01.
            if (roll < 0.01 && b.active) {
                o.SetActive(false);
                b.active = false;
            } else if (roll < 0.03 && !b.active) {
                o.SetActive(true);
                b.active = true;
                b.fresh = true;
            }
            // About 1% of the shapes may jump across the whole area, 9% move up to 1.5 and the
            // rest up to 0.2 on each axis.
            const double reach = roll > 0.99 ? 40.0 : roll > 0.9 ? 1.5 : 0.2;
            b.x1 = static_cast<float>(std::clamp(b.x1 + uniform(-reach, reach), -15.0, 15.0));
            b.y1 = static_cast<float>(std::clamp(b.y1 + uniform(-reach, reach), -10.0, 10.0));
            // Inactive shapes move too, so a shape that returns later is tested where the model
            // has it.
            o.SetPosition({static_cast<float>(b.x1), static_cast<float>(b.y1)});
        }
        // Loops over a copy, because erasing from the set being walked would invalidate the loop's
        // iterator.
        for (const auto& [i, j] : std::set(overlapping)) {
            if (!bodies[static_cast<std::size_t>(i)].active || !bodies[static_cast<std::size_t>(j)].active ||
                bodies[static_cast<std::size_t>(i)].fresh || bodies[static_cast<std::size_t>(j)].fresh) {
                overlapping.erase({i, j}); // a shape that left (or came back) starts over
            }
        }
    }
}

// ----- the cost of a long frame

TEST_F(Physics2DTest, ShapesSweptFarInOneFrameAreComparedWithTheShapesAlongTheirPathsOnly) {
    // A stalled frame at high game speed moves every shape far at once, diagonally across many cells.
    constexpr int Count = 400;
    engine.GetPhysics().SetCellSize(0.5f);
    std::vector<SceneObject*> movers;
    for (int i = 0; i < Count; ++i) {
        // All shapes later make the same move, so neighbours stay 3 units apart and never touch
        // each other, although their paths cover the same cells.
        movers.push_back(&Shape("m" + std::to_string(i), {3.0f * static_cast<float>(i), 0.0f}, 0.1f));
    }
    // Lies across the path of m0 only, never near where m0 starts or ends.
    Shape("still", {5.0f, 5.2f}, 0.15f);
    Step();
    // Also confirms that the still shape is out of reach at the start, so its contact must come
    // from the sweep.
    ASSERT_TRUE(TakeContacts().empty());
    for (int i = 0; i < Count; ++i) {
        // The path of m0 is the diagonal y = x, which passes (5, 5.2) at about 0.14, within the
        // reach of 0.25. The path of m1 stays about 2.26 away.
        movers[static_cast<std::size_t>(i)]->SetPosition({3.0f * static_cast<float>(i) + 10.0f, 10.0f});
    }
    Step();
    EXPECT_EQ(TakeContacts(), (std::vector<Contact>{{"m0", "still"}, {"still", "m0"}}));
    // Each path comes near a handful of others; comparing every pair would be Count * Count / 2.
    EXPECT_LT(engine.GetPhysics().PairTestCount(), static_cast<std::size_t>(8 * Count));

    // A shape swept across the whole world still finds what it passed.
    SceneObject& far = Shape("far", {-1.0e6f, 5.2f}, 0.1f);
    // Registers the shape at its starting point. Without this step it would be new when moved, and
    // would be tested only where it ends.
    Step();
    // Two million units are four million cells of 0.5 in a row, so this also covers a sweep far
    // longer than the others.
    far.SetPosition({1.0e6f, 5.2f});
    Step();
    const std::vector<Contact> got = TakeContacts();
    EXPECT_NE(std::find(got.begin(), got.end(), Contact{"far", "still"}), got.end());
}

} // namespace
} // namespace tarvelle::engine
