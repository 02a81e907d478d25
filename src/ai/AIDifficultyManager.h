// Decides the difficulty of every computer opponent at its initialisation: the level's own, one
// step lower for every few restarts of the level, with half the restarts of the last level carried on.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"
#include "match/Enums.h"

namespace tarvelle {

class LevelController;
class RandomTargetAi;

class AIDifficultyManager final : public engine::Component {
public:
    static constexpr const char* _restartCountPrefKey = "RESTART_COUNT";

    void SetAiDifficulty(RandomTargetAi& aiScript);
    void OnRestart();
    void ResetRestartCount();
    [[nodiscard]] int GetRestartCount() const { return _restartLevelCount; }
    [[nodiscard]] int CarriedRestartCount() const { return _restartPreviousLevelCount; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    int _restartLevelCount = 0;
    int _restartPreviousLevelCount = 0;
    int _restartsToLowerDifficulty = 3;
    AIDifficulty _originalDifficulty = AIDifficulty::Primitive;
    LevelController* _levelController = nullptr;
    bool _firstCall = true;
    engine::EventConnection _levelChangeConnection;
};

} // namespace tarvelle
