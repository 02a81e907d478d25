#include "engine/Physics2D.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace tarvelle::engine {

namespace {

// A shape whose swept bounds cover more cells than this goes into the grid along its path only:
// the box of a long diagonal sweep holds mostly cells the shape never came near.
constexpr std::int64_t MaxCellsPerShape = 128;
// A path over more cells than this (a teleport across the world, not a long frame) is tested
// against every shape instead of filling the grid with its entries.
constexpr std::int64_t MaxCellsPerPath = 4096;
// Cell coordinates are clamped here so that absurd positions cannot overflow the conversion;
// far-off shapes then share edge cells, which costs only candidates.
constexpr float MaxCellCoordinate = 1.0e9f;

constexpr std::uint64_t PairKey(std::uint32_t lower, std::uint32_t higher) {
    return (static_cast<std::uint64_t>(lower) << 32) | higher;
}
constexpr std::uint32_t LowerOf(std::uint64_t key) {
    return static_cast<std::uint32_t>(key >> 32);
}
constexpr std::uint32_t HigherOf(std::uint64_t key) {
    return static_cast<std::uint32_t>(key & 0xffffffffu);
}

// The cell a coordinate falls in: floor(world / cell size).
std::int32_t CellCoordinate(float world, float perCell) {
    const float cells = std::clamp(world * perCell, -MaxCellCoordinate, MaxCellCoordinate);
    const auto truncated = static_cast<std::int32_t>(cells);
    return static_cast<float>(truncated) > cells ? truncated - 1 : truncated;
}

// Fibonacci hashing of the packed cell coordinates; the high bits are the well mixed ones.
std::uint32_t CellHash(std::int32_t x, std::int32_t y) {
    const std::uint64_t packed =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
    return static_cast<std::uint32_t>((packed * 0x9E3779B97F4A7C15ull) >> 32);
}

void CheckLayer(int layer) {
    if (layer < 0 || layer > 31) {
        throw std::out_of_range("Layer " + std::to_string(layer) +
                                " is outside 0..31; collision layers are the scene object layers.");
    }
}

// The colliders and their objects lie all over the heap; asking for them a few shapes ahead keeps
// a large world from waiting on memory one shape at a time.
constexpr std::size_t PrefetchAhead = 8;

template <typename T> void Prefetch(const T* p) {
    const char* bytes = reinterpret_cast<const char*>(p);
    for (std::size_t offset = 0; offset < sizeof(T); offset += 64) {
        __builtin_prefetch(bytes + offset);
    }
}

bool PendingDestruction(const SceneObject* object) {
    for (const SceneObject* o = object; o != nullptr; o = o->Parent()) {
        if (o->IsDestroyed()) {
            return true;
        }
    }
    return false;
}

} // namespace

// ----- the shape

Vector2 CircleCollider2D::WorldCenter() const {
    // Without an offset the centre is the object's position, and turning a zero offset by the
    // object's rotation would cost a sine and a cosine for every shape in every step.
    if (offset == Vector2{}) {
        return Object().Position().XY();
    }
    return Object().TransformPoint(offset).XY();
}

float CircleCollider2D::WorldRadius() const {
    const Vector3 scale = Object().LossyScale();
    return radius * std::max(std::abs(scale.x), std::abs(scale.y));
}

void CircleCollider2D::OnEnable() {
    GetEngine().GetPhysics().Register(*this);
}

void CircleCollider2D::OnDisable() {
    GetEngine().GetPhysics().Unregister(*this);
}

// ----- the world

Physics2D::Physics2D() {
    _layerMasks.fill(UINT32_MAX);
}

void Physics2D::SetLayerCollision(int layerA, int layerB, bool collide) {
    CheckLayer(layerA);
    CheckLayer(layerB);
    const auto a = static_cast<std::size_t>(layerA);
    const auto b = static_cast<std::size_t>(layerB);
    if (collide) {
        _layerMasks[a] |= 1u << b;
        _layerMasks[b] |= 1u << a;
    } else {
        _layerMasks[a] &= ~(1u << b);
        _layerMasks[b] &= ~(1u << a);
    }
}

bool Physics2D::LayersCollide(int layerA, int layerB) const {
    CheckLayer(layerA);
    CheckLayer(layerB);
    return (_layerMasks[static_cast<std::size_t>(layerA)] >> layerB & 1u) != 0;
}

