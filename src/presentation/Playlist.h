// Keeps the background music in step with the game speed: faster games play it at a higher
// pitch, and the music group is silenced for a moment around each pitch step so the jump is
// not heard. It also puts a stored mute into force when the scene starts.
#pragma once

#include "engine/Component.h"
#include "engine/Routines.h"

namespace tarvelle::engine {
class AudioSource;
} // namespace tarvelle::engine

namespace tarvelle {

class GameManager;

class Playlist final : public engine::Component {
public:
    // How long, in seconds of game time, the music stays silent after a pitch step.
    static constexpr float PitchChangeSilenceSeconds = 0.5f;
    static constexpr float SilencedBackgroundVolume = -80.0f;

    // ----- set when the scene is built
    engine::AudioSource* _controlledAudioSource = nullptr;
    float _minPitch = 1.0f;
    float _pitchStep = 0.1f;

    // The pitch the music plays at for a game speed (speeds up to 1 play at pitch 1).
    [[nodiscard]] float PitchFor(float gameSpeed) const;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    [[nodiscard]] static bool MuteInForce(const GameManager& manager);
    void HidePitchChange();
    void Unmute();

    float _previousPitch = 1.0f;
    engine::RoutineHandle _unmuteRoutine;
};

} // namespace tarvelle
