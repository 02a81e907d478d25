// The check of the engine's bookkeeping that debug builds run after every frame.
#include "engine/Engine.h"

#include <algorithm>
#include <stdexcept>

namespace tarvelle::engine {

// Walks every object with its children and components, checks the links between them in both
// directions, and counts what it meets. The totals are then held against the component list, the
// handle table, the running lists and the contact world, which exposes leftover entries that no
// object leads to. The first mismatch throws. It must run after ProcessDestruction has closed the
// holes in _components, since a null entry counts as broken. Though const, it writes the mutable
// pass number and the children's marks.
void Engine::ValidateInvariants() const {
    auto fail = [](const std::string& what) {
        throw std::logic_error("Engine bookkeeping is broken: " + what);
    };
    std::size_t componentCount = 0;
    std::size_t shapes = 0;
    std::size_t withParent = 0;
    std::size_t childEntries = 0;
    std::size_t runningUpdates = 0;
    std::size_t runningLateUpdates = 0;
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
            // The mark equals pass only if this walk has already met the child. Marks left by pass
            // 7 mean nothing in pass 8, so they need no resetting.
            if (child->_validationPass == pass) {
                fail("'" + child->name + "' is not listed once among its parent's children");
            }
            child->_validationPass = pass;
            ++childEntries;
        }
        // Looking one level up is enough, because the parent's own flag is checked the same way. A
        // child with _activeSelf true under an inactive parent must therefore have
        // _activeInHierarchy false.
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
            // The range test comes first so that a bad index is reported instead of read.
            // Destruction clears the slot at _engineIndex, so a wrong index would remove another
            // component from the list.
            if (c->_engineIndex >= _components.size() || _components[c->_engineIndex] != c.get()) {
                fail("a component of " + name() + " is not in the update list where it says");
            }
            // This is checked in one direction only: a component may be enabled on an active
            // object and still not count as enabled, for instance while it waits for an assembly
            // to close.
            if (c->_enabledCalled &&
                (!c->_awoken || !c->_enabled || !o._activeInHierarchy || c->_destroyRequested)) {
                fail("a component of " + name() + " counts as enabled though it cannot be");
            }
            // The same rule as in NoteWhetherRuns, worked out afresh; a change to one must be made
            // in the other.
            const bool runs = c->_started && c->_enabledCalled && !c->_destroyRequested;
            if (c->_inUpdateList != (runs && !c->_passUpdate) ||
                c->_inLateUpdateList != (runs && !c->_passLateUpdate)) {
                fail("a component of " + name() + " is " + (runs ? "left out of" : "kept in") +
                     " the frame's running components");
            }
            runningUpdates += c->_inUpdateList ? 1 : 0;
            runningLateUpdates += c->_inLateUpdateList ? 1 : 0;
            // Only enabled circle colliders are counted, so a further kind of shape in the contact
            // world would have to be counted here too, or the last check would fail.
            if (c->_enabledCalled && dynamic_cast<const CircleCollider2D*>(c.get()) != nullptr) {
                ++shapes;
            }
        }
    }
    // Each child entry names its parent and none is there twice (checked above); with as many entries
    // as objects that have a parent, every object is listed exactly once among its parent's children.
    if (childEntries != withParent) {
        // This slower search runs only to name the culprit. With 5 objects that have a parent but
        // 4 child entries, one object is missing from its parent's list, and its count of 0 gives
        // it away.
        for (const auto& other : _objects) {
            const SceneObject& o = *other;
            if (o._parent != nullptr &&
                std::count(o._parent->_children.begin(), o._parent->_children.end(), &o) != 1) {
                fail("'" + o.name + "' is not listed once among its parent's children");
            }
        }
    }
    // Each owned component was found at its own index above, so equal sizes leave no room for
    // strays: 11 entries for 10 components would mean one that no object owns.
    if (std::count(_components.begin(), _components.end(), nullptr) != 0 ||
        _components.size() != componentCount) {
        fail("the update list holds " + std::to_string(_components.size()) + " entries for " +
             std::to_string(componentCount) + " components");
    }
    // Objects and components share one handle table: 3 objects with 5 components need 8 live
    // slots, and a ninth would belong to something that was never unregistered.
    if (_registry.LiveCount() != _objects.size() + componentCount) {
        fail("the handle table holds " + std::to_string(_registry.LiveCount()) + " live slots for " +
             std::to_string(_objects.size() + componentCount) + " objects and components");
    }
    const auto orderOf = [](const Component& c) { return c._order; };
    if (!_updating.Consistent(orderOf) || !_lateUpdating.Consistent(orderOf)) {
        fail("the frame's running components are out of creation order");
    }
    // The flags were checked for each component above; the counts also catch an entry that stayed
    // in a list after its flag was cleared, such as 7 entries for 6 flags.
    if (_updating.RunningCount() != runningUpdates || _lateUpdating.RunningCount() != runningLateUpdates) {
        fail("the frame's running components hold " + std::to_string(_updating.RunningCount()) + " and " +
             std::to_string(_lateUpdating.RunningCount()) + " entries for " + std::to_string(runningUpdates) +
             " and " + std::to_string(runningLateUpdates) + " running components");
    }
    // A collider that was disabled or destroyed but left its shape behind shows up here as one
    // shape too many.
    if (_physics.ColliderCount() != shapes) {
        fail("the contact world holds " + std::to_string(_physics.ColliderCount()) + " shapes for " +
             std::to_string(shapes) + " enabled colliders");
    }
}

} // namespace tarvelle::engine
