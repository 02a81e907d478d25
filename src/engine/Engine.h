// The engine of one game run: its objects and components, the frame, scenes and the services.
//
// Sections: objects and templates · scenes · the frame · services · application events. Each has
// its own source file (EngineObjects.cpp, EngineScenes.cpp, EngineFrame.cpp, ...). Headers that
// only pass an engine along include engine/EngineFwd.h; those that hold templates,
// engine/ObjectTemplate.h.
#pragma once

#include "engine/EngineConfig.h"
#include "engine/EngineFwd.h"
#include "engine/FileWriter.h"
#include "engine/FrameObserver.h"
#include "engine/FrameRenderer.h"
#include "engine/Handle.h"
#include "engine/Input.h"
#include "engine/ObjectTemplate.h"
#include "engine/Physics2D.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/Routines.h"
#include "engine/RunningList.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "engine/Time.h"

#include <array>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarvelle::engine {

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine running on this thread: the last one made current (a new engine makes itself
    // current; each frame does too). Parallel simulations run one engine per thread.
    static Engine& Current();
    static Engine* CurrentOrNull();
    void MakeCurrent();

    // ----- objects and templates
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Deferred to the end of the frame: the object and its children take part in the rest of
    // the frame (handles stay alive, Update runs, it can be found) but their routines stop at once.
    void Destroy(SceneObject& object);
    // A component destroyed on its own is disabled at once and freed at the end of the frame.
    void Destroy(Component& component);
    // The object (moved to the root) survives loading another scene.
    void DontDestroyOnLoad(SceneObject& object);
    [[nodiscard]] SceneObject* Find(std::string_view name) const;
    template <typename T> [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& object : _objects) {
            if (object->_dying || (!includeInactive && !object->ActiveInHierarchy())) {
                continue;
            }
            if (T* t = object->GetComponent<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    template <typename T>
    [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& object : _objects) {
            if (!object->_dying && (includeInactive || object->ActiveInHierarchy())) {
                object->GetComponents(out);
            }
        }
        return out;
    }
    [[nodiscard]] std::size_t ObjectCount() const { return _objects.size(); }
    // Calls visit(T&) for each enabled component of type T on an active object, in creation order,
    // without allocating: the platform's renderer and audio device walk the scene so every frame.
    // The visitor must not add or destroy components; debug builds refuse that with a
    // std::logic_error instead of walking a list that changes under them.
    template <typename T, typename Visit> void ForEachEnabled(Visit&& visit) const {
#ifndef NDEBUG
        const VisitScope scope(_visiting);
#endif
        for (Component* c : _components) {
            if (c != nullptr && c->_enabledCalled && !c->_destroyRequested) {
                // A final type is told by its type alone, without the search of a cast.
                if constexpr (std::is_final_v<T>) {
                    if (typeid(*c) == typeid(T)) {
                        visit(static_cast<T&>(*c));
                    }
                } else if (T* t = dynamic_cast<T*>(c)) {
                    visit(*t);
                }
            }
        }
    }

    // Calls visit(renderer, creationOrder) for each enabled renderer of one kind on an active
    // object, in creation order. creationOrder orders components of every kind by their creation
    // (it is not kept from frame to frame). The same rules as ForEachEnabled hold for the visitor.
    template <typename Visit> void ForEachEnabledRenderer(RendererKind kind, Visit&& visit) const {
#ifndef NDEBUG
        const VisitScope scope(_visiting);
#endif
        for (Renderer* r : _renderers[static_cast<std::size_t>(kind)]) {
            if (r != nullptr) {
                const Component& c = *r;
                if (c._enabledCalled && !c._destroyRequested) {
                    visit(*r, c._engineIndex);
                }
            }
        }
    }

    // Components that list themselves here (cameras, canvases) are found without walking the scene.
    template <typename T> [[nodiscard]] std::vector<T*>& Instances() {
        const std::size_t kind = InstanceKind<T>();
        if (kind >= _instances.size()) {
            _instances.resize(kind + 1);
        }
        auto& slot = _instances[kind];
        if (!slot) {
            slot = std::make_unique<InstanceList<T>>();
        }
        return static_cast<InstanceList<T>&>(*slot).items;
    }

    // A template builds one object (with children and components) and returns its root.
    using Template = ObjectTemplate;
    // Builds the template as one assembly and puts it under the parent (keeping local placement).
    SceneObject& Instantiate(const Template& objectTemplate, SceneObject* parent = nullptr);

    // While an assembly is open, components added to objects wait for its end before they are
    // created (Awake) and enabled, so references set by the assembly are in place by then.
    class Assembly {
    public:
        explicit Assembly(Engine& engine);
        // Ends the assembly; the outermost one creates and enables what was added, and an error
        // of an Awake reaches the caller like any other error.
        void Close();
        // An assembly left without Close (its scope ends early, by an error) is closed here; an
        // error of an Awake is then logged, since nothing may throw out of a destructor.
        ~Assembly();
        Assembly(const Assembly&) = delete;
        Assembly& operator=(const Assembly&) = delete;

    private:
        Engine& _engine;
        bool _closed = false;
    };
    [[nodiscard]] bool IsAssembling() const {
        return _assemblyDepth > 0;
    }

    // Layer names: 32 layers, "Default" is layer 0.
    void SetLayerName(int layer, std::string name);
    [[nodiscard]] int NameToLayer(std::string_view name) const;
    [[nodiscard]] const std::string& LayerToName(int layer) const;

    // ----- scenes: builders registered in build order (the first has index 0)
    void RegisterScene(std::string name, std::function<void(Engine&)> build);
    // Loads at the end of the frame: every object that does not survive scene loads is destroyed,
    // then the scene is built. Unknown names or indices fail loudly.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    // Loads at once; only outside a frame (the start-up scene). Inside a frame use LoadScene.
    void LoadSceneNow(int buildIndex);
    [[nodiscard]] const std::string& ActiveSceneName() const;
    [[nodiscard]] int ActiveSceneIndex() const {
        return _activeScene;
    }
    [[nodiscard]] int SceneCount() const {
        return static_cast<int>(_scenes.size());
    }

    // ----- the frame
    // One frame of the given real duration: time → contacts → Start → Update → LateUpdate →
    // routines → destruction → scene load → settings save → render → input edges cleared.
    void Step(float realSeconds);
    void SetRenderer(FrameRenderer* renderer) {
        _renderer = renderer;
    }
    [[nodiscard]] FrameRenderer* GetRenderer() const {
        return _renderer;
    }
    // Observers are called in the order they were added; each must be removed before it dies.
    void AddFrameObserver(FrameObserver& observer);
    void RemoveFrameObserver(FrameObserver& observer);

    // ----- stored settings
    // A changed store is written this long (real time) after its first change, so a burst of
    // changes costs one write; also at once when the app is paused, loses focus or shuts down.
    static constexpr double SettingsWriteDelaySeconds = 1.0;
    // While held, changed settings stay in memory (a running match never waits for the disk);
    // releasing lets the next frame's end write them.
    void HoldSettingsWrites(bool hold);
    [[nodiscard]] bool SettingsWritesHeld() const {
        return _settingsWritesHeld;
    }

    // ----- services
    [[nodiscard]] Time& GetTime() {
        return _time;
    }
    [[nodiscard]] const Time& GetTime() const {
        return _time;
    }
    // The match's source: every draw that can change how a match plays.
    [[nodiscard]] Random& GetRandom() {
        return _random;
    }
    // What is only drawn (particles, decorations, bobbing, backgrounds) draws from here, so that
    // a run that draws nothing, or draws more, plays the same match for a seed.
    [[nodiscard]] Random& GetDecorativeRandom() {
        return _decorativeRandom;
    }
    // Nobody sees this run's pictures (see EngineConfig::drawsNothing).
    [[nodiscard]] bool DrawsNothing() const {
        return _drawsNothing;
    }
    [[nodiscard]] Settings& GetSettings() {
        return *_settings;
    }
    // Where the game's files go to the disk, in order; Shutdown waits for them.
    [[nodiscard]] FileWriter& Writer() {
        return *_writer;
    }
    [[nodiscard]] const Resources& GetResources() const {
        return _resources;
    }
    [[nodiscard]] Input& GetInput() {
        return _input;
    }
    [[nodiscard]] Physics2D& GetPhysics() {
        return _physics;
    }
    [[nodiscard]] Screen& GetScreen() {
        return _screen;
    }
    [[nodiscard]] Platform& GetPlatform() {
        return *_platform;
    }
    void SetPlatform(std::unique_ptr<Platform> platform);
    [[nodiscard]] RoutineScheduler& Routines() {
        return _routines;
    }
    [[nodiscard]] const std::filesystem::path& DataFolder() const {
        return _dataFolder;
    }
    [[nodiscard]] ObjectRegistry& Registry() {
        return _registry;
    }

    // ----- application events, delivered to every enabled component of an active object
    void NotifyFocus(bool hasFocus);
    void NotifyPause(bool paused);
    // Calls OnApplicationQuit, destroys every object (OnDestroy), saves the settings and waits
    // until every file handed to the writer is written.
    void Shutdown();

    // Checks the bookkeeping of objects, components, handles and shapes; throws std::logic_error
    // naming the first broken invariant. Runs at the end of each frame when the config asks.
    void ValidateInvariants() const;

private:
    friend class SceneObject;
    friend class Component;

    void Register(Component& component);
    void ForgetRenderer(Component& component);
    void CloseRendererHoles();
    void Awaken(Component& component);
    void Enable(Component& component);
    void Disable(Component& component);
    void FlushAssembly();
    void RunStartPhase();
    // Puts a component in or out of the phases' lists after it started, was enabled or disabled,
    // or turned out to have no hook of its own.
    void NoteWhetherRuns(Component& component);
    void LeaveRunningLists(Component& component);
    template <bool Late> void RunPhase();
    void ProcessDestruction();
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void FreeDying();
    void DestroyRootsNow(bool keepSurvivors);
    void RequireOutsideFrame(const char* operation) const;
    void ProcessSceneLoad();
    void SaveSettings(bool now);
    void SettingsWritten(const std::optional<std::string>& failure);
    // Calls hook(Component&) for each enabled component, in creation order; components added
    // meanwhile wait for the next walk.
    template <typename Hook> void ForEachLiveComponent(Hook hook) {
        const std::size_t count = _components.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = _components[i];
            if (c != nullptr && c->_enabledCalled && !c->_destroyRequested) {
                hook(*c);
            }
        }
    }
    // Debug builds: throws std::logic_error naming the operation while ForEachEnabled runs.
    void RequireNotVisiting([[maybe_unused]] const char* operation) const {
#ifndef NDEBUG
        if (_visiting > 0) {
            throw std::logic_error(std::string(operation) +
                                   " while ForEachEnabled walks the components; the visitor must not create "
                                   "or destroy components. Do it after the walk instead.");
        }
#endif
    }

    struct VisitScope {
        explicit VisitScope(int& depth) : _depth(depth) { ++_depth; }
        ~VisitScope() { --_depth; }
        VisitScope(const VisitScope&) = delete;
        VisitScope& operator=(const VisitScope&) = delete;
        int& _depth;
    };
    mutable int _visiting = 0; // ForEachEnabled walks under way

    std::filesystem::path _dataFolder;
    ObjectRegistry _registry;
    Time _time;
    Random _random;
    Random _decorativeRandom;
    std::unique_ptr<FileWriter> _writer;
    std::unique_ptr<Settings> _settings;
    Resources _resources;
    Input _input;
    Physics2D _physics;
    Screen _screen;
    std::unique_ptr<Platform> _platform;
    RoutineScheduler _routines;
    FrameRenderer* _renderer = nullptr;
    std::vector<FrameObserver*> _frameObservers;

    struct InstanceListBase {
        virtual ~InstanceListBase() = default;
    };
    template <typename T> struct InstanceList final : InstanceListBase { std::vector<T*> items; };
    // Each kind of listed component gets a number the first time any engine asks for it; the
    // lists are found by that number (a lookup by type name cost a hash of the name each time).
    static std::size_t NextInstanceKind();
    template <typename T> static std::size_t InstanceKind() {
        static const std::size_t kind = NextInstanceKind();
        return kind;
    }
    std::vector<std::unique_ptr<InstanceListBase>> _instances;

    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<Component*> _components; // creation order; null where one was destroyed
    // The components each phase calls, in creation order.
    RunningList _updating;
    RunningList _lateUpdating;
    std::uint64_t _componentsMade = 0;
    bool _componentsHaveHoles = false;
    // The renderers among the components, by kind, in creation order; null where one was destroyed.
    std::array<std::vector<Renderer*>, RendererKindCount> _renderers;
    bool _renderersHaveHoles = false;
    bool _haveDying = false;
    bool _inFrame = false;
    bool _validateEachFrame = false;
    bool _drawsNothing = false;
    std::vector<Component*> _startQueue;
    std::vector<Component*> _startScratch;
    std::vector<Component*> _pendingAwake;
    int _assemblyDepth = 0;
    std::vector<SceneObject*> _destroyQueue;
    std::vector<Component*> _componentDestroyQueue;

    struct SceneEntry {
        std::string name;
        std::function<void(Engine&)> build;
    };
    std::vector<SceneEntry> _scenes;
    int _activeScene = -1;
    std::optional<int> _pendingScene;
    std::array<std::string, 32> _layerNames;
    bool _settingsSaveFailed = false;
    bool _settingsWritesHeld = false;
    mutable std::uint64_t _validationPass = 0; // numbers the passes of ValidateInvariants
    bool _settingsWriteDue = false;
    std::optional<double> _settingsDirtySince;
};

} // namespace tarvelle::engine