void Physics2D::Register(CircleCollider2D& collider) {
    if (collider._slot != CircleCollider2D::Unregistered) {
        return;
    }
    collider._slot = static_cast<std::uint32_t>(_slots.size());
    // A shape that just arrived (from a pool, say) did not travel from wherever it was before.
    collider._hasPrevious = false;
    _slots.push_back(&collider);
    ++_registeredCount;
}

void Physics2D::Unregister(CircleCollider2D& collider) {
    if (collider._slot == CircleCollider2D::Unregistered) {
        return;
    }
    _slots[collider._slot] = nullptr;
    ++_holes;
    collider._slot = CircleCollider2D::Unregistered;
    collider._hasPrevious = false;
    --_registeredCount;
}

void Physics2D::Step() {
    CompactSlots();
    CollectShapes();
    FillGrid();
    FindBeganPairs();
    _touching.swap(_nextTouching);
    std::swap(_touchingCount, _nextTouchingCount);
    DeliverBegan();
    RememberPositions();
}

// Closes the holes left by shapes that went away and carries the last step's pairs over to the
// new slots. Slots keep their order, so sorted pair keys stay sorted.
void Physics2D::CompactSlots() {
    if (_holes == 0) {
        return;
    }
    _holes = 0;
    // Grown with the slots, not to each new largest count: assign allocates exactly what it needs.
    _slotRemap.reserve(_slots.capacity());
    _slotRemap.assign(_slots.size(), CircleCollider2D::Unregistered);
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        if (CircleCollider2D* c = _slots[i]) {
            _slotRemap[i] = next;
            c->_slot = next;
            _slots[next++] = c;
        }
    }
    _slots.resize(next);

    std::size_t kept = 0;
    for (std::size_t i = 0; i < _touchingCount; ++i) {
        const std::uint64_t key = _touching[i];
        const std::uint32_t lower = _slotRemap[LowerOf(key)];
        const std::uint32_t higher = _slotRemap[HigherOf(key)];
        if (lower != CircleCollider2D::Unregistered && higher != CircleCollider2D::Unregistered) {
            _touching[kept++] = PairKey(lower, higher);
        }
    }
    _touchingCount = kept;
}

void Physics2D::CollectShapes() {
    const std::size_t count = _slots.size();
    _shapes.resize(count);
    _motions.resize(count);
    _bounds.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The collider two strides ahead, and the object of the one a stride ahead, whose collider
        // has arrived by now.
        if (i + 2 * PrefetchAhead < count) {
            Prefetch(_slots[i + 2 * PrefetchAhead]);
        }
        if (i + PrefetchAhead < count) {
            Prefetch(&_slots[i + PrefetchAhead]->Object());
        }
        CircleCollider2D& c = *_slots[i];
        Shape& s = _shapes[i];
        Motion& m = _motions[i];
        Bounds& b = _bounds[i];
        s.collider = &c;
        s.object = &c.Object();
        m.to = c.WorldCenter();
        m.from = c._hasPrevious ? c._previousCenter : m.to;
        m.radius = c.WorldRadius();
        b.min = {std::min(m.from.x, m.to.x) - m.radius, std::min(m.from.y, m.to.y) - m.radius};
        b.max = {std::max(m.from.x, m.to.x) + m.radius, std::max(m.from.y, m.to.y) + m.radius};
        b.object = s.object;
        const auto layer = static_cast<std::size_t>(s.object->Layer());
        b.layerBit = 1u << layer;
        b.collidesWith = _layerMasks[layer];
        // An object whose destruction is pending is gone for the game already; a shape at a
        // non-finite place cannot touch anything.
        s.takesPart = !PendingDestruction(s.object) && std::isfinite(b.min.x) && std::isfinite(b.min.y) &&
                      std::isfinite(b.max.x) && std::isfinite(b.max.y);
    }
}

