// A behaviour attached to a scene object; the engine calls its hooks through the frame.
#pragma once

#include "engine/Handle.h"
#include "engine/Routines.h"

#include <cstdint>
#include <functional>

namespace tarvelle::engine {

class CircleCollider2D;
class Engine;
class SceneObject;

class Component : public Identified {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    [[nodiscard]] SceneObject& Object() const { return *_object; }
    [[nodiscard]] Engine& GetEngine() const;

    // Only enabled components on active objects get Start, Update and trigger contacts.
    [[nodiscard]] bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    [[nodiscard]] bool IsActiveAndEnabled() const;
    [[nodiscard]] bool IsDestroyed() const { return _destroyRequested; }

    // Timed routines owned by this component; they stop when it is disabled or destroyed.
    // The step runs at once, then again after each wait it asks for.
    RoutineHandle StartRoutine(std::function<RoutineStep()> step);
    // Waits the given seconds of scaled game time, then acts once.
    RoutineHandle WaitThen(float seconds, std::function<void()> act);
    // Acts now, then again every interval of scaled game time, until stopped.
    RoutineHandle Every(float seconds, std::function<void()> act);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

protected:
    // Once, when the component first exists on an active object (after the assembly that made it).
    virtual void Awake() {}
    // Once, before its first Update.
    virtual void Start() {}
    // Every frame. A component that does not override these is called once and then passed over.
    virtual void Update() { _passUpdate = true; }
    virtual void LateUpdate() { _passLateUpdate = true; }
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // When it is destroyed, at the end of the frame that asked for it.
    virtual void OnDestroy() {}
    // When this object's collider begins to touch another one. A component that does not override
    // it is called once and then passed over.
    virtual void OnTriggerEnter2D(CircleCollider2D& /*other*/) { _passTrigger = true; }
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Engine;
    friend class SceneObject;
    friend class Physics2D;

    // Each class of component added by AddComponent gets a number the first time one is made;
    // 0 stands for a component whose exact class is not known.
    static std::uint32_t NextKind();
    template <typename T> static std::uint32_t KindOf() {
        static const std::uint32_t kind = NextKind();
        return kind;
    }

    SceneObject* _object = nullptr;
    std::uint32_t _classNumber = 0; // the number of the component's exact class
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    // The component has no Update (or LateUpdate) of its own: the frame skips it.
    bool _passUpdate = false;
    bool _passLateUpdate = false;
    bool _passTrigger = false; // and no trigger contact handler: contacts skip it
    bool _enabledCalled = false; // OnEnable ran and OnDisable has not
    bool _queuedForStart = false;
    bool _destroyRequested = false;
    std::size_t _engineIndex = 0; // position in the engine's update list
    std::uint64_t _order = 0;      // creation number: the order the frame calls components in
    bool _inUpdateList = false;    // among the engine's running components of Update
    bool _inLateUpdateList = false; // and of LateUpdate
};

} // namespace tarvelle::engine
