// The pipeline of the level generator and its layout stages: node counts, grid cells and free
// placement inside the camera view.
#include "levels/generation/LevelGenerator.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "levels/generation/FreePlacementSampler.h"
#include "levels/generation/FreePlacementSpace.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace tarvelle {

LevelGenerator::LevelGenerator(engine::Engine& engine) : _engine(engine) {}

// Replaces only the three spans; both link distances keep their member defaults until a caller
// sets them.
LevelGenerator::LevelGenerator(engine::Engine& engine, float leftRightSpan_, float topSpan_,
                               float bottomSpan_)
    : leftRightSpan(leftRightSpan_), topSpan(topSpan_), bottomSpan(bottomSpan_), _engine(engine) {}

LevelData LevelGenerator::GenerateLevel(const LevelGeneratorParams& levelParams) {
    // Looked up before anything is moved, so the throw leaves the scene as it was.
    engine::Camera* camera = engine::Camera::Main(_engine);
    if (camera == nullptr) {
        throw std::logic_error("Generating a level needs a main camera, whose view bounds free layouts; "
                               "add a camera to the scene first.");
    }
    camera->Object().SetPosition(GetCameraPosition());
    // Upright, whatever the level on show: a level is laid out for the screen's own shape.
    camera->Object().SetLocalRotation(0.0f);
    // Has to come before SetNodesPositions, because GetLevelBorders reads the view set here. It
    // also throws for an unknown size, so the pipeline never reaches the fallback to Small that
    // the node count and grid size helpers have.
    camera->orthographicSize = GetCameraSize(levelParams.LevelSize);

    std::vector<NodeData> nodes = CreateNodes(levelParams.LevelSize, levelParams.LevelLayout);
    // May hand back fewer nodes than it was given in a free layout, so the later stages must take
    // the count from the list and not from GetNodesCount.
    nodes = SetNodesPositions(std::move(nodes), levelParams);
    SetNeighbours(nodes, levelParams);
    SetPlayers(nodes, levelParams.PlayerCount);
    SetDisabledNodes(nodes, levelParams);
    SetPlayerPositionToBestPossible(nodes);
    ShuffleAIPlayers(nodes, levelParams.PlayerCount);
    std::vector<AdditionalStartNode> additional = GenerateAdditionalNodes(nodes);
    SetUnitCounts(nodes);
    ClearDisabledNodeEdges(nodes);
    // Reads the extra start nodes, so the list can be moved into the level only after this call.
    SetBonusNodes(nodes, additional);

    LevelData level;
    level.Id = 0;
    level.Nodes = std::move(nodes);
    level.CameraPosition = GetCameraPosition();
    level.CameraSize = GetCameraSize(levelParams.LevelSize);
    level.AiDifficulty = levelParams.AIDifficulty;
    level.AdditionalStartNodes = std::move(additional);
    return level;
}

// ----- layout stages

std::int32_t LevelGenerator::GetNodesCount(LevelSize size, LevelLayout layout) {
    // The grid counts are exactly the cells that SetGridNodesPositions leaves open; changing one
    // without the other leaves nodes unplaced or cells empty. The free counts are only targets,
    // which placement may miss.
    const bool grid = layout == LevelLayout::Grid;
    switch (size) {
    case LevelSize::Medium:
        return grid ? 14 : 15;
    case LevelSize::Big:
        return grid ? 30 : 29;
    case LevelSize::Small:
    default:
        return grid ? 7 : 9;
    }
}

std::vector<NodeData> LevelGenerator::CreateNodes(LevelSize size, LevelLayout layout) {
    const std::int32_t count = GetNodesCount(size, layout);
    std::vector<NodeData> nodes(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        nodes[static_cast<std::size_t>(i)].Id = i;
    }
    return nodes;
}

std::vector<NodeData> LevelGenerator::SetNodesPositions(std::vector<NodeData> nodes,
                                                        const LevelGeneratorParams& levelParams) {
    // The free branch builds a new list, while the grid branch fills in this one and returns it. A
    // value outside the enumeration matches no case and reaches the throw.
    switch (levelParams.LevelLayout) {
    case LevelLayout::Free:
        return SetFreeNodesPositions(nodes, levelParams);
    case LevelLayout::Grid:
        SetGridNodesPositions(nodes, levelParams.LevelSize);
        return nodes;
    }
    throw std::invalid_argument("The level layout " +
                                std::to_string(static_cast<int>(levelParams.LevelLayout)) +
                                " is not implemented; use Grid (0) or Free (1).");
}

std::int32_t LevelGenerator::GetGridLayoutLevelHeight(LevelSize size) {
    // Heights have to stay odd: the grid loop steps j by 2 from 0 and cuts the top corners at j ==
    // height - 1, a value that it would never meet with an even height.
    switch (size) {
    case LevelSize::Big:
        return 11;
    case LevelSize::Medium:
        return 9;
    case LevelSize::Small:
    default:
        return 5;
    }
}