// A hashed uniform grid, rebuilt each step by a counting sort of (cell, shape) entries into
// buckets, instead of a map of cells built and torn down every frame.
void Physics2D::FillGrid() {
    _cellEntries.clear();
    _wideShapes.clear();
    _firstEntry.resize(_shapes.size() + 1);
    const float perCell = 1.0f / _cellSize;
    for (std::size_t i = 0; i < _shapes.size(); ++i) {
        _firstEntry[i] = static_cast<std::uint32_t>(_cellEntries.size());
        if (!_shapes[i].takesPart) {
            continue;
        }
        const Bounds& b = _bounds[i];
        const std::int32_t x0 = CellCoordinate(b.min.x, perCell);
        const std::int32_t y0 = CellCoordinate(b.min.y, perCell);
        const std::int32_t x1 = CellCoordinate(b.max.x, perCell);
        const std::int32_t y1 = CellCoordinate(b.max.y, perCell);
        const std::int64_t cells =
            (static_cast<std::int64_t>(x1) - x0 + 1) * (static_cast<std::int64_t>(y1) - y0 + 1);
        if (cells > MaxCellsPerShape) {
            if (!AddPathCells(static_cast<std::uint32_t>(i), perCell)) {
                _wideShapes.push_back(static_cast<std::uint32_t>(i));
            }
            continue;
        }
        for (std::int32_t y = y0; y <= y1; ++y) {
            for (std::int32_t x = x0; x <= x1; ++x) {
                _cellEntries.push_back({CellHash(x, y), static_cast<std::uint32_t>(i)});
            }
        }
    }
    _firstEntry[_shapes.size()] = static_cast<std::uint32_t>(_cellEntries.size());

    // At least twice as many buckets as entries keeps unrelated cells mostly apart.
    const int bits = std::max(6, static_cast<int>(std::bit_width(_cellEntries.size() * 2)));
    const std::size_t bucketCount = std::size_t{1} << bits;
    _bucketShift = 32 - bits;
    _bucketEnds.assign(bucketCount, 0);
    for (const CellEntry& e : _cellEntries) {
        ++_bucketEnds[e.cell >> _bucketShift];
    }
    std::uint32_t start = 0;
    for (std::uint32_t& end : _bucketEnds) {
        start += std::exchange(end, start);
    }
    // Entries were made in shape order, and this pass keeps that order within each bucket; once
    // it is done each bucket's cursor stands at its end.
    _sortedEntries.resize(_cellEntries.size());
    _entryPlace.resize(_cellEntries.size());
    for (std::size_t i = 0; i < _cellEntries.size(); ++i) {
        const CellEntry e = _cellEntries[i];
        const std::uint32_t place = _bucketEnds[e.cell >> _bucketShift]++;
        const Bounds& b = _bounds[e.shape];
        _sortedEntries[place] = {e.cell, e.shape, b.min, b.max};
        _entryPlace[i] = place;
    }
}

// Covers the swept circle with squares around points along its path, one cell apart: every point
// of the sweep lies within the radius of some point of the path, and that point within half a
// step of a sample, so the squares (radius plus half a step wide) hold the whole sweep. Cells the
// previous square already gave are left out. False, with nothing added, when the path is too long.
bool Physics2D::AddPathCells(std::uint32_t shape, float perCell) {
    const Motion& s = _motions[shape];
    const Vector2 along = s.to - s.from;
    const float length = std::sqrt(Vector2::Dot(along, along));
    const double steps = std::ceil(static_cast<double>(length) * static_cast<double>(perCell));
    if (!(steps < static_cast<double>(MaxCellsPerPath))) {
        return false;
    }
    const auto count = std::max<std::int64_t>(1, static_cast<std::int64_t>(steps));
    const float reach = s.radius + 0.5f * (length / static_cast<float>(count));
    const double side = 2.0 * static_cast<double>(reach) * static_cast<double>(perCell) + 2.0;
    if (!(side * side < static_cast<double>(MaxCellsPerPath))) {
        return false; // a large shape rather than a long path
    }
    const std::size_t firstEntry = _cellEntries.size();
    std::int32_t px0 = 1;
    std::int32_t px1 = 0;
    std::int32_t py0 = 1;
    std::int32_t py1 = 0;
    for (std::int64_t k = 0; k <= count; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(count);
        const Vector2 p = s.from + along * t;
        const std::int32_t x0 = CellCoordinate(p.x - reach, perCell);
        const std::int32_t x1 = CellCoordinate(p.x + reach, perCell);
        const std::int32_t y0 = CellCoordinate(p.y - reach, perCell);
        const std::int32_t y1 = CellCoordinate(p.y + reach, perCell);
        for (std::int32_t y = y0; y <= y1; ++y) {
            for (std::int32_t x = x0; x <= x1; ++x) {
                if (x >= px0 && x <= px1 && y >= py0 && y <= py1) {
                    continue;
                }
                _cellEntries.push_back({CellHash(x, y), shape});
            }
        }
        if (static_cast<std::int64_t>(_cellEntries.size() - firstEntry) > MaxCellsPerPath) {
            _cellEntries.resize(firstEntry);
            return false;
        }
        px0 = x0;
        px1 = x1;
        py0 = y0;
        py1 = y1;
    }
    return true;
}

