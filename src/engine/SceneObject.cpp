/*
 * Implements the scene tree: activity that flows from parent to child, 2D transforms relative to
 * the parent, and the attaching of components. World values are not stored; they are worked out by
 * recursing through _parent on each call. Activity is the exception: it is cached in
 * _activeInHierarchy, so SetActive and SetParent must end in RefreshActiveInHierarchy, which also
 * drives the engine's awaken, enable and disable calls. Child lists hold plain pointers in sibling
 * order, while components are owned.
 */
#include "engine/SceneObject.h"

#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tarvelle::engine {

SceneObject::SceneObject(Engine& engine, std::string name_) : name(std::move(name_)), _engine(&engine) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    // Under an inactive parent this changes nothing visible: the flag is remembered and takes
    // effect once the parent becomes active.
    RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy() {
    const bool now = _activeSelf && (_parent == nullptr || _parent->_activeInHierarchy);
    // A child depends only on its own flag and on this cached result, so an unchanged result means
    // the whole subtree can be skipped.
    if (now == _activeInHierarchy) {
        return;
    }
    _activeInHierarchy = now;
    // Hooks may add components to this object or change its children: walk by index.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component& c = *_components[i];
        if (c._destroyRequested) {
            continue;
        }
        if (now) {
            if (!c._awoken) {
                // During assembly, components wait in the engine's _pendingAwake list (see Attach)
                // and are not awakened here.
                if (!_engine->IsAssembling()) {
                    _engine->Awaken(c);
                }
            } else if (c._enabled) {
                _engine->Enable(c);
            }
        } else {
            _engine->Disable(c);
        }
        if (_activeInHierarchy != now) {
            return; // a hook changed the activity again; that change has done the rest
        }
    }
    for (std::size_t i = 0; i < _children.size(); ++i) {
        _children[i]->RefreshActiveInHierarchy();
    }
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        throw std::out_of_range("Layer " + std::to_string(layer) + " of '" + name + "' is outside 0..31.");
    }
    _layer = layer;
}

Vector3 SceneObject::TransformPoint(Vector3 local) const {
    // Scale, then rotate, then move, and only then hand over to the parent. With scale 2, no
    // rotation and position 5, a local x of 3 becomes 11.
    const Vector2 scaled{local.x * _localScale.x, local.y * _localScale.y};
    const Vector2 rotated = scaled.Rotated(_localRotation);
    const Vector3 inParent{rotated.x + _localPosition.x, rotated.y + _localPosition.y,
                           local.z * _localScale.z + _localPosition.z};
    return _parent != nullptr ? _parent->TransformPoint(inParent) : inParent;
}

Vector3 SceneObject::InverseTransformPoint(Vector3 world) const {
    // Undoes TransformPoint in the opposite order, starting at the root: the x of 11 from the
    // example there loses 5, then halves back to 3.
    const Vector3 inParent = _parent != nullptr ? _parent->InverseTransformPoint(world) : world;
    const Vector2 moved{inParent.x - _localPosition.x, inParent.y - _localPosition.y};
    const Vector2 unrotated = moved.Rotated(-_localRotation);
    // An axis scaled to zero has lost its coordinate, so 0 is returned instead of dividing by
    // zero.
    auto divide = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {divide(unrotated.x, _localScale.x), divide(unrotated.y, _localScale.y),
            divide(inParent.z - _localPosition.z, _localScale.z)};
}

Bounds SceneObject::TransformBounds(const Bounds& local) const {
    const Vector3 lo = local.Min();
    const Vector3 hi = local.Max();
    // Rotation can turn any corner into the outermost one, so the box starts at one corner and
    // grows over the other three. Depth does not mix with x and y, so the last corner, at hi.z, is
    // enough to cover the z range.
    Bounds box{TransformPoint(lo), {}};
    box.Encapsulate(TransformPoint({hi.x, lo.y, lo.z}));
    box.Encapsulate(TransformPoint({lo.x, hi.y, lo.z}));
    box.Encapsulate(TransformPoint(hi));
    return box;
}

Vector3 SceneObject::Position() const {
    return _parent != nullptr ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void SceneObject::SetPosition(Vector3 world) {
    _localPosition = _parent != nullptr ? _parent->InverseTransformPoint(world) : world;
}

float SceneObject::Rotation() const {
    // A plain sum that is not wrapped: 350 under a parent at 20 gives 370.
    return _localRotation + (_parent != nullptr ? _parent->Rotation() : 0.0f);
}

Vector3 SceneObject::LossyScale() const {
    if (_parent == nullptr) {
        return _localScale;
    }
    const Vector3 p = _parent->LossyScale();
    // Multiplies axis by axis and ignores rotations between the levels.
    return {p.x * _localScale.x, p.y * _localScale.y, p.z * _localScale.z};
}

void SceneObject::SetAsLastSibling() {
    if (_parent == nullptr) {
        return;
    }
    std::vector<SceneObject*>& siblings = _parent->_children;
    std::erase(siblings, this);
    siblings.push_back(this);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPosition) {
    if (parent == _parent) {
        return;
    }
    // Walks up from the new parent; meeting this object there would close a loop, and the
    // recursive world queries would never end. It runs before any change, so a throw leaves the
    // tree as it was.
    for (const SceneObject* p = parent; p != nullptr; p = p->_parent) {
        if (p == this) {
            throw std::logic_error("SetParent of '" + name +
                                   "' would make it its own ancestor; pick a parent outside its subtree.");
        }
    }
    // World values must be read while the old parent is still linked, since they are computed
    // through it.
    const Vector3 world = Position();
    const float worldRotation = Rotation();
    const Vector3 worldScale = LossyScale();
    if (_parent != nullptr) {
        std::erase(_parent->_children, this);
    }
    _parent = parent;
    if (_parent != nullptr) {
        _parent->_children.push_back(this);
        // Taking a parent clears the object's own survival flag, and detaching it later does not
        // set it again.
        _surviveSceneLoad = false;
    }
    if (keepWorldPosition) {
        const float parentRotation = _parent != nullptr ? _parent->Rotation() : 0.0f;
        const Vector3 parentScale = _parent != nullptr ? _parent->LossyScale() : Vector3{1, 1, 1};
        // Under a parent scale of zero no local scale can restore the world scale, so the world
        // value is kept as the local one. Otherwise a world scale of 2 under a parent of 4 becomes
        // 0.5.
        auto divide = [](float v, float s) { return s != 0.0f ? v / s : v; };
        _localRotation = worldRotation - parentRotation;
        _localScale = {divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                       divide(worldScale.z, parentScale.z)};
        SetPosition(world);
    }
    RefreshActiveInHierarchy();
}

// Looks at direct children only; among equal names the first in sibling order wins.
SceneObject* SceneObject::FindChild(std::string_view childName) const {
    for (SceneObject* child : _children) {
        if (child->name == childName) {
            return child;
        }
    }
    return nullptr;
}

SceneObject* SceneObject::Root() {
    SceneObject* o = this;
    while (o->_parent != nullptr) {
        o = o->_parent;
    }
    return o;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    // Checked before anything is stored, so a refusal leaves the object unchanged.
    _engine->RequireNotVisiting("Adding a component");
    Component& c = *component;
    // The back-pointer is set before the engine sees the component. The reference stays valid
    // after the move below because only the owning pointer changes hands.
    c._object = this;
    _components.push_back(std::move(component));
    _engine->Register(c);
    if (_engine->IsAssembling()) {
        _engine->_pendingAwake.push_back(&c);
    } else if (_activeInHierarchy) {
        _engine->Awaken(c);
    }
}

} // namespace tarvelle::engine
