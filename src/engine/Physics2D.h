// 2D trigger contacts between circles, swept over each frame's motion, found through a uniform grid.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace tarvelle::engine {

class Physics2D;

// A circle shape on a scene object; its centre follows the object's world position.
class CircleCollider2D final : public Component {
public:
    float radius = 0.5f;
    Vector2 offset;

    [[nodiscard]] Vector2 WorldCenter() const;
    // The radius scaled by the larger of the object's world scales.
    [[nodiscard]] float WorldRadius() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics2D;
    std::uint32_t _serial = 0;
    Vector2 _previousCenter;
    bool _hasPrevious = false;
};

// Contacts are delivered once, when two shapes begin to touch, before the frame's updates.
// A shape that moved since the last step is tested along its whole path, so a fast shape cannot
// pass through another between two frames. A contact ends when the shapes no longer overlap.
class Physics2D {
public:
    Physics2D();

    // Which layers' shapes touch each other; all pairs by default.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    [[nodiscard]] bool LayersCollide(int layerA, int layerB) const;

    // World size of a grid cell; about twice the typical shape radius works well.
    void SetCellSize(float size) { _cellSize = size > 0.0f ? size : 1.0f; }

    // Finds the contacts that began since the last step and calls OnTriggerEnter2D on the
    // enabled components of both objects. Shapes deactivated by an earlier contact of the same
    // step receive no further contacts in it.
    void Step();

    [[nodiscard]] std::size_t ColliderCount() const { return _colliders.size(); }
    [[nodiscard]] std::size_t TouchingPairCount() const { return _touching.size(); }

private:
    friend class CircleCollider2D;
    void Register(CircleCollider2D& collider);
    void Unregister(CircleCollider2D& collider);

    std::vector<CircleCollider2D*> _colliders;
    std::array<std::uint32_t, 32> _layerMasks{};
    float _cellSize = 1.0f;
    std::uint32_t _nextSerial = 0;

    // Reused between steps so a steady frame allocates nothing.
    std::vector<std::uint64_t> _touching;      // sorted pair keys of shapes that overlapped at the last step
    std::vector<std::uint64_t> _nextTouching;
    std::vector<std::uint64_t> _candidates;
    std::vector<std::uint64_t> _began;
};

} // namespace tarvelle::engine