// Whether the broad phase lets the pair through: other objects, layers that touch, bounds that meet.
bool Physics2D::MayTouch(std::uint32_t a, std::uint32_t b) const {
    const Bounds& ba = _bounds[a];
    const Bounds& bb = _bounds[b];
    return ba.object != bb.object && (ba.collidesWith & bb.layerBit) != 0 && ba.max.x >= bb.min.x &&
           bb.max.x >= ba.min.x && ba.max.y >= bb.min.y && bb.max.y >= ba.min.y;
}

// The shapes of higher slots that share a cell with `shape` (or are wide) and pass the broad
// phase, each once, in ascending order, written to _partners; returns how many.
std::size_t Physics2D::CollectPartners(std::uint32_t shape) {
    if (!_shapes[shape].takesPart) {
        return 0;
    }
    std::uint32_t* const partners = _partners.data();
    std::uint32_t* const pairedWith = _pairedWith.data();
    const std::uint32_t mark = shape + 1;
    std::size_t count = 0;
    std::size_t tests = 0;
    const std::uint32_t firstEntry = _firstEntry[shape];
    const std::uint32_t lastEntry = _firstEntry[shape + 1];
    if (firstEntry == lastEntry) {
        // A wide shape, outside the grid: compared with every shape after it.
        for (std::uint32_t other = shape + 1; other < _shapes.size(); ++other) {
            if (_shapes[other].takesPart) {
                const bool bothWide = _firstEntry[other] == _firstEntry[other + 1];
                tests += bothWide ? 2 : 1; // each wide shape counts its own comparisons
                if (MayTouch(shape, other)) {
                    partners[count++] = other;
                }
            }
        }
        _pairTests += tests;
        return count;
    }
    // A bucket holds its entries in shape order, so those after this shape's own come from higher
    // slots (or are this shape's again); cells sharing a bucket are told apart by the full hash.
    // The bounds are compared first, from the entry, and the rest of the broad phase only then.
    const Bounds* const bounds = _bounds.data();
    const GridEntry* const sorted = _sortedEntries.data();
    const std::uint32_t* const bucketEnds = _bucketEnds.data();
    const Bounds& mine = bounds[shape];
    const Vector2 min = mine.min;
    const Vector2 max = mine.max;
    for (std::uint32_t entry = firstEntry; entry < lastEntry; ++entry) {
        const std::uint32_t cell = _cellEntries[entry].cell;
        const std::uint32_t end = bucketEnds[cell >> _bucketShift];
        for (std::uint32_t j = _entryPlace[entry] + 1; j < end; ++j) {
            const GridEntry& f = sorted[j];
            if (f.cell != cell || f.shape == shape) {
                continue;
            }
            ++tests;
            const bool boundsMeet = (max.x >= f.min.x) & (f.max.x >= min.x) & (max.y >= f.min.y) & (f.max.y >= min.y);
            if (boundsMeet && pairedWith[f.shape] != mark) {
                const Bounds& theirs = bounds[f.shape];
                if (mine.object != theirs.object && (mine.collidesWith & theirs.layerBit) != 0) {
                    pairedWith[f.shape] = mark;
                    partners[count++] = f.shape;
                }
            }
        }
    }
    for (auto wide = std::upper_bound(_wideShapes.begin(), _wideShapes.end(), shape); wide != _wideShapes.end();
         ++wide) {
        ++tests;
        if (MayTouch(shape, *wide)) {
            partners[count++] = *wide; // found once: a wide shape has no cells
        }
    }
    _pairTests += tests;
    // A handful, found cell by cell: insertion sort.
    for (std::size_t i = 1; i < count; ++i) {
        const std::uint32_t p = partners[i];
        std::size_t k = i;
        for (; k > 0 && partners[k - 1] > p; --k) {
            partners[k] = partners[k - 1];
        }
        partners[k] = p;
    }
    return count;
}

