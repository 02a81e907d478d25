/*
 * Runs the scene: it owns the objects, calls the components' hooks frame by frame, and frees what
 * was destroyed. Components made in an assembly get Awake and OnEnable when the outermost one
 * closes, and Start in the next start phase. Step goes through time, physics, Start, Update,
 * LateUpdate, routines, destruction and scene loading, in that order. Destroy and LoadScene put
 * the freeing and the loading off to the end of the frame, so hooks do not pull objects from under
 * a running loop. Destroyed components leave null holes in the update list, which are closed up
 * after destruction.
 */
#include "engine/Engine.h"

#include "engine/Files.h"
#include "engine/Log.h"

#include <algorithm>
#include <stdexcept>

namespace tarvelle::engine {

namespace {

thread_local Engine* t_current = nullptr;
thread_local std::vector<Engine*> t_live; // engines alive on this thread, oldest first

// Hooks that destroy objects which destroy objects... end here instead of hanging the frame.
constexpr int MaxDestructionRounds = 64;

void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (SceneObject* child : root.Children()) {
        CollectSubtree(*child, out);
    }
}

} // namespace

// ----- construction and the current engine

Engine::Engine(EngineConfig config)
    : _dataFolder(std::move(config.dataFolder)), _random(config.seed), _screen(config.screen),
      _platform(std::make_unique<Platform>()), _validateEachFrame(config.validateEachFrame) {
    _settings = _dataFolder.empty() ? std::make_unique<Settings>()
                                    : std::make_unique<Settings>(_dataFolder / Settings::FileName);
    _resources = Resources(config.assetsRoot.empty() ? Resources::FindPackagedRoot() : config.assetsRoot,
                           config.assetsOverlay);
    _layerNames[0] = "Default";
    t_live.push_back(this);
    t_current = this;
}

Engine::~Engine() {
    // A destructor may run while an error is already on its way out; one more would end the program.
    try {
        Shutdown();
    } catch (const std::exception& e) {
        Log::Error(std::string("Shutting the engine down failed: ") + e.what());
    } catch (...) {
        Log::Error("Shutting the engine down failed.");
    }
    std::erase(t_live, this);
    if (t_current == this) {
        // The youngest engine still alive takes over: with A, B and C alive, the end of a current
        // C makes B current.
        t_current = t_live.empty() ? nullptr : t_live.back();
    }
}

Engine& Engine::Current() {
    if (t_current == nullptr) {
        throw std::logic_error("No engine runs on this thread; create an Engine before using scene objects.");
    }
    return *t_current;
}

Engine* Engine::CurrentOrNull() {
    return t_current;
}

void Engine::MakeCurrent() {
    t_current = this;
}

void Engine::SetPlatform(std::unique_ptr<Platform> platform) {
    _platform = platform ? std::move(platform) : std::make_unique<Platform>();
}

// ----- objects

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    // Taken before the move: the object lives on the heap, so the reference stays good while the
    // list grows or shifts.
    SceneObject& ref = *object;
    ref._id = _registry.Register(&ref);
    ref._registry = &_registry;
    _objects.push_back(std::move(object));
    if (parent != nullptr) {
        ref.SetParent(parent, false);
    }
    return ref;
}

void Engine::Destroy(SceneObject& object) {
    RequireNotVisiting("Destroying an object");
    if (object._destroyRequested) {
        return;
    }
    // Marks the root alone and queues it once, since a second call returns above; DestroyNow marks
    // the descendants when the queue is worked through.
    object._destroyRequested = true;
    _destroyQueue.push_back(&object);
    // The object takes part in the rest of the frame, but nothing it timed fires any more.
    std::vector<SceneObject*> subtree;
    CollectSubtree(object, subtree);
    for (SceneObject* o : subtree) {
        for (const auto& c : o->_components) {
            _routines.StopAllOf(*c);
        }
    }
}

void Engine::Destroy(Component& component) {
    RequireNotVisiting("Destroying a component");
    if (component._destroyRequested) {
        return;
    }
    // Disabled at once so it takes no further part in the frame; freed at its end.
    Disable(component);
    component._destroyRequested = true;
    _componentDestroyQueue.push_back(&component);
}

