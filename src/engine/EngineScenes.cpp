// Scenes: registered builders, loaded by name or build index at the end of a frame.
#include "engine/Engine.h"

#include <stdexcept>

namespace tarvelle::engine {

void Engine::RegisterScene(std::string name, std::function<void(Engine&)> build) {
    // The position in _scenes is the build index, so the first scene registered gets 0. Of scenes
    // sharing a name, loading by name finds the first.
    _scenes.push_back({std::move(name), std::move(build)});
}

void Engine::LoadScene(std::string_view name) {
    for (std::size_t i = 0; i < _scenes.size(); ++i) {
        if (_scenes[i].name == name) {
            // Only noted here; ProcessSceneLoad does the work, and a later request before then
            // replaces this one.
            _pendingScene = static_cast<int>(i);
            return;
        }
    }
    throw std::invalid_argument("No scene is named '" + std::string(name) +
                                "'; register it with RegisterScene first.");
}

void Engine::LoadScene(int buildIndex) {
    // With 3 scenes, 0 to 2 are accepted; a refused index leaves an earlier request standing.
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        throw std::out_of_range("No scene has build index " + std::to_string(buildIndex) + "; " +
                                std::to_string(SceneCount()) + " scenes are registered.");
    }
    _pendingScene = buildIndex;
}

void Engine::LoadSceneNow(int buildIndex) {
    RequireOutsideFrame("LoadSceneNow");
    LoadScene(buildIndex);
    ProcessSceneLoad();
}

const std::string& Engine::ActiveSceneName() const {
    static const std::string none;
    return _activeScene >= 0 ? _scenes[static_cast<std::size_t>(_activeScene)].name : none;
}

void Engine::ProcessSceneLoad() {
    if (!_pendingScene) {
        return;
    }
    const int index = *_pendingScene;
    // Cleared before the teardown and the build, so a LoadScene called from either is kept for the
    // next round.
    _pendingScene.reset();
    DestroyRootsNow(/*keepSurvivors=*/true);
    _activeScene = index;
    // Keeps the new components from waking until the builder has finished, so each Awake can find
    // the whole scene.
    Assembly assembly(*this);
    _scenes[static_cast<std::size_t>(index)].build(*this);
    assembly.Close();
}

} // namespace tarvelle::engine
