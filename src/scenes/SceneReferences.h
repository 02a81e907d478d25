// The objects of one build of the game scene, filled in by its builders, and the one check that
// every reference the wiring needs is there: a scene put together wrongly fails while it is built,
// naming what is missing, instead of later through an empty pointer.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvelle::engine {
class AudioMixer;
class AudioSource;
class Camera;
class SceneObject;
} // namespace tarvelle::engine

namespace tarvelle {

class AIDifficultyManager;
class BonusNodeSelector;
class BonusNodeTutorialPanel;
class CameraController;
class ColorSelector;
class GameManager;
class GameModeSelector;
class InputController;
class LevelBuilder;
class LevelController;
class LevelGeneratorParams;
class MatchSummary;
class PlayGamesScript;
class PlayerController;
class SceneObjectPool;
class SliderDisplayScript;

class SceneReferences;

class SceneRefBase {
public:
    SceneRefBase(SceneReferences* owner, const char* name, bool required = true);
    SceneRefBase(const SceneRefBase&) = delete;
    SceneRefBase& operator=(const SceneRefBase&) = delete;

    [[nodiscard]] const char* Name() const { return _name; }
    [[nodiscard]] bool Required() const { return _required; }
    [[nodiscard]] bool Present() const { return _value != nullptr; }

protected:
    ~SceneRefBase() = default;
    [[noreturn]] void Missing() const;

    void* _value = nullptr;

private:
    const char* _name;
    bool _required;
};

// One object a builder makes for others to use.
template <typename T> class SceneRef final : public SceneRefBase {
public:
    using SceneRefBase::SceneRefBase;

    void Set(T& value) { _value = &value; }
    // The object; a missing one is a scene put together wrongly and throws naming it.
    [[nodiscard]] T& Get() const {
        if (_value == nullptr) {
            Missing();
        }
        return *static_cast<T*>(_value);
    }
    // For optional references: null when the scene has none.
    [[nodiscard]] T* GetIfAny() const { return static_cast<T*>(_value); }
};

inline constexpr bool Optional = false;

class SceneReferences {
    friend class SceneRefBase;
    // First, so it exists before the references below list themselves in it.
    std::vector<const SceneRefBase*> _all;

public:
    SceneReferences() = default;
    SceneReferences(const SceneReferences&) = delete;
    SceneReferences& operator=(const SceneReferences&) = delete;

    // Throws std::logic_error listing every required reference no builder made.
    void Check() const;

    std::shared_ptr<engine::AudioMixer> mixer;

    // ----- survivors of scene loads
    SceneRef<GameManager> gameManager{this, "game manager"};
    // The manager kept from an earlier load of the scene, which goes on with this one.
    SceneRef<GameManager> survivingManager{this, "surviving game manager", Optional};
    SceneRef<PlayGamesScript> playGames{this, "game-service script"};

    // ----- camera
    SceneRef<engine::SceneObject> cameraObject{this, "main camera object"};
    SceneRef<engine::Camera> camera{this, "main camera"};
    SceneRef<CameraController> cameraController{this, "camera controller"};

    // ----- players
    SceneRef<AIDifficultyManager> aiManager{this, "AI difficulty manager"};
    std::vector<PlayerController*> players;

    // ----- match
    SceneRef<SceneObjectPool> unitsPool{this, "units pool"};
    SceneRef<SceneObjectPool> unitDeadParticlePool{this, "unit-destroyed particle pool"};
    SceneRef<SceneObjectPool> conquerAnimPool{this, "conquer animation pool"};
    SceneRef<engine::SceneObject> nodesContainer{this, "nodes container"};
    SceneRef<engine::SceneObject> edgesContainer{this, "edges container"};
    SceneRef<LevelGeneratorParams> levelParams{this, "level generator parameters"};
    SceneRef<LevelBuilder> levelBuilder{this, "level builder"};
    SceneRef<LevelController> levelController{this, "match controller"};
    SceneRef<engine::AudioSource> levelControllerAudio{this, "match controller's audio source"};
    SceneRef<MatchSummary> matchSummary{this, "match summary"};

    // ----- input and menus
    SceneRef<InputController> inputController{this, "simple input"};
    SceneRef<ColorSelector> colorSelector{this, "colour selector"};
    SceneRef<BonusNodeTutorialPanel> bonusNodeTutorialPanel{this, "bonus node tutorial panel"};
    SceneRef<GameModeSelector> gameModeSelector{this, "start mode selector"};
    SceneRef<BonusNodeSelector> bonusNodeSelector{this, "bonus node selector"};
    SceneRef<SliderDisplayScript> sliderDisplay{this, "speed slider display"};
};

} // namespace tarvelle