void Engine::DontDestroyOnLoad(SceneObject& object) {
    // Only roots are looked at when a scene is replaced, so a child must leave its parent or it
    // would go with it.
    if (object.Parent() != nullptr) {
        object.SetParent(nullptr, true);
    }
    object._surviveSceneLoad = true;
}

SceneObject* Engine::Find(std::string_view name) const {
    for (const auto& object : _objects) {
        // An object with a pending Destroy is still found, because just dying and inactive ones
        // are passed over; of several with one name, the earliest in the list wins.
        if (object->name == name && !object->_dying && object->ActiveInHierarchy()) {
            return object.get();
        }
    }
    return nullptr;
}

SceneObject& Engine::Instantiate(const Template& objectTemplate, SceneObject* parent) {
    Assembly assembly(*this);
    SceneObject& root = objectTemplate(*this);
    if (parent != nullptr) {
        // Parented before the assembly closes, so Awake already sees the object under its parent.
        root.SetParent(parent, false);
    }
    assembly.Close();
    return root;
}

Engine::Assembly::Assembly(Engine& engine) : _engine(engine) {
    // Assemblies nest: with two open the depth goes 1, 2, 1, 0, and just the last step wakes the
    // pending components.
    ++_engine._assemblyDepth;
}

void Engine::Assembly::Close() {
    if (_closed) {
        return;
    }
    // Set before the flush: if an Awake throws, the destructor then neither lowers the depth a
    // second time nor flushes again.
    _closed = true;
    if (--_engine._assemblyDepth == 0) {
        _engine.FlushAssembly();
    }
}

Engine::Assembly::~Assembly() {
    if (_closed) {
        return;
    }
    try {
        Close();
    } catch (const std::exception& e) {
        Log::Error(std::string("Creating the assembled components failed: ") + e.what());
    }
}

void Engine::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer > 31) {
        throw std::out_of_range("Layer " + std::to_string(layer) + " is outside 0..31.");
    }
    _layerNames[static_cast<std::size_t>(layer)] = std::move(name);
}

