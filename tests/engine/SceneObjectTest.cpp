/*
 * Pins down the order in which an engine calls component hooks, and how objects are activated,
 * parented, found, placed, destroyed and carried across scene loads. Recorder components append
 * "label.Hook" entries to a journal shared by the whole test, and each check takes the entries
 * gathered since the previous one. Control passes to the engine through Step, which runs the
 * pending starts, then the updates, then the queued destruction and scene loads. Much of what is
 * checked is therefore whether a hook runs inside the call that causes it or waits for the end of
 * the frame.
 */
#include "LifecycleRecorder.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>

namespace tarvelle::engine {
namespace {

using testing::Journal;
using testing::LifecycleRecorder;

constexpr float Frame = 1.0f / 60.0f;

class SceneObjectTest : public ::testing::Test {
protected:
    Journal journal; // outlives the engine, whose shutdown still writes to it
    Engine engine;

    LifecycleRecorder& Add(SceneObject& object, const std::string& label) {
        return object.AddComponent<LifecycleRecorder>(journal, label);
    }
    // Returns the entries and leaves the journal empty, so an expectation covers only what
    // happened since the last call. A bare call throws away setup entries that a test does not
    // care about.
    Journal Take() { return std::exchange(journal, {}); }
};

TEST_F(SceneObjectTest, HooksRunInLifecycleOrder) {
    SceneObject& o = engine.CreateObject("o");
    Add(o, "a");
    // Awake and OnEnable run inside AddComponent when the object is active, while Start waits for
    // the next step.
    EXPECT_EQ(Take(), (Journal{"a.Awake", "a.OnEnable"}));

    engine.Step(Frame);
    EXPECT_EQ(Take(), (Journal{"a.Start", "a.Update"}));
    engine.Step(Frame);
    EXPECT_EQ(Take(), (Journal{"a.Update"}));

    engine.Destroy(o);
    EXPECT_TRUE(engine.Find("o") != nullptr) << "destruction waits for the end of the frame";
    EXPECT_TRUE(Take().empty());
    engine.Step(Frame);
    // The object still gets its update in the frame that destroys it, and is disabled before it is
    // destroyed.
    EXPECT_EQ(Take(), (Journal{"a.Update", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(engine.Find("o"), nullptr);
    engine.Step(Frame);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SceneObjectTest, InactiveObjectsWaitForActivationBeforeAwake) {
    SceneObject& o = engine.CreateObject("o");
    // Switched off before the component is added; otherwise Awake would already have run inside
    // Add.
    o.SetActive(false);
    auto& a = Add(o, "a");
    engine.Step(Frame);
    EXPECT_TRUE(Take().empty());

    o.SetActive(true);
    // The overdue Awake runs inside SetActive, without waiting for a step.
    EXPECT_EQ(Take(), (Journal{"a.Awake", "a.OnEnable"}));
    engine.Step(Frame);
    EXPECT_EQ(Take(), (Journal{"a.Start", "a.Update"}));

    o.SetActive(false);
    EXPECT_EQ(Take(), (Journal{"a.OnDisable"}));
    engine.Step(Frame);
    EXPECT_TRUE(Take().empty());
    o.SetActive(true);
    engine.Step(Frame);
    EXPECT_EQ(Take(), (Journal{"a.OnEnable", "a.Update"})) << "Start runs once only";

    a.SetEnabled(false);
    engine.Step(Frame);
    // The entry comes from SetEnabled itself; the step adds nothing, since a disabled component
    // gets no update.
    EXPECT_EQ(Take(), (Journal{"a.OnDisable"}));
    a.SetEnabled(true);
    EXPECT_EQ(Take(), (Journal{"a.OnEnable"}));
}

TEST_F(SceneObjectTest, ComponentDisabledBeforeFirstFrameStartsWhenEnabled) {
    SceneObject& o = engine.CreateObject("o");
    auto& a = Add(o, "a");
    a.SetEnabled(false);
    // Drops the Awake, OnEnable and OnDisable entries that adding and then disabling have left.
    Take();
    engine.Step(Frame);
    EXPECT_TRUE(Take().empty());
    a.SetEnabled(true);
    engine.Step(Frame);
    // Start was still owed, because the earlier frame passed over the disabled component.
    EXPECT_EQ(Take(), (Journal{"a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(SceneObjectTest, ActivityFollowsParents) {
    SceneObject& parent = engine.CreateObject("parent");
    SceneObject& child = engine.CreateObject("child", &parent);
    Add(child, "c");
    Take();
    parent.SetActive(false);
    // The child's own switch is untouched; it counts as inactive because a parent is.
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_EQ(Take(), (Journal{"c.OnDisable"}));
    // The parent is still off here, so this changes the child's own switch but not its effective
    // state, and no hook runs.
    child.SetActive(false);
    parent.SetActive(true);
    EXPECT_TRUE(Take().empty()) << "a child switched off itself stays off";
    child.SetActive(true);
    EXPECT_EQ(Take(), (Journal{"c.OnEnable"}));

    SceneObject& other = engine.CreateObject("other");
    other.SetActive(false);
    // Moving under an inactive parent disables the component just as switching the parent off
    // would.
    child.SetParent(&other);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_EQ(Take(), (Journal{"c.OnDisable"}));
}

TEST_F(SceneObjectTest, AssemblyDefersAwakeUntilReferencesAreSet) {
    // A template sets references between components after adding them, as an editor would.
    Engine::Template makePair = [this](Engine& e) -> SceneObject& {
        SceneObject& root = e.CreateObject("pair");
        SceneObject& child = e.CreateObject("half", &root);
        auto& first = Add(root, "first");
        auto& second = Add(child, "second");
        first.partner = &second;
        second.partner = &first;
        return root;
    };
    SceneObject& parent = engine.CreateObject("holder");
    parent.SetLocalPosition({5, 0, 0});
    SceneObject& made = engine.Instantiate(makePair, &parent);
    EXPECT_EQ(Take(), (Journal{"first.Awake", "first.OnEnable", "second.Awake", "second.OnEnable"}));
    auto* first = made.GetComponent<LifecycleRecorder>();
    ASSERT_NE(first, nullptr);
    // The recorder notes its partner's label during Awake. An early Awake would have found the
    // partner pointer not yet set.
    EXPECT_EQ(first->partnerSeenInAwake, "second");
    EXPECT_EQ(made.Parent(), &parent);
    // The root keeps its local position of zero, so under a holder at x = 5 it stands at x = 5 in
    // the world.
    EXPECT_FLOAT_EQ(made.Position().x, 5.0f);

    // Each instantiation is a fresh copy.
    engine.Instantiate(makePair);
    // Two recorders for each pair and two pairs make 4.
    EXPECT_EQ(engine.FindObjectsOfType<LifecycleRecorder>().size(), 4u);
}

TEST_F(SceneObjectTest, ObjectsMadeDuringUpdateStartOnTheNextFrame) {
    SceneObject& o = engine.CreateObject("spawner");
    auto& spawner = Add(o, "s");
    bool spawned = false;
    spawner.onUpdate = [&](LifecycleRecorder&) {
        // The callback runs on each update, so the flag limits it to one new object.
        if (!spawned) {
            spawned = true;
            Add(engine.CreateObject("late"), "late");
        }
    };
    engine.Step(Frame);
    // The new object wakes in the middle of the spawner's update but gets neither Start nor Update
    // in that frame.
    EXPECT_EQ(Take(),
              (Journal{"s.Awake", "s.OnEnable", "s.Start", "s.Update", "late.Awake", "late.OnEnable"}));
    engine.Step(Frame);
    // The late Start comes before the spawner's update, which shows that pending starts run ahead
    // of the updates.
    EXPECT_EQ(Take(), (Journal{"late.Start", "s.Update", "late.Update"}));
}

TEST_F(SceneObjectTest, DestroyingAParentDestroysItsChildrenAndHandlesSeeIt) {
    SceneObject& parent = engine.CreateObject("parent");
    SceneObject& child = engine.CreateObject("child", &parent);
    auto& c = Add(child, "c");
    // Handles may outlive what they point to and must be asked whether it still exists. The plain
    // references above dangle after the step that destroys the objects.
    Handle<SceneObject> parentHandle(&parent);
    Handle<SceneObject> childHandle(&child);
    Handle<LifecycleRecorder> componentHandle(&c);
    engine.Step(Frame);
    Take();

    engine.Destroy(parent);
    EXPECT_TRUE(childHandle.IsAlive()) << "alive until the end of the frame";
    engine.Step(Frame);
    // Destroying the parent reaches the child's component, although the child was never named.
    EXPECT_EQ(Take(), (Journal{"c.Update", "c.OnDisable", "c.OnDestroy"}));
    EXPECT_FALSE(parentHandle.IsAlive());
    EXPECT_FALSE(childHandle.IsAlive());
    EXPECT_FALSE(componentHandle.IsAlive());
    EXPECT_EQ(componentHandle.Get(), nullptr);

    // A slot reused by a new object does not revive an old handle.
    SceneObject& fresh = engine.CreateObject("fresh");
    EXPECT_FALSE(childHandle.IsAlive());
    EXPECT_TRUE(Handle<SceneObject>(&fresh).IsAlive());
    // A handle that was never set counts as not alive.
    EXPECT_FALSE(Handle<SceneObject>().IsAlive());
}

TEST_F(SceneObjectTest, DestroyingOneComponentKeepsTheObject) {
    SceneObject& o = engine.CreateObject("o");
    auto& a = Add(o, "a");
    Add(o, "b");
    engine.Step(Frame);
    Take();
    engine.Destroy(a);
    // A component is disabled inside the Destroy call and loses its update in the coming frame. An
    // object destroyed as a whole keeps running until the frame ends, as the first test shows.
    EXPECT_EQ(Take(), (Journal{"a.OnDisable"}));
    engine.Step(Frame);
    EXPECT_EQ(Take(), (Journal{"b.Update", "a.OnDestroy"}));
    EXPECT_EQ(o.Components().size(), 1u);
    engine.Step(Frame);
    EXPECT_EQ(Take(), (Journal{"b.Update"}));
}

TEST_F(SceneObjectTest, OnDestroyMayDestroyOthersInTheSameFrame) {
    SceneObject& first = engine.CreateObject("first");
    SceneObject& second = engine.CreateObject("second");
    // This callback runs while the engine is already working through its destruction queue, so the
    // queue must accept new entries during that work and be drained until it is empty.
    Add(first, "f").onDestroy = [&](LifecycleRecorder&) { engine.Destroy(second); };
    Add(second, "s");
    engine.Step(Frame);
    Take();
    engine.Destroy(first);
    engine.Step(Frame);
    // Both objects go in one step, the second after the first has finished.
    EXPECT_EQ(Take(),
              (Journal{"f.Update", "s.Update", "f.OnDisable", "f.OnDestroy", "s.OnDisable", "s.OnDestroy"}));
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

// Two empty types, so that a search by type can be seen to tell them apart.
class Marker : public Component {};
class OtherMarker : public Component {};

TEST_F(SceneObjectTest, FindsComponentsInObjectsAndChildren) {
    SceneObject& root = engine.CreateObject("root");
    SceneObject& a = engine.CreateObject("a", &root);
    SceneObject& b = engine.CreateObject("b", &a);
    SceneObject& hidden = engine.CreateObject("hidden", &root);
    hidden.SetActive(false);
    auto& inB = b.AddComponent<Marker>();
    auto& inHidden = hidden.AddComponent<Marker>();
    auto& other = root.AddComponent<OtherMarker>();

    EXPECT_EQ(root.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(root.GetComponent<OtherMarker>(), &other);
    // The match lies two levels down, so the search covers the whole subtree and not just direct
    // children.
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &inB);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>().size(), 1u);
    // Passing true includes inactive objects. The order is depth first: the branch through "a"
    // comes before its sibling "hidden".
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(true), (std::vector<Marker*>{&inB, &inHidden}));
    // The object searched from is itself inactive, and is left out too unless inactive ones are
    // asked for.
    EXPECT_EQ(hidden.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(hidden.GetComponentInChildren<Marker>(true), &inHidden);
    EXPECT_EQ(b.GetComponentInParent<OtherMarker>(), &other);
    EXPECT_EQ(root.FindChild("a"), &a);
    EXPECT_EQ(root.FindChild("b"), nullptr) << "only direct children";
    EXPECT_EQ(engine.FindObjectOfType<Marker>(), &inB);
    EXPECT_EQ(engine.FindObjectOfType<Marker>(true), &inB);
    EXPECT_EQ(engine.FindObjectsOfType<Marker>(true).size(), 2u);
    // Lookup by name passes over inactive objects.
    EXPECT_EQ(engine.Find("hidden"), nullptr);
}

TEST_F(SceneObjectTest, TransformsComposeThroughParents) {
    SceneObject& parent = engine.CreateObject("parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalRotation(90);
    parent.SetLocalScale({2, 2, 1});
    SceneObject& child = engine.CreateObject("child", &parent);
    child.SetLocalPosition({1, 0, 0});
    // Scale applies first, then rotation, then translation: (1, 0, 0) doubles to (2, 0, 0), turns
    // by 90 degrees to (0, 2, 0) and moves to (10, 2, 0).
    const Vector3 p = child.Position();
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(child.LossyScale().x, 2.0f);

    // This sets the world position, which has to be converted into the parent's space. Here that
    // amounts to a local position of (0, 5, 0), because doubling and turning it gives (-10, 0, 0),
    // which cancels the parent's offset.
    child.SetPosition({0, 0, 0});
    EXPECT_NEAR(child.Position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(child.Position().y, 0.0f, 1e-5f);

    // Re-parenting keeps the world placement unless told otherwise.
    child.SetPosition({3, 4, 0});
    child.SetParent(nullptr);
    EXPECT_NEAR(child.Position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(child.Position().y, 4.0f, 1e-5f);
    // The factor of 2 came from the parent, so detaching must move it into the child's own scale.
    EXPECT_NEAR(child.LossyScale().x, 2.0f, 1e-5f);
    // An object as its own parent would make a cycle, and walks up the hierarchy would not end.
    EXPECT_THROW(parent.SetParent(&parent), std::logic_error);
}

TEST_F(SceneObjectTest, LayersAreNamedAndBounded) {
    engine.SetLayerName(8, "Units");
    SceneObject& o = engine.CreateObject("o");
    o.SetLayer(engine.NameToLayer("Units"));
    EXPECT_EQ(o.Layer(), 8);
    EXPECT_EQ(engine.LayerToName(8), "Units");
    EXPECT_EQ(engine.NameToLayer("Default"), 0);
    // An unknown name gives -1, so callers must check before passing the result to SetLayer.
    EXPECT_EQ(engine.NameToLayer("Nope"), -1);
    // Index 32 is already out of range; the call throws and does not clamp.
    EXPECT_THROW(o.SetLayer(32), std::out_of_range);
}

TEST_F(SceneObjectTest, SceneLoadsReplaceObjectsButKeepSurvivors) {
    int builds = 0;
    // Scenes are numbered in the order of registration, so this one is 0 and "Game" is 1.
    engine.RegisterScene("Preload", [&](Engine& e) {
        ++builds;
        Add(e.CreateObject("preload-object"), "p");
    });
    engine.RegisterScene("Game", [&](Engine& e) {
        ++builds;
        SceneObject& keeper = e.CreateObject("keeper");
        Add(keeper, "k");
        e.DontDestroyOnLoad(keeper);
        Add(e.CreateObject("level"), "l");
    });
    // Builds the scene inside the call, unlike LoadScene below, so the name can be checked without
    // a step.
    engine.LoadSceneNow(0);
    EXPECT_EQ(engine.ActiveSceneName(), "Preload");
    engine.Step(Frame);
    Take();

    engine.LoadScene("Game");
    EXPECT_EQ(engine.ActiveSceneIndex(), 0) << "a load waits for the end of the frame";
    engine.Step(Frame);
    // The old scene is torn down completely before the new one is built. The new components are
    // awake but not started, as the load comes after the updates of that frame.
    EXPECT_EQ(Take(), (Journal{"p.Update", "p.OnDisable", "p.OnDestroy", "k.Awake", "k.OnEnable", "l.Awake",
                               "l.OnEnable"}));
    EXPECT_EQ(engine.ActiveSceneIndex(), 1);

    // Loads the active scene once more: its level is replaced, but the keeper from the first load
    // survives and a second one is built beside it.
    engine.LoadScene(1);
    engine.Step(Frame);
    Journal j = Take();
    EXPECT_NE(std::find(j.begin(), j.end(), "l.OnDestroy"), j.end());
    EXPECT_EQ(std::find(j.begin(), j.end(), "k.OnDestroy"), j.end()) << "the survivor stays";
    EXPECT_EQ(engine.FindObjectsOfType<LifecycleRecorder>().size(), 3u)
        << "old keeper, new keeper, new level";
    // Preload was built once and Game twice; registering a scene builds nothing.
    EXPECT_EQ(builds, 3);

    // A bad name or index throws at the call itself, not at the end of the frame when the load
    // would run.
    EXPECT_THROW(engine.LoadScene("Missing"), std::invalid_argument);
    EXPECT_THROW(engine.LoadScene(7), std::out_of_range);
}

TEST_F(SceneObjectTest, ApplicationEventsReachLiveComponents) {
    struct Listener : Component {
        int focusLost = 0;
        int paused = 0;
        int quit = 0;
        // Counts only the loss of focus, and the hook below only the start of a pause.
        void OnApplicationFocus(bool hasFocus) override { focusLost += hasFocus ? 0 : 1; }
        void OnApplicationPause(bool p) override { paused += p ? 1 : 0; }
        void OnApplicationQuit() override { ++quit; }
    };
    // A separate engine on the heap, so that the test can shut it down halfway and look at the
    // effects.
    auto engineHere = std::make_unique<Engine>();
    SceneObject& on = engineHere->CreateObject("on");
    SceneObject& off = engineHere->CreateObject("off");
    auto& live = on.AddComponent<Listener>();
    auto& sleeping = off.AddComponent<Listener>();
    off.SetActive(false);
    engineHere->NotifyFocus(false);
    engineHere->NotifyPause(true);
    EXPECT_EQ(live.focusLost, 1);
    EXPECT_EQ(live.paused, 1);
    EXPECT_EQ(sleeping.focusLost + sleeping.paused, 0);
    int quits = 0;
    // The count lives outside the engine, because the components are gone by the time it is read.
    struct QuitCounter : Component {
        int* count = nullptr;
        void OnApplicationQuit() override { ++*count; }
    };
    on.AddComponent<QuitCounter>().count = &quits;
    // Destroying the engine is what sends the quit event here.
    engineHere.reset();
    EXPECT_EQ(quits, 1);
}

} // namespace
} // namespace tarvelle::engine
