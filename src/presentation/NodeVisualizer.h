// The graphics of one node: owner colours, a liquid fill that follows the unit count, the ring of
// shield marks, the bonus icon, the overflow sparkle, the conquest burst, the start marker and the
// win effect. It holds no game state beyond the progress of its animations.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"
#include "engine/Math.h"
#include "engine/Routines.h"
#include "engine/Sprite.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tarvelle::engine {
class ParticleSystem;
class SceneObject;
class SpriteMask;
class SpriteRenderer;
class TextMesh;
} // namespace tarvelle::engine

namespace tarvelle {

class BackgroundScript;
class LevelController;
class NodeController;
class PlayerController;
class PulseAnimation;

class NodeVisualizer final : public engine::Component {
public:
    static constexpr float _minFillOffset = -0.7f;
    static constexpr float _maxFillOffset = 0.01f;
    static constexpr float _liquidChangeSpeed = 0.5f;
    static constexpr engine::Color32 _neutralColor{255, 255, 255, 255};
    static constexpr engine::Color32 _emptyShieldColor{116, 116, 116, 255};
    static constexpr engine::Vector2 overflowScale{1.2f, 1.2f};
    static constexpr engine::Vector2 normalScale{1.0f, 1.0f};
    static constexpr float _minOverflowParticleRate = 1.0f;
    static constexpr float _maxOverflowParticleRate = 15.0f;
    static constexpr int _maxPArticleRateUnits = 30;

    // Overflow particles: while a match runs, and slow and sparse after the human player lost.
    static constexpr float NormalOverflowSpeed = 6.0f;
    static constexpr float NormalOverflowLifetime = 1.5f;
    static constexpr float NormalOverflowRate = 1.5f;
    static constexpr float LostOverflowSpeed = 1.0f;
    static constexpr float LostOverflowLifetime = 5.0f;
    static constexpr float LostOverflowRate = 0.5f;

    static constexpr float WinDelayMin = 0.5f;
    static constexpr float WinDelayMax = 1.5f;

    // ----- set in the node template
    engine::Color32 _defaultUnderlayColor{20, 24, 40, 255};
    NodeController* _nodeController = nullptr;
    engine::TextMesh* _text = nullptr;
    // Copies of the number a little off its place, drawn in their own colours: white ones that
    // give the thin digits weight, dark ones around them, so the number reads on every fill.
    // Children of the text's object, shown and hidden with it.
    std::vector<engine::TextMesh*> _textCopies;
    // Numbers of this many digits and more are drawn smaller, so they stay on the node.
    static constexpr std::size_t LongNumberDigits = 3;
    static constexpr float LongNumberScale = 0.75f;
    engine::SceneObject* _playerGraphic = nullptr;
    engine::SceneObject* _neutralGraphic = nullptr;
    engine::SpriteRenderer* _underlay = nullptr;
    std::vector<engine::SpriteRenderer*> _neutralShields;
    std::vector<engine::SpriteRenderer*> _playerShields;
    engine::SceneObject* _playerNormalShieldsObj = nullptr;
    std::vector<engine::SpriteRenderer*> _playerBonusShields;
    engine::SceneObject* _playerBonusShieldsObj = nullptr;
    std::vector<engine::SpriteRenderer*> _playerSpeedShields;
    engine::SceneObject* _playerSpeedObj = nullptr;
    engine::SpriteRenderer* _playerProductionShield = nullptr;
    PulseAnimation* _playerProductionShieldAnimation = nullptr;
    engine::SpriteRenderer* _liquid = nullptr;
    engine::SpriteRenderer* _core = nullptr;
    engine::SpriteRenderer* _gradient = nullptr;
    engine::SceneObject* _nodeFillContainer = nullptr;
    engine::SpriteMask* _spriteMask = nullptr;
    engine::ParticleSystem* _overflowParticles = nullptr;
    engine::ParticleSystem* _playerKillParticles = nullptr;
    engine::ParticleSystem* _levelWinParticles = nullptr;
    engine::SpriteRenderer* _levelWinAnimation = nullptr;
    engine::SpriteRenderer* _nodeInitAnimation = nullptr;
    std::array<std::shared_ptr<const engine::Sprite>, 4> _bonusIconBackgrounds;
    std::array<std::shared_ptr<const engine::Sprite>, 4> _bonusIconOutlines;
    engine::SpriteRenderer* _bonusIconBackground = nullptr;
    engine::SpriteRenderer* _bonusIconOutline = nullptr;
    engine::SpriteRenderer* _neutralNodeBonusIcon = nullptr;
    LevelController* _levelController = nullptr;
    BackgroundScript* _backgroundScript = nullptr;
    // The owner's shape mark of the colour-blind palette on its dark medallion (so it is not taken
    // for a unit); both hidden otherwise. The neutral rim, which that palette greys.
    engine::SpriteRenderer* _ownerMark = nullptr;
    engine::SpriteRenderer* _ownerMarkBackdrop = nullptr;
    engine::SpriteRenderer* _neutralCore = nullptr;
    // What the bobbing of later levels moves: the drawn parts, so the node's contact shape and
    // the place its units leave from stay put. The node's own object when unset.
    engine::SceneObject* _bobbingTarget = nullptr;