std::int32_t LevelGenerator::GetGridLayoutLevelWidth(LevelSize size) {
    switch (size) {
    case LevelSize::Big:
        return 7;
    case LevelSize::Medium:
        return 5;
    case LevelSize::Small:
    default:
        return 3;
    }
}

namespace {

// The cell (column k, row r) in world units; single precision, left to right, as the layouts
// were tuned with.
engine::Vector2 GridCellPosition(LevelSize size, std::int32_t k, std::int32_t r) {
    const auto column = static_cast<float>(k);
    const auto row = static_cast<float>(r);
    switch (size) {
    case LevelSize::Medium:
        // For example, column 2 and row 8 give x = 3.5 - 3.51 = -0.01 and y = 14 - 4 - 3.44 =
        // 6.56, the topmost node of the Medium grid.
        return {1.75f * column - 3.51f, 1.75f * row - 4.0f - 3.44f};
    case LevelSize::Big:
        return {1.75f * column - 5.38f, 1.75f * row - 4.0f - 4.5f};
    case LevelSize::Small:
    default:
        return {2.0f * column - 0.5f - 1.6f, 1.75f * row - 4.0f - 0.1f};
    }
}

} // namespace

// Columns hold a node every second row and odd columns sit one row higher: a staggered grid.
// On the larger grids the corners are cut off so that the shape is rounder.
void LevelGenerator::SetGridNodesPositions(std::vector<NodeData>& nodes, LevelSize size) {
    const std::int32_t height = GetGridLayoutLevelHeight(size);
    const std::int32_t width = GetGridLayoutLevelWidth(size);
    const bool cutCorners = size == LevelSize::Medium || size == LevelSize::Big;
    std::size_t next = 0;
    // Each pass covers two rows, j for even columns and j + 1 for odd ones, so ids rise from
    // bottom to top. The open cells per pass are 1 + 3 + 3 = 7 for Small, 0 + 3 + 5 + 5 + 1 = 14
    // for Medium and 1 + 5 + 7 + 7 + 7 + 3 = 30 for Big.
    for (std::int32_t j = 0; j <= height; j += 2) {
        for (std::int32_t k = 0; k < width; ++k) {
            if (next == nodes.size()) {
                return;
            }
            if (cutCorners) {
                // On Medium (height 9, width 5) this drops columns 0, 1 and 3 at j = 0 and j = 8.
                // The next test drops columns 0 and 4 at j = 2 and j = 8, which leaves only column
                // 2 in the top pass.
                if ((j == 0 || j == height - 1) && (k < 2 || k == width - 2)) {
                    continue;
                }
                if ((j == 2 || j == height - 1) && (k == 0 || k == width - 1)) {
                    continue;
                }
            }
            const bool odd = k % 2 == 1;
            // Even columns have no node in row 0, so the lowest possible one is in row 1, in an
            // odd column.
            if ((odd && j == height) || (!odd && j == 0)) {
                continue;
            }
            const std::int32_t r = odd ? j + 1 : j;
            nodes[next++].Position = GridCellPosition(size, k, r);
        }
    }
}

std::vector<NodeData> LevelGenerator::SetFreeNodesPositions(const std::vector<NodeData>& nodes,
                                                            const LevelGeneratorParams& levelParams) {
    const engine::Rect borders = GetLevelBorders(levelParams.LevelSize);
    // The same distance serves as step radius, as link distance in IsPositionCorrect and as reach
    // in FindRoom. They must agree, or the room searched would not match the candidates accepted.
    const float distance = GetMaxNodeDistance(levelParams.LevelLayout);
    std::vector<NodeData> placed;
    placed.reserve(nodes.size());
    std::vector<engine::Vector2> placedPositions;
    placedPositions.reserve(nodes.size());
    engine::Random& random = _engine.GetRandom();
    // Once candidates keep failing, the room left is looked at: when there is none the rest
    // would all fail, and when it is small they are drawn only where they can land.
    std::optional<FreePlacementSampler> smallRoom;
    int failures = 0;
    int attempt = 0;
    while (attempt < MaxFreePlacementAttempts && placed.size() < nodes.size()) {
        engine::Vector2 candidate;
        if (smallRoom) {
            // Advances attempt itself, by the skipped candidates too, so the loop must not count
            // this draw again.
            const std::optional<engine::Vector2> drawn =
                smallRoom->Next(random, attempt, MaxFreePlacementAttempts);
            if (!drawn) {
                break;
            }
            candidate = *drawn;
        } else {
            ++attempt;
            // Drawn in a statement of its own, ahead of the point in the circle: within one
            // expression C++ leaves the order of the two draws open, and a seed could then give
            // another level.
            const engine::Vector2 from = GetPreviousPosition(placed);
            candidate = from + random.InsideUnitCircle() * distance;
        }
        // Still needed for candidates from the sampler, since the room is a box and can hold spots
        // that are too close to a node or out of reach.
        if (IsPositionCorrect(candidate, placed, borders, levelParams)) {
            // Takes the next unused node, not one per attempt, so ids stay equal to list indices
            // even when placement stops early. The later stages rely on that.
            NodeData node = nodes[placed.size()];
            node.Position = candidate;
            placed.push_back(std::move(node));
            placedPositions.push_back(candidate);
            failures = 0;
            // The new node changes the room left, so the old box and weights no longer hold; plain
            // draws resume with a fresh failure count.
            smallRoom.reset();
            continue;
        }
        // Runs once per streak: with the 256th failure either the loop ends or the sampler takes
        // over, and from then on failures are no longer counted.
        if (!smallRoom && ++failures == FailuresBeforeRoomCheck) {
            const std::optional<engine::Rect> room =
                FreePlacementSpace::FindRoom(placedPositions, borders, MinNodeDistance, distance);
            if (!room) {
                break;
            }
            smallRoom.emplace(placedPositions, *room, distance);
        }
    }
    if (placed.size() < nodes.size()) {
        engine::Log::Info("NOOOOOOOO " + std::to_string(nodes.size()) +
                          " != " + std::to_string(placed.size()));
    }
    return placed;
}

