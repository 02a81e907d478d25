// Makes a level record from a size, a layout, a player count and a difficulty: node positions
// (a staggered grid or a random scatter inside the camera view), links, owners and contents.
//
// Sections: settings · the pipeline · layout stages · connection, owner and content stages.
#pragma once

#include "engine/Math.h"
#include "engine/Rect.h"
#include "levels/LevelData.h"
#include "levels/LevelGeneratorParams.h"

#include <cstdint>
#include <vector>

namespace tarvelle::engine {
class Engine;
} // namespace tarvelle::engine

namespace tarvelle {

// Every random draw goes through the engine's random source, so one seed gives one level.
// The stages are public so that each can be run and checked on a node list of its own; the
// pipeline runs them in the order of GenerateLevel.
class LevelGenerator {
public:
    static constexpr float DefaultFreeMaxNodeDistance = 3.5f;
    static constexpr float DefaultGridMaxNodeDistance = 4.0f;
    static constexpr float DefaultLeftRightSpan = 2.0f;
    static constexpr float DefaultTopSpan = 4.0f;
    static constexpr float DefaultBottomSpan = 4.0f;
    // No two free nodes stand closer than this.
    static constexpr float MinNodeDistance = 2.0f;
    static constexpr int MaxFreePlacementAttempts = 30000;
    // Failed candidates in a row after which free placement asks whether any room is left.
    static constexpr int FailuresBeforeRoomCheck = 256;

    // ----- settings
    float freeMaxNodeDistance = DefaultFreeMaxNodeDistance;
    float gridMaxNodeDistance = DefaultGridMaxNodeDistance;
    float leftRightSpan = DefaultLeftRightSpan;
    float topSpan = DefaultTopSpan;
    float bottomSpan = DefaultBottomSpan;

    // The engine supplies the random source and the main camera whose view bounds free layouts.
    explicit LevelGenerator(engine::Engine& engine);
    LevelGenerator(engine::Engine& engine, float leftRightSpan_, float topSpan_, float bottomSpan_);

    // ----- the pipeline
    // A new level with Id 0. Moves the main camera to the recorded framing first, because free
    // layouts are bounded by its view; throws std::logic_error when the engine has no camera.
    [[nodiscard]] LevelData GenerateLevel(const LevelGeneratorParams& levelParams);

    // ----- layout stages
    [[nodiscard]] static std::int32_t GetNodesCount(LevelSize size, LevelLayout layout);
    // Ids 0 to n - 1, every other field at its zero value. Sizes outside the enumeration count
    // as Small.
    [[nodiscard]] static std::vector<NodeData> CreateNodes(LevelSize size, LevelLayout layout);
    // Throws std::invalid_argument for a layout outside the enumeration.
    [[nodiscard]] std::vector<NodeData> SetNodesPositions(std::vector<NodeData> nodes,
                                                          const LevelGeneratorParams& levelParams);
    static void SetGridNodesPositions(std::vector<NodeData>& nodes, LevelSize size);
    // The nodes that found a place, in id order; the others are left out (and logged). When
    // candidates keep failing, the attempts that cannot succeed are counted rather than drawn
    // (and none are drawn once no room is left), which places nodes with the same chances.
    [[nodiscard]] std::vector<NodeData> SetFreeNodesPositions(const std::vector<NodeData>& nodes,
                                                              const LevelGeneratorParams& levelParams);
    // The part of the main camera's view that free nodes may stand in, whatever the size.
    [[nodiscard]] engine::Rect GetLevelBorders(LevelSize size) const;
    [[nodiscard]] engine::Vector2 GetPreviousPosition(const std::vector<NodeData>& placedNodes);
    // Lower edges of the borders are inside, upper edges outside.
    [[nodiscard]] bool IsPositionCorrect(engine::Vector2 position, const std::vector<NodeData>& placedNodes,
                                         const engine::Rect& borders,
                                         const LevelGeneratorParams& levelParams) const;
    [[nodiscard]] float GetMaxNodeDistance(LevelLayout layout) const;
    // Throws std::invalid_argument for a size outside the enumeration.
    [[nodiscard]] static float GetCameraSize(LevelSize size);
    [[nodiscard]] static engine::Vector3 GetCameraPosition() { return {0.0f, 0.0f, -10.0f}; }
    [[nodiscard]] static std::int32_t GetGridLayoutLevelHeight(LevelSize size);
    [[nodiscard]] static std::int32_t GetGridLayoutLevelWidth(LevelSize size);

    // ----- connection, owner and content stages; node ids are their list indices
    void SetNeighbours(std::vector<NodeData>& nodes, const LevelGeneratorParams& levelParams) const;
    [[nodiscard]] std::vector<std::int32_t> GetNodeNeighbours(const std::vector<NodeData>& nodes,
                                                              const NodeData& node,
                                                              const LevelGeneratorParams& levelParams) const;
    void SetPlayers(std::vector<NodeData>& nodes, std::int32_t playersCount);
    [[nodiscard]] static float GetDistanceFromOtherPlayers(const NodeData& node,
                                                           const std::vector<const NodeData*>& playerNodes);
    void SetDisabledNodes(std::vector<NodeData>& nodes, const LevelGeneratorParams& levelParams);
    [[nodiscard]] std::int32_t GetDisabledNodesCount(std::int32_t allNodesCount);
    static void SetPlayerPositionToBestPossible(std::vector<NodeData>& nodes);
    // Links on a shortest path over enabled nodes; UnreachableDistance when there is none.
    [[nodiscard]] static std::int32_t GetDistanceBetweenPlayers(const std::vector<NodeData>& nodes,
                                                                const NodeData& p1, const NodeData& p2);
    void ShuffleAIPlayers(std::vector<NodeData>& nodes, std::int32_t playersCount);
    [[nodiscard]] std::vector<AdditionalStartNode>
    GenerateAdditionalNodes(const std::vector<NodeData>& nodes);
    void SetUnitCounts(std::vector<NodeData>& nodes);
    static void ClearDisabledNodeEdges(std::vector<NodeData>& nodes);
    void SetBonusNodes(std::vector<NodeData>& nodes, const std::vector<AdditionalStartNode>& additionalNodes);

    static constexpr std::int32_t UnreachableDistance = 10000;

private:
    engine::Engine& _engine;
};

} // namespace tarvelle
