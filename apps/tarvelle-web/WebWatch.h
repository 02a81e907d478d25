// Watching a recorded match in the page: a game scene of its own (a data folder in the page's
// memory, so the player's progress and settings stay untouched) plays the replay with the replay
// bar over it, drawn by the page's renderer, until the viewer leaves.
#pragma once

#include "measure/TemporaryFolder.h"
#include "replay/Replay.h"

#include <filesystem>
#include <memory>

namespace tarvelle {
class ReplayControls;
namespace engine {
class Engine;
class FrameRenderer;
} // namespace engine
namespace replay {
class ReplayPlayer;
} // namespace replay
} // namespace tarvelle

namespace tarvelle::app {

class WebWatch {
public:
    // Throws replay::ReplayFileError when the replay's level cannot be opened.
    WebWatch(const replay::Replay& replay, const std::filesystem::path& assetsRoot, engine::FrameRenderer& renderer);
    ~WebWatch();
    WebWatch(const WebWatch&) = delete;
    WebWatch& operator=(const WebWatch&) = delete;

    [[nodiscard]] engine::Engine& GetEngine() { return *_engine; }
    [[nodiscard]] const replay::ReplayPlayer& Player() const { return *_player; }
    // One shown frame of the given length; false once the viewer has left (the bar's exit or the back key).
    bool Frame(float seconds);

private:
    sim::TemporaryFolder _folder{"tarvelle-watch"};
    engine::FrameRenderer& _renderer;
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<ReplayControls> _controls;
    std::unique_ptr<replay::ReplayPlayer> _player;
};

} // namespace tarvelle::app
