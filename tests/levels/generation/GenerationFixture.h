// A headless engine with a main camera and a level builder, on a screen of the test's choice,
// and the checks that many generation tests share.
#pragma once

#include "engine/Engine.h"
#include "levels/LevelBuilder.h"
#include "levels/LevelData.h"
#include "levels/LevelGeneratorParams.h"
#include "levels/generation/LevelGenerationScene.h"
#include "levels/generation/LevelGenerator.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tarvelle::testing {

struct ScreenShape {
    const char* name;
    int width;
    int height;
};
// A landscape and a portrait phone screen.
inline constexpr ScreenShape Landscape{"16:9", 1920, 1080};
inline constexpr ScreenShape Portrait{"9:16", 1080, 1920};

class GenerationFixture {
public:
    explicit GenerationFixture(ScreenShape screen = Landscape, std::uint64_t seed = 1)
        : _engine(std::make_unique<engine::Engine>(Config(screen, seed))), _scene(*_engine),
          _generator(*_engine) {}

    [[nodiscard]] engine::Engine& Engine() { return *_engine; }
    [[nodiscard]] LevelBuilder& Builder() { return _scene.Builder(); }
    [[nodiscard]] LevelGenerator& Generator() { return _generator; }
    [[nodiscard]] const LevelGenerationScene& Scene() const { return _scene; }
    void Seed(std::uint64_t seed) { _engine->GetRandom().Seed(seed); }

    [[nodiscard]] LevelData Generate(LevelSize size, LevelLayout layout, std::int32_t players,
                                     AIDifficulty difficulty = AIDifficulty::Easy) {
        LevelGeneratorParams& params = _scene.Params();
        params.LevelSize = size;
        params.LevelLayout = layout;
        params.PlayerCount = players;
        params.AIDifficulty = difficulty;
        return _generator.GenerateLevel(params);
    }

private:
    static engine::EngineConfig Config(ScreenShape screen, std::uint64_t seed) {
        engine::EngineConfig config;
        config.seed = seed;
        config.screen.width = screen.width;
        config.screen.height = screen.height;
        return config;
    }

    std::unique_ptr<engine::Engine> _engine;
    LevelGenerationScene _scene;
    LevelGenerator _generator;
};

// Links on a shortest path between two nodes over enabled nodes, counted independently of the
// generator; -1 when there is none.
inline int PathLength(const LevelData& level, std::int32_t from, std::int32_t to) {
    std::vector<int> distance(level.Nodes.size(), -1);
    std::deque<std::int32_t> open{from};
    distance[static_cast<std::size_t>(from)] = 0;
    while (!open.empty()) {
        const std::int32_t id = open.front();
        open.pop_front();
        for (const std::int32_t next : level.Nodes[static_cast<std::size_t>(id)].Neighbours) {
            const auto index = static_cast<std::size_t>(next);
            if (!level.Nodes[index].Disabled && distance[index] < 0) {
                distance[index] = distance[static_cast<std::size_t>(id)] + 1;
                open.push_back(next);
            }
        }
    }
    return distance[static_cast<std::size_t>(to)];
}

inline std::vector<std::int32_t> StartNodes(const LevelData& level) {
    std::vector<std::int32_t> ids;
    for (const NodeData& node : level.Nodes) {
        if (node.Player > NoPlayerNumber) {
            ids.push_back(node.Id);
        }
    }
    return ids;
}

// A node list with ids 0..count-1 standing 3 apart in a row, symmetric links and the given
// owners (node id to player number); every other field at its zero value.
inline std::vector<NodeData> Graph(std::size_t count, const std::vector<std::pair<int, int>>& links,
                                   const std::map<int, std::int32_t>& players = {}) {
    std::vector<NodeData> nodes(count);
    for (std::size_t i = 0; i < count; ++i) {
        nodes[i].Id = static_cast<std::int32_t>(i);
        nodes[i].Position = {static_cast<float>(i) * 3.0f, 0.0f};
    }
    for (const auto& [a, b] : links) {
        nodes[static_cast<std::size_t>(a)].Neighbours.push_back(b);
        nodes[static_cast<std::size_t>(b)].Neighbours.push_back(a);
    }
    for (const auto& [id, player] : players) {
        nodes[static_cast<std::size_t>(id)].Player = player;
    }
    return nodes;
}

inline bool Links(const NodeData& node, std::int32_t id) {
    return std::find(node.Neighbours.begin(), node.Neighbours.end(), id) != node.Neighbours.end();
}

} // namespace tarvelle::testing