    // ----- called by the node and subscribed to events
    void Init();
    void SetColor();
    // The colours and marks of the current owner again, without the conquest burst: the look of
    // the players changed, not the owner.
    void RefreshColors();
    void SetWinParticlesColor();
    void DisplayShields();
    void DisplayByBonusType();
    void OnNodeUnitCountChange();
    void UpdateLiquid();
    // The number on the node: with numbers switched on, the units of an owned node and the
    // shields of a neutral one, always; switched off, the units while the sound is muted.
    void UpdateNumber();
    void OnGameStateChange();
    void SetdefaultUnderlayColor();
    void ShowInitAnimation();
    void HideInitAnimation();

    // ----- what is shown (tests and tools)
    [[nodiscard]] engine::Vector3 FillTargetPosition() const { return _fillTargetPosition; }
    [[nodiscard]] engine::Vector2 TargetScale() const { return _targetScale; }
    [[nodiscard]] bool OverflowOn() const { return _overflowOn; }
    [[nodiscard]] bool Paused() const { return _paused; }
    [[nodiscard]] bool ChangingScale() const { return _chagingScale; }
    [[nodiscard]] bool WinEffectPending() const { return _winRoutine.IsSet(); }
    // The number the node shows now; none while it shows none.
    [[nodiscard]] std::optional<std::int32_t> ShownNumber() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowOwnerMark(const PlayerController* owner);
    void WriteNumber(std::int32_t value);
    void UpdateOverflowEffect();
    void StartScaleChange(engine::Vector2 target);
    void ApplyOverflowSettings(float speed, float lifetime, float rate);
    void ShowWinEffect();
    void ColorRing(const std::vector<engine::SpriteRenderer*>& marks, engine::Color32 on,
                   engine::Color32 off) const;
    [[nodiscard]] int EffectiveBonusIndex() const;
    [[nodiscard]] bool LostMatch() const;

    engine::Vector3 _fillTargetPosition;
    engine::Vector2 _targetScale = normalScale;
    bool _chagingScale = false;
    float _scaleChangeProgress = 0.0f;
    bool _changePlayerKillPArticleColor = false;
    float _recolorDelay = 2.0f;
    float _recolorActualTime = 0.0f;
    bool _overflowOn = false;
    bool _paused = false;
    std::int32_t _writtenNumber = -1;
    engine::RoutineHandle _winRoutine;

    engine::EventConnection _unitCountConnection;
    engine::EventConnection _shieldsConnection;
    engine::EventConnection _gameStateConnection;
    engine::EventConnection _backgroundConnection;
};

} // namespace tarvelle