engine::Rect LevelGenerator::GetLevelBorders(LevelSize /*size*/) const {
    const engine::Camera* camera = engine::Camera::Main(_engine);
    if (camera == nullptr) {
        throw std::logic_error(
            "Free level layouts are bounded by the main camera's view; add a camera first.");
    }
    const engine::Vector3 bottomLeft = camera->ViewportToWorldPoint({0.0f, 0.0f, camera->nearClipPlane});
    const engine::Vector3 topRight = camera->ViewportToWorldPoint({1.0f, 1.0f, camera->nearClipPlane});
    engine::Rect borders;
    borders.x = bottomLeft.x + leftRightSpan;
    borders.y = bottomLeft.y + bottomSpan;
    // The side span comes off twice, the top and bottom spans once each. A view from y = -10 to 10
    // with spans of 4 leaves -6 to 6, a height of 12.
    borders.width = (topRight.x - bottomLeft.x) - 2.0f * leftRightSpan;
    borders.height = (topRight.y - bottomLeft.y) - topSpan - bottomSpan;
    return borders;
}

engine::Vector2 LevelGenerator::GetPreviousPosition(const std::vector<NodeData>& placedNodes) {
    // The first node steps from the default vector, and no random number is used up for choosing a
    // node.
    if (placedNodes.empty()) {
        return {};
    }
    // The upper bound must be exclusive, as the result indexes the list directly.
    const int index = _engine.GetRandom().Range(0, static_cast<int>(placedNodes.size()));
    return placedNodes[static_cast<std::size_t>(index)].Position;
}

bool LevelGenerator::IsPositionCorrect(engine::Vector2 position, const std::vector<NodeData>& placedNodes,
                                       const engine::Rect& borders,
                                       const LevelGeneratorParams& levelParams) const {
    const engine::Vector2 min = borders.Min();
    const engine::Vector2 max = borders.Max();
    if (position.x < min.x || position.x >= max.x || position.y < min.y || position.y >= max.y) {
        return false;
    }
    // The first node has nothing to link to, so the borders are its only condition.
    if (placedNodes.empty()) {
        return true;
    }
    const float linkDistance = GetMaxNodeDistance(levelParams.LevelLayout);
    bool linked = false;
    for (const NodeData& node : placedNodes) {
        const float distance = engine::Vector2::Distance(node.Position, position);
        // Being too close to one node refuses the spot even if another already links it, so the
        // loop cannot stop at the first link. With the defaults for a free layout, a nearest node
        // at 1.9 refuses, while 2.0 and 3.5 both pass.
        if (distance < MinNodeDistance) {
            return false;
        }
        if (distance <= linkDistance) {
            linked = true;
        }
    }
    return linked;
}

float LevelGenerator::GetMaxNodeDistance(LevelLayout layout) const {
    return layout == LevelLayout::Grid ? gridMaxNodeDistance : freeMaxNodeDistance;
}

float LevelGenerator::GetCameraSize(LevelSize size) {
    // Has no fallback to Small, unlike the node count and grid size helpers.
    switch (size) {
    case LevelSize::Small:
        return 7.5f;
    case LevelSize::Medium:
        return 10.0f;
    case LevelSize::Big:
        return 14.3f;
    }
    throw std::invalid_argument("The level size " + std::to_string(static_cast<int>(size)) +
                                " is not implemented; use Small (0), Medium (1) or Big (2).");
}

} // namespace tarvelle