// The pairs that touch at some moment of the step (both shapes moving linearly from where they
// were to where they are) and did not overlap at the end of the last one. Pairs come in ascending
// key order, shape by shape, so the last step's sorted pairs are merged in a single pass and this
// step's come out sorted.
void Physics2D::FindBeganPairs() {
    _began.clear();
    _pairTests = 0;
    const std::size_t shapeCount = _shapes.size();
    _pairedWith.assign(shapeCount, 0);
    _partners.resize(shapeCount); // a shape has at most all the others as partners
    const Motion* const motions = _motions.data();
    const std::uint64_t* previous = _touching.data();
    const std::uint64_t* const previousEnd = previous + _touchingCount;
    std::size_t next = 0; // this step's touching pairs so far; the list only grows, its count says
    // how much of it holds pairs
    for (std::uint32_t lower = 0; lower < shapeCount; ++lower) {
        const std::size_t partnerCount = CollectPartners(lower);
        const std::uint32_t* const partners = _partners.data();
        if (next + partnerCount > _nextTouching.size()) {
            _nextTouching.resize(std::max(next + partnerCount, 2 * _nextTouching.size()));
        }
        std::uint64_t* const nextTouching = _nextTouching.data();
        const Motion a = motions[lower];
        for (std::size_t p = 0; p < partnerCount; ++p) {
            const std::uint32_t higher = partners[p];
            const Motion& b = motions[higher];
            const std::uint64_t key = PairKey(lower, higher);
            const float reach = a.radius + b.radius;
            const float reachSquared = reach * reach;
            // The motion of a relative to b, as a segment; the pair touches where it comes within reach of b.
            const Vector2 start = a.from - b.from;
            const Vector2 end = a.to - b.to;
            const Vector2 along = end - start;
            const float lengthSquared = Vector2::Dot(along, along);
            // Both ways computed and one kept: whether a pair moved apart is a coin toss a branch
            // would often guess wrong.
            const bool moved = lengthSquared > 0.0f;
            const float onLine = -Vector2::Dot(start, along) / (moved ? lengthSquared : 1.0f);
            const float above0 = onLine < 0.0f ? 0.0f : onLine; // clamped to 0..1, NaN kept
            const float t = moved ? (1.0f < above0 ? 1.0f : above0) : 0.0f;
            const Vector2 closest = start + along * t;
            const bool overlapsAtEnd = Vector2::Dot(end, end) <= reachSquared;
            const bool touched = overlapsAtEnd | (Vector2::Dot(closest, closest) <= reachSquared);
            nextTouching[next] = key;
            next += overlapsAtEnd ? 1 : 0;
            if (touched) {
                while (previous != previousEnd && *previous < key) {
                    ++previous;
                }
                if (previous == previousEnd || *previous != key) {
                    _began.push_back(key);
                }
            }
        }
    }
    _nextTouchingCount = next;
}

// Live: still registered, and its object not waiting for destruction. Checked before every call,
// since a contact handler may deactivate, destroy or even free objects (loading a scene at once).
bool Physics2D::IsLive(std::uint32_t shapeIndex) const {
    const Shape& s = _shapes[shapeIndex];
    return s.takesPart && shapeIndex < _slots.size() && _slots[shapeIndex] == s.collider &&
           !PendingDestruction(s.object);
}

void Physics2D::DeliverBegan() {
    _handlersRan = false;
    auto deliverTo = [this](std::uint32_t self, std::uint32_t other) {
        // Only a handler that runs can change whether the pair is still live (or free the object),
        // so that is asked on the way in and after each one.
        if (!IsLive(self) || !IsLive(other)) {
            return;
        }
        const SceneObject& object = *_shapes[self].object;
        // By index: a handler may add components to its own object.
        for (std::size_t i = 0; i < object.Components().size(); ++i) {
            Component& c = *object.Components()[i];
            if (!c._enabledCalled || c._destroyRequested || c._passTrigger) {
                continue;
            }
            _handlersRan = true;
            c.OnTriggerEnter2D(*_shapes[other].collider);
            if (!IsLive(self) || !IsLive(other)) {
                return;
            }
        }
    };
    for (const std::uint64_t key : _began) {
        deliverTo(LowerOf(key), HigherOf(key));
        deliverTo(HigherOf(key), LowerOf(key));
    }
}

// Only the shapes this step tested move their starting point; one registered during delivery
// has no previous position yet. Where no handler ran nothing can have moved since the shapes
// were read.
void Physics2D::RememberPositions() {
    const std::size_t tested = std::min(_shapes.size(), _slots.size());
    for (std::size_t i = 0; i < tested; ++i) {
        if (_handlersRan) {
            if (i + 2 * PrefetchAhead < tested && _slots[i + 2 * PrefetchAhead] != nullptr) {
                Prefetch(_slots[i + 2 * PrefetchAhead]);
            }
            if (i + PrefetchAhead < tested && _slots[i + PrefetchAhead] != nullptr) {
                Prefetch(&_slots[i + PrefetchAhead]->Object());
            }
        }
        if (CircleCollider2D* c = _slots[i]) {
            c->_previousCenter = _handlersRan ? c->WorldCenter() : _motions[i].to;
            c->_hasPrevious = true;
        }
    }
}

} // namespace tarvelle::engine
