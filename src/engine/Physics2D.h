// 2D trigger contacts between circles, swept over each frame's motion, found through a uniform grid.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <array>
#include <cstdint>
#include <vector>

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
    static constexpr std::uint32_t Unregistered = UINT32_MAX;

    std::uint32_t _slot = Unregistered; // index in the world's shape list while registered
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

    // World size of a grid cell; two to four times the diameter of the commonest shape works well.
    void SetCellSize(float size) { _cellSize = size > 0.0f ? size : 1.0f; }

    // Finds the contacts that began since the last step and calls OnTriggerEnter2D on the
    // enabled components of both objects. Shapes deactivated by an earlier contact of the same
    // step receive no further contacts in it.
    void Step();

    [[nodiscard]] std::size_t ColliderCount() const { return _registeredCount; }
    // Pairs whose shapes overlapped at the end of the last step.
    [[nodiscard]] std::size_t TouchingPairCount() const { return _touchingCount; }
    // Pairs whose bounds the last step compared: what the broad phase cost, whatever the clock says.
    [[nodiscard]] std::size_t PairTestCount() const { return _pairTests; }

private:
    friend class CircleCollider2D;

    // One shape as the step sees it; its index in the step's lists is also its slot. What each
    // phase reads lies in arrays of its own, walked in slot order.
    struct Shape {
        CircleCollider2D* collider = nullptr;
        const SceneObject* object = nullptr;
        bool takesPart = false;
    };
    // Where the shape was and is, for the exact test of a pair.
    struct Motion {
        Vector2 from;
        Vector2 to;
        float radius = 0.0f;
    };
    // What the broad phase reads for every pair that shares a cell.
    struct Bounds {
        Vector2 min; // of the swept circle
        Vector2 max;
        const SceneObject* object = nullptr;
        std::uint32_t layerBit = 0;
        std::uint32_t collidesWith = 0;
    };
    struct CellEntry {
        std::uint32_t cell = 0; // hash of the cell coordinates; its high bits pick the bucket
        std::uint32_t shape = 0;
    };
    // An entry sorted into its bucket, with its shape's bounds beside it: a cell's shapes are
    // compared in one walk through memory.
    struct GridEntry {
        std::uint32_t cell = 0;
        std::uint32_t shape = 0;
        Vector2 min;
        Vector2 max;
    };

    void Register(CircleCollider2D& collider);
    void Unregister(CircleCollider2D& collider);

    void CompactSlots();
    void CollectShapes();
    void FillGrid();
    bool AddPathCells(std::uint32_t shape, float perCell);
    void FindBeganPairs();
    std::size_t CollectPartners(std::uint32_t shape);
    [[nodiscard]] bool MayTouch(std::uint32_t a, std::uint32_t b) const;
    void DeliverBegan();
    void RememberPositions();
    [[nodiscard]] bool IsLive(std::uint32_t shapeIndex) const;

    // Slots keep their order; a shape that leaves leaves a hole until the next step, so indices
    // held by the step (and the pair keys of the last one) stay valid while contacts are delivered.
    std::vector<CircleCollider2D*> _slots;
    std::size_t _registeredCount = 0;
    std::size_t _holes = 0;
    std::array<std::uint32_t, 32> _layerMasks{};
    float _cellSize = 1.0f;
    bool _handlersRan = false; // in this step's delivery, so objects may have moved since

    // Reused between steps so a steady frame allocates nothing.
    std::vector<std::uint32_t> _slotRemap; // last step's slot -> this step's, or Unregistered
    std::vector<Shape> _shapes;
    std::vector<Motion> _motions;
    std::vector<Bounds> _bounds;
    std::vector<std::uint32_t> _wideShapes;   // shapes covering too many cells for the grid, in slot order
    std::vector<CellEntry> _cellEntries;      // one for every cell a swept shape covers, in shape order
    std::vector<std::uint32_t> _firstEntry;   // per shape, its first entry in _cellEntries (and one past the last)
    std::vector<std::uint32_t> _entryPlace;   // per entry, where the counting sort put it
    std::vector<std::uint32_t> _bucketEnds;   // counting sort of the entries by bucket: each bucket's end
    std::vector<GridEntry> _sortedEntries;
    int _bucketShift = 32;
    std::vector<std::uint32_t> _partners;    // of the shape being paired: higher slots that may touch it
    std::vector<std::uint32_t> _pairedWith;  // per shape, one more than the last lower shape that took it
    // Sorted pair keys of shapes that overlapped at the end of the last step: the first
    // _touchingCount of the list. The lists keep their size, so a steady step writes into them.
    std::vector<std::uint64_t> _touching;
    std::size_t _touchingCount = 0;
    std::vector<std::uint64_t> _nextTouching;
    std::size_t _nextTouchingCount = 0;
    std::vector<std::uint64_t> _began;     // pair keys, lower slot in the high half, in ascending order
    std::size_t _pairTests = 0;
};

} // namespace tarvelle::engine