int Engine::NameToLayer(std::string_view name) const {
    for (std::size_t i = 0; i < _layerNames.size(); ++i) {
        // Unnamed layers are skipped, so looking up an empty name gives -1 and not the first
        // unnamed layer.
        if (!_layerNames[i].empty() && _layerNames[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const std::string& Engine::LayerToName(int layer) const {
    static const std::string none;
    return layer >= 0 && layer < 32 ? _layerNames[static_cast<std::size_t>(layer)] : none;
}

// ----- component lifecycle

void Engine::Register(Component& component) {
    component._id = _registry.Register(&component);
    component._registry = &_registry;
    // The index is the size before the push: with 5 entries the newcomer sits at 5.
    // DestroyComponentNow relies on it to clear the right slot.
    component._engineIndex = _components.size();
    _components.push_back(&component);
}

void Engine::Awaken(Component& component) {
    if (component._awoken || component._destroyRequested) {
        return;
    }
    // Set before the hook, so an Awaken that Awake triggers again returns at once.
    component._awoken = true;
    component.Awake();
    // Checked after Awake, which may itself have disabled or destroyed the component or
    // deactivated its object.
    if (component._enabled && !component._destroyRequested && component._object->ActiveInHierarchy()) {
        Enable(component);
    }
}

void Engine::Enable(Component& component) {
    if (component._enabledCalled || component._destroyRequested) {
        return;
    }
    component._enabledCalled = true;
    // Queued before OnEnable runs, and just once: a component switched off and on again before its
    // first Start keeps its old queue entry.
    if (!component._started && !component._queuedForStart) {
        component._queuedForStart = true;
        _startQueue.push_back(&component);
    }
    component.OnEnable();
}

void Engine::Disable(Component& component) {
    if (!component._enabledCalled) {
        return;
    }
    // Cleared before the hook so OnDisable does not run twice. An entry in the start queue is left
    // in place; RunStartPhase drops it if the component is still disabled by then.
    component._enabledCalled = false;
    _routines.StopAllOf(component);
    component.OnDisable();
}

void Engine::FlushAssembly() {
    // Awake may open assemblies of its own; each flush takes what is pending at that moment.
    while (!_pendingAwake.empty()) {
        std::vector<Component*> pending;
        // Awake may append to the pending list, so the loop runs over a list of its own.
        // Components on inactive objects leave the list here unwoken.
        pending.swap(_pendingAwake);
        for (Component* c : pending) {
            if (!c->_awoken && !c->_destroyRequested && c->_object->ActiveInHierarchy()) {
                Awaken(*c);
            }
        }
    }
}

template <typename Hook> void Engine::ForEachLiveComponent(Hook hook) {
    // The count is fixed first, so components a hook creates are left to later passes. Indexing,
    // unlike iterators, survives the list growing, and null entries are the holes of destroyed
    // components.
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        if (c != nullptr && c->_enabledCalled && !c->_destroyRequested) {
            hook(*c);
        }
    }
}

// ----- the frame

void Engine::Step(float realSeconds) {
    RequireOutsideFrame("Step");
    MakeCurrent();
    // An error that escapes a hook ends the frame too, so the caller can still shut down.
    struct FrameScope {
        bool& inFrame;
        explicit FrameScope(bool& flag) : inFrame(flag) { inFrame = true; }
        ~FrameScope() { inFrame = false; }
        FrameScope(const FrameScope&) = delete;
        FrameScope& operator=(const FrameScope&) = delete;
    };
    {
        // Spans scene loading too, so LoadSceneNow and Shutdown throw when a hook calls them in
        // here.
        const FrameScope frame(_inFrame);
        _time.Advance(realSeconds);
        _physics.Step();
        RunStartPhase();
        ForEachLiveComponent([](Component& c) {
            // A component enabled during this frame's Start or Update calls is live but not
            // started; it waits for the next frame's start phase.
            if (c._started) {
                c.Update();
            }
        });
        ForEachLiveComponent([](Component& c) {
            if (c._started) {
                c.LateUpdate();
            }
        });
        _routines.Run(_time.GameTime(), _time.FrameCount());
        ProcessDestruction();
        ProcessSceneLoad();
    }
    if (_validateEachFrame) {
        // Comes after destruction, since holes in the update list are normal in mid-frame and
        // would count as broken.
        ValidateInvariants();
    }
    SaveSettings(/*now=*/false);
    if (_renderer != nullptr) {
        _renderer->Render(*this);
    }
    _input.EndFrame();
}

void Engine::RunStartPhase() {
    _startScratch.clear();
    // Components enabled by a Start hook land in the emptied queue and wait for the next frame.
    // Swapping the two vectors reuses their memory, and the clear before it drops what a throwing
    // Start left behind.
    _startScratch.swap(_startQueue);
    for (Component* c : _startScratch) {
        c->_queuedForStart = false;
        if (!c->_started && c->_enabledCalled && !c->_destroyRequested) {
            c->_started = true;
            c->Start();
        }
    }
    _startScratch.clear();
}

void Engine::ProcessDestruction() {
    // Components that hooks queue during a round go to the next one, so the loop repeats until
    // both queues are empty or the cap is reached.
    for (int round = 0; round < MaxDestructionRounds; ++round) {
        if (_destroyQueue.empty() && _componentDestroyQueue.empty()) {
            break;
        }
        std::vector<Component*> components;
        components.swap(_componentDestroyQueue);
        for (Component* c : components) {
            // A component whose object is dying was handled with it; its memory lasts until
            // FreeDying, so reading it here is still valid.
            if (!c->_object->_dying) {
                DestroyComponentNow(*c);
            }
        }
        // OnDestroy hooks may queue more objects; they are taken in the same pass.
        for (std::size_t i = 0; i < _destroyQueue.size(); ++i) {
            SceneObject* object = _destroyQueue[i];
            if (!object->_dying) {
                DestroyNow(*object);
            }
        }
        _destroyQueue.clear();
        if (round == MaxDestructionRounds - 1 && !_componentDestroyQueue.empty()) {
            Log::Error(
                "Destruction went on for too many rounds in one frame; the rest waits for the next frame.");
        }
    }
    FreeDying();
    if (_componentsHaveHoles) {
        std::erase(_components, nullptr);
        // Closing the holes shifts entries, so every index is rewritten: in the list A, null, C
        // the component C moves from 2 to 1.
        for (std::size_t i = 0; i < _components.size(); ++i) {
            _components[i]->_engineIndex = i;
        }
        _componentsHaveHoles = false;
    }
}

void Engine::DestroyComponentNow(Component& component) {
    if (component._awoken) {
        // Cleared first, so OnDestroy runs at most once, and not at all for a component that never
        // woke.
        component._awoken = false;
        component.OnDestroy();
    }
    _routines.StopAllOf(component);
    std::erase(_startQueue, &component);
    std::erase(_pendingAwake, &component);
    _registry.Unregister(component._id);
    // A null instead of an erase keeps the other stored indices right until the holes are closed.
    _components[component._engineIndex] = nullptr;
    _componentsHaveHoles = true;
    auto& owned = component._object->_components;
    // Frees the component, so nothing may touch the reference after this line.
    std::erase_if(owned, [&](const std::unique_ptr<Component>& p) { return p.get() == &component; });
}

void Engine::DestroyNow(SceneObject& root) {
    std::vector<SceneObject*> subtree;
    CollectSubtree(root, subtree);
    for (SceneObject* o : subtree) {
        // The whole subtree is disabled before the first OnDestroy, so each of those hooks finds
        // its relatives disabled but still in memory.
        o->_destroyRequested = true;
        for (std::size_t i = 0; i < o->_components.size(); ++i) {
            Disable(*o->_components[i]);
        }
    }
    for (SceneObject* o : subtree) {
        for (std::size_t i = 0; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            c._destroyRequested = true;
            if (c._awoken) {
                c._awoken = false;
                c.OnDestroy();
            }
        }
    }
    if (SceneObject* parent = root.Parent()) {
        // Just the root is unlinked; the links inside the subtree go when its objects are freed
        // together.
        std::erase(parent->_children, &root);
        root._parent = nullptr;
    }
    // Handles die now; the memory is freed once the whole destruction step is over.
    for (SceneObject* o : subtree) {
        o->_dying = true;
        for (auto& c : o->_components) {
            _routines.StopAllOf(*c);
            _registry.Unregister(c->_id);
            _components[c->_engineIndex] = nullptr;
        }
        _registry.Unregister(o->_id);
    }
    _componentsHaveHoles = true;
    _haveDying = true;
}

void Engine::FreeDying() {
    if (!_haveDying) {
        return;
    }
    _haveDying = false;
    // Reads through the component to its object, so the queues are purged first and the objects,
    // which own the components, are freed last.
    auto ofDying = [](const Component* c) { return c->_object->_dying; };
    std::erase_if(_componentDestroyQueue, ofDying);
    std::erase_if(_startQueue, ofDying);
    std::erase_if(_pendingAwake, ofDying);
    std::erase_if(_destroyQueue, [](const SceneObject* o) { return o->_dying; });
    std::erase_if(_objects, [](const std::unique_ptr<SceneObject>& o) { return o->_dying; });
}

void Engine::DestroyRootsNow(bool keepSurvivors) {
    std::vector<SceneObject*> roots;
    for (const auto& object : _objects) {
        if (object->Parent() == nullptr && !(keepSurvivors && object->_surviveSceneLoad)) {
            roots.push_back(object.get());
        }
    }
    // All are marked first, so no hook of one sees another as still wanted.
    for (SceneObject* object : roots) {
        object->_destroyRequested = true;
    }
    for (SceneObject* object : roots) {
        // A hook may have moved this root below another one that has gone since; it must not be
        // destroyed twice.
        if (!object->_dying) {
            DestroyNow(*object);
        }
    }
    ProcessDestruction();
}

void Engine::ValidateInvariants() const {
    auto fail = [](const std::string& what) {
        throw std::logic_error("Engine bookkeeping is broken: " + what);
    };
    std::size_t componentCount = 0;
    std::size_t shapes = 0;
    std::size_t withParent = 0;
    std::size_t childEntries = 0;
    // Each child entry marks its object with this pass's number, so an object listed twice is found
    // without a search per object: this runs every frame of a debug build, over thousands of objects.
    const std::uint64_t pass = ++_validationPass;
    for (const auto& owned : _objects) {
        const SceneObject& o = *owned;
        const auto name = [&o] { return "'" + o.name + "'"; };
        if (o._dying) {
            fail(name() + " is still listed after its destruction");
        }
        if (_registry.Resolve(o._id) != &o) {
            fail("the handle slot of " + name() + " does not lead back to it");
        }
        if (o._parent != nullptr) {
            ++withParent;
            if (_registry.Resolve(o._parent->_id) != o._parent) {
                fail("the parent of " + name() + " is not alive");
            }
        }
        for (const SceneObject* child : o._children) {
            if (child->_parent != &o) {
                fail("a child of " + name() + " names another parent");
            }
            if (child->_validationPass == pass) {
                fail("'" + child->name + "' is not listed once among its parent's children");
            }
            child->_validationPass = pass;
            ++childEntries;
        }
        // An object is active when it and its whole chain are; the parent's stored value is
        // enough, as each parent is checked the same way.
        const bool active = o._activeSelf && (o._parent == nullptr || o._parent->_activeInHierarchy);
        if (active != o._activeInHierarchy) {
            fail("the activity of " + name() + " does not follow its parents");
        }
        for (const auto& c : o._components) {
            ++componentCount;
            if (c->_object != &o) {
                fail("a component of " + name() + " names another object");
            }
            if (_registry.Resolve(c->_id) != c.get()) {
                fail("the handle slot of a component of " + name() + " does not lead back to it");
            }
            if (c->_engineIndex >= _components.size() || _components[c->_engineIndex] != c.get()) {
                fail("a component of " + name() + " is not in the update list where it says");
            }
            if (c->_enabledCalled &&
                (!c->_awoken || !c->_enabled || !o._activeInHierarchy || c->_destroyRequested)) {
                fail("a component of " + name() + " counts as enabled though it cannot be");
            }
            if (c->_enabledCalled && dynamic_cast<const CircleCollider2D*>(c.get()) != nullptr) {
                ++shapes;
            }
        }
    }
    // Each child entry names its parent and none is there twice (checked above); with as many entries
    // as objects that have a parent, every object is listed exactly once among its parent's children.
    if (childEntries != withParent) {
        // Searches for the culprit, which costs a scan per object and so is left to the case where
        // the counts differ.
        for (const auto& other : _objects) {
            const SceneObject& o = *other;
            if (o._parent != nullptr &&
                std::count(o._parent->_children.begin(), o._parent->_children.end(), &o) != 1) {
                fail("'" + o.name + "' is not listed once among its parent's children");
            }
        }
    }
    if (std::count(_components.begin(), _components.end(), nullptr) != 0 ||
        _components.size() != componentCount) {
        fail("the update list holds " + std::to_string(_components.size()) + " entries for " +
             std::to_string(componentCount) + " components");
    }
    // Each object and each component has one live handle: 10 objects with 25 components need 35
    // slots.
    if (_registry.LiveCount() != _objects.size() + componentCount) {
        fail("the handle table holds " + std::to_string(_registry.LiveCount()) + " live slots for " +
             std::to_string(_objects.size() + componentCount) + " objects and components");
    }
    if (_physics.ColliderCount() != shapes) {
        fail("the contact world holds " + std::to_string(_physics.ColliderCount()) + " shapes for " +
             std::to_string(shapes) + " enabled colliders");
    }
}

void Engine::RequireOutsideFrame(const char* operation) const {
    if (_inFrame) {
        throw std::logic_error(
            std::string(operation) +
            " was called inside a frame. Use LoadScene, which loads at the end of the frame.");
    }
}

// ----- scenes

void Engine::RegisterScene(std::string name, std::function<void(Engine&)> build) {
    // The position in this list is the build index; with equal names, LoadScene by name finds the
    // first.
    _scenes.push_back({std::move(name), std::move(build)});
}

void Engine::LoadScene(std::string_view name) {
    for (std::size_t i = 0; i < _scenes.size(); ++i) {
        if (_scenes[i].name == name) {
            // Just a request; a later LoadScene before the load replaces it.
            _pendingScene = static_cast<int>(i);
            return;
        }
    }
    throw std::invalid_argument("No scene is named '" + std::string(name) +
                                "'; register it with RegisterScene first.");
}

void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        throw std::out_of_range("No scene has build index " + std::to_string(buildIndex) + "; " +
                                std::to_string(SceneCount()) + " scenes are registered.");
    }
    _pendingScene = buildIndex;
}

void Engine::LoadSceneNow(int buildIndex) {
    RequireOutsideFrame("LoadSceneNow");
    LoadScene(buildIndex);
    ProcessSceneLoad();
}

const std::string& Engine::ActiveSceneName() const {
    static const std::string none;
    return _activeScene >= 0 ? _scenes[static_cast<std::size_t>(_activeScene)].name : none;
}

void Engine::ProcessSceneLoad() {
    if (!_pendingScene) {
        return;
    }
    const int index = *_pendingScene;
    // Cleared before the build, so a LoadScene from the new scene's Awake is kept for the next
    // time this method runs.
    _pendingScene.reset();
    DestroyRootsNow(/*keepSurvivors=*/true);
    // Changed after the old scene is gone, so its OnDestroy hooks still read the old name from
    // ActiveSceneName.
    _activeScene = index;
    Assembly assembly(*this);
    _scenes[static_cast<std::size_t>(index)].build(*this);
    // Wakes the components once the whole scene is built, so an Awake can find objects built later
    // than its own.
    assembly.Close();
}

void Engine::HoldSettingsWrites(bool hold) {
    // What waited while held is written at the end of the next frame.
    _settingsWriteDue = _settingsWriteDue || (_settingsWritesHeld && !hold);
    _settingsWritesHeld = hold;
}

void Engine::SaveSettings(bool now) {
    if (!_settings->IsDirty()) {
        _settingsDirtySince.reset();
        _settingsWriteDue = false;
        return;
    }
    if (!now && !_settingsWriteDue) {
        // Changes made in a burst (a slider dragged across) are written together, and none while
        // the game holds writes back: each write waits for the disk.
        const double realtime = _time.RealtimeSinceStartup();
        // The clock starts when unsaved changes are first seen and later ones do not restart it,
        // so steady changes cannot put off a write forever. It runs on during a hold.
        if (!_settingsDirtySince) {
            _settingsDirtySince = realtime;
        }
        if (_settingsWritesHeld || realtime - *_settingsDirtySince < SettingsWriteDelaySeconds) {
            return;
        }
    }
    // Cleared before the attempt, so after a failed save Step waits the full delay before it tries
    // again.
    _settingsDirtySince.reset();
    _settingsWriteDue = false;
    try {
        _settings->Save();
        _settingsSaveFailed = false;
    } catch (const FileError& e) {
        // Reported once per failure streak; the values stay in memory and are tried again.
        if (!_settingsSaveFailed) {
            Log::Error(std::string("Saving the settings failed: ") + e.what());
            _settingsSaveFailed = true;
        }
    }
}

// ----- application events

void Engine::NotifyFocus(bool hasFocus) {
    // Events arrive outside Step, so this engine must be made current for hooks that use
    // Engine::Current.
    MakeCurrent();
    // The hooks run before the save, so what they change in the settings is written too.
    ForEachLiveComponent([hasFocus](Component& c) { c.OnApplicationFocus(hasFocus); });
    // A phone may end an app it has sent to the background without another word.
    if (!hasFocus) {
        SaveSettings(/*now=*/true);
    }
}

void Engine::NotifyPause(bool paused) {
    MakeCurrent();
    ForEachLiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
    if (paused) {
        SaveSettings(/*now=*/true);
    }
}

void Engine::Shutdown() {
    RequireOutsideFrame("Shutdown");
    MakeCurrent();
    // Quit hooks run while the objects still exist, then all roots go, survivors included, and the
    // settings are saved last to catch what OnDestroy changed.
    ForEachLiveComponent([](Component& c) { c.OnApplicationQuit(); });
    DestroyRootsNow(/*keepSurvivors=*/false);
    SaveSettings(/*now=*/true);
}

} // namespace tarvelle::engine
