// A scene object: name, activity, layer, transform, parent and children; it owns its components.
#pragma once

#include "engine/Bounds.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace tarvelle::engine {

class Engine;

class SceneObject : public Identified {
public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    [[nodiscard]] Engine& GetEngine() const { return *_engine; }

    std::string name;
    std::string tag;

    // --- activity
    [[nodiscard]] bool ActiveSelf() const { return _activeSelf; }
    [[nodiscard]] bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    [[nodiscard]] bool IsDestroyed() const { return _destroyRequested; }

    // --- layers (0..31)
    [[nodiscard]] int Layer() const { return _layer; }
    void SetLayer(int layer);

    // --- transform (2D world on the x, y plane; rotation about z in degrees)
    [[nodiscard]] Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p) { _localPosition = p; }
    [[nodiscard]] float LocalRotation() const { return _localRotation; }
    void SetLocalRotation(float degrees) { _localRotation = degrees; }
    [[nodiscard]] Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 s) { _localScale = s; }
    [[nodiscard]] Vector3 Position() const;
    void SetPosition(Vector3 world);
    [[nodiscard]] float Rotation() const;
    [[nodiscard]] Vector3 LossyScale() const;
    // A point of this object's local space in world space.
    [[nodiscard]] Vector3 TransformPoint(Vector3 local) const;
    [[nodiscard]] Vector3 InverseTransformPoint(Vector3 world) const;
    // The world box around a box of this object's local space (its four x, y corners).
    [[nodiscard]] Bounds TransformBounds(const Bounds& local) const;

    // --- hierarchy
    [[nodiscard]] SceneObject* Parent() const { return _parent; }
    [[nodiscard]] const std::vector<SceneObject*>& Children() const { return _children; }
    // Keeps the world position by default, as moving an object in an editor's tree does.
    void SetParent(SceneObject* parent, bool keepWorldPosition = true);
    // Moves this object after its siblings, so it draws over them and takes presses first.
    void SetAsLastSibling();
    [[nodiscard]] SceneObject* FindChild(std::string_view childName) const;
    [[nodiscard]] SceneObject* Root();

    // --- components
    template <typename T, typename... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        component->_classNumber = Component::KindOf<T>();
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    template <typename T> [[nodiscard]] T* GetComponent() const {
        if constexpr (std::is_final_v<T>) {
            // Nothing derives from a final class: a component of known class is one by its number.
            const std::uint32_t kind = Component::KindOf<T>();
            for (const auto& c : _components) {
                if (c->_classNumber == kind ? !c->_destroyRequested
                                     : c->_classNumber == 0 && dynamic_cast<T*>(c.get()) != nullptr && !c->_destroyRequested) {
                    return static_cast<T*>(c.get());
                }
            }
        } else {
            for (const auto& c : _components) {
                if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->_destroyRequested) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    template <typename T> void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->_destroyRequested) {
                out.push_back(t);
            }
        }
    }
    // This object first, then its children depth first; inactive objects only when asked.
    template <typename T> [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (SceneObject* child : _children) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <typename T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <typename T> [[nodiscard]] T* GetComponentInParent() const {
        for (const SceneObject* o = this; o != nullptr; o = o->_parent) {
            if (T* t = o->GetComponent<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Engine;
    friend class Component;

    template <typename T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) {
            return;
        }
        GetComponents(out);
        for (SceneObject* child : _children) {
            child->CollectInChildren(out, includeInactive);
        }
    }
    void Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy();

    Engine* _engine;
    SceneObject* _parent = nullptr;
    std::vector<SceneObject*> _children;
    std::vector<std::unique_ptr<Component>> _components;
    Vector3 _localPosition;
    float _localRotation = 0.0f;
    Vector3 _localScale{1.0f, 1.0f, 1.0f};
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyRequested = false;
    bool _dying = false; // its OnDestroy hooks ran; freed when the destruction step ends
    bool _surviveSceneLoad = false;
    mutable std::uint64_t _validationPass = 0; // the engine's last check that saw it as a child
};

} // namespace tarvelle::engine
