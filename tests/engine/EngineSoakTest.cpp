// Thousands of random changes to a live scene, many of them made from inside hooks, routines and
// contacts, with the engine's bookkeeping checked after every frame.
#include "engine/Engine.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tarvelle::engine {
namespace {

struct World;

// A component that changes the scene while the engine walks it.
class Meddler : public Component {
public:
    explicit Meddler(World& world) : _world(world) {}

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(CircleCollider2D& other) override;

private:
    // The engine that owns the components is itself a member of World, so this reference holds for
    // a component's whole life.
    World& _world;
};

struct World {
    // Declared first and therefore destroyed last: by the time the engine tears down its
    // components, the dice and the lists are already gone, so teardown hooks must not use them.
    Engine engine;
    Random dice{0};
    std::vector<Handle<SceneObject>> objects;
    std::vector<Handle<SceneObject>> destroyedThisFrame;
    int contacts = 0;

    // The scene callbacks and the components keep the address of this World, so it must not be
    // copied or moved. The scenes are registered before the first one is loaded.
    explicit World(std::uint64_t seed) : dice(seed) {
        engine.RegisterScene("first", [this](Engine&) { Populate(4); });
        engine.RegisterScene("second", [this](Engine&) { Populate(6); });
        engine.LoadSceneNow(0);
    }

    bool Chance(float p) { return dice.Value() < p; }

    // Dead handles are dropped before the draw, so the index is taken over live objects only. The
    // upper end of Range has to be exclusive: three objects need 0, 1 or 2. With nothing left the
    // result is null, which callers have to expect.
    SceneObject* AnyObject() {
        std::erase_if(objects, [](const Handle<SceneObject>& h) { return !h.IsAlive(); });
        if (objects.empty()) {
            return nullptr;
        }
        return objects[static_cast<std::size_t>(dice.Range(0, static_cast<int>(objects.size())))].Get();
    }

    Component* AnyComponent() {
        SceneObject* o = AnyObject();
        if (o == nullptr || o->Components().empty()) {
            return nullptr;
        }
        const auto& list = o->Components();
        return list[static_cast<std::size_t>(dice.Range(0, static_cast<int>(list.size())))].get();
    }

    // Deactivating comes before the components are added, so about a fifth of the objects receive
    // theirs while inactive. The handle is recorded last, once the object is complete.
    SceneObject& Make(SceneObject* parent) {
        SceneObject& o = engine.CreateObject("o", parent);
        o.SetPosition({dice.Range(-5.0f, 5.0f), dice.Range(-5.0f, 5.0f), 0.0f});
        if (Chance(0.2f)) {
            o.SetActive(false);
        }
        if (Chance(0.6f)) {
            o.AddComponent<CircleCollider2D>().radius = dice.Range(0.05f, 0.6f);
        }
        if (Chance(0.7f)) {
            o.AddComponent<Meddler>(*this);
        }
        objects.emplace_back(&o);
        return o;
    }

    void Populate(int count) {
        for (int i = 0; i < count; ++i) {
            // A null from AnyObject, as for the first object of an empty world, simply makes a
            // root.
            Make(Chance(0.4f) ? AnyObject() : nullptr);
        }
    }

    // The handle is taken after the call, which relies on the object lasting until the frame ends.
    // If Destroy freed it at once, o would dangle here.
    void Destroy(SceneObject& o) {
        engine.Destroy(o);
        destroyedThisFrame.emplace_back(&o);
    }

    // One random change from outside the frame.
    void Change() {
        // One roll picks the change by bands: 0.55 passes the first three limits and toggles the
        // object, a band 15% wide. With no object to work on, whatever the roll, a new one is
        // made, so the later branches may use o freely.
        const float roll = dice.Value();
        SceneObject* o = AnyObject();
        if (roll < 0.25f || o == nullptr) {
            Make(Chance(0.3f) ? o : nullptr);
        } else if (roll < 0.35f) {
            engine.Instantiate(
                [this](Engine&) -> SceneObject& {
                    SceneObject& root = Make(nullptr);
                    Make(&root);
                    return root;
                },
                Chance(0.5f) ? o : nullptr);
        } else if (roll < 0.5f) {
            Destroy(*o);
        } else if (roll < 0.65f) {
            o->SetActive(!o->ActiveSelf());
        } else if (roll < 0.75f) {
            try {
                // The new parent may be the object itself or one of its descendants. Only the
                // logic_error for that is swallowed, and other errors still fail the test.
                o->SetParent(Chance(0.3f) ? nullptr : AnyObject(), Chance(0.5f));
            } catch (const std::logic_error&) {
                // made it its own ancestor: refused, nothing changed
            }
        } else if (roll < 0.85f) {
            // The component is drawn afresh and usually sits on a different object than o.
            if (Component* c = AnyComponent()) {
                if (Chance(0.2f)) {
                    engine.Destroy(*c);
                } else {
                    c->SetEnabled(!c->Enabled());
                }
            }
        } else if (roll < 0.97f) {
            o->SetPosition({dice.Range(-5.0f, 5.0f), dice.Range(-5.0f, 5.0f), 0.0f});
        } else if (roll < 0.99f) {
            engine.DontDestroyOnLoad(*o);
        } else {
            engine.LoadScene(Chance(0.5f) ? "first" : "second");
        }
    }
};

void Meddler::Start() {
    if (_world.Chance(0.3f)) {
        // The routine repeats and may switch off the very object it runs on.
        Every(_world.dice.Range(0.05f, 0.5f), [this] {
            if (SceneObject* o = _world.AnyObject(); o != nullptr && _world.Chance(0.3f)) {
                o->SetActive(!o->ActiveSelf());
            }
        });
    }
}

// The second and third rolls happen only when the earlier ones fail, so a child is made in 0.98 ×
// 0.02, about 2%, of the updates. The destroyed object may be this component's own, so nothing is
// touched after the call.
void Meddler::Update() {
    if (_world.Chance(0.02f)) {
        if (SceneObject* o = _world.AnyObject()) {
            _world.Destroy(*o);
        }
    } else if (_world.Chance(0.02f)) {
        _world.Make(&Object());
    } else if (_world.Chance(0.02f)) {
        Object().SetActive(false);
    }
}

void Meddler::OnTriggerEnter2D(CircleCollider2D& other) {
    ++_world.contacts;
    if (_world.Chance(0.1f)) {
        other.Object().SetActive(false);
    } else if (_world.Chance(0.05f)) {
        _world.Destroy(other.Object());
    }
}

TEST(EngineSoakTest, RandomChangesFromEverywhereKeepTheBookkeepingSound) {
    // Fixed seeds make a failure repeatable, and the trace names the seed that caused it.
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        World world(seed);
        for (int frame = 0; frame < 400; ++frame) {
            for (int i = 0; i < 6; ++i) {
                // Destructions from these changes and from hooks inside the step land in the same
                // list, so both kinds must be complete when the step returns.
                world.Change();
            }
            world.engine.Step(1.0f / 30.0f);
            world.engine.ValidateInvariants();
            for (const auto& h : world.destroyedThisFrame) {
                ASSERT_FALSE(h.IsAlive()) << "an object destroyed during frame " << frame << " outlived it";
            }
            world.destroyedThisFrame.clear();
        }
        EXPECT_GT(world.contacts, 0) << "the run should exercise the contacts too";
        EXPECT_GT(world.engine.ObjectCount(), 0u);
    }
}

} // namespace
} // namespace tarvelle::engine
