/*
 * Turns the state of one node into what is seen: colours, shield marks, number, liquid level,
 * overflow particles and the effects at the start and end of a match. Awake and Start find the
 * collaborators and connect to their events, while Init puts the look back for a new match. Event
 * handlers mostly set targets and flags, such as _fillTargetPosition, _targetScale and
 * _changePlayerKillPArticleColor, and Update works them off over the following frames. The node
 * controller is read afresh each time, so the handlers need no arguments.
 */
#include "presentation/NodeVisualizer.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"
#include "presentation/BackgroundScript.h"
#include "presentation/NodeNumbers.h"
#include "presentation/PlayerPalette.h"
#include "presentation/PulseAnimation.h"
#include "presentation/WaterAnimation.h"
#include "profile/GameManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace tarvelle {

namespace {

// Turns the direction from a to b along the great circle and blends the length linearly.
engine::Vector3 Slerp(engine::Vector3 a, engine::Vector3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float lengthA = a.Magnitude();
    const float lengthB = b.Magnitude();
    // A vector of almost no length has no direction to turn, and normalising it would divide by
    // nearly zero, so the blend is linear.
    if (lengthA < 1e-6f || lengthB < 1e-6f) {
        return a + (b - a) * t;
    }
    const engine::Vector3 da = a * (1.0f / lengthA);
    const engine::Vector3 db = b * (1.0f / lengthB);
    const float dot = std::clamp(da.x * db.x + da.y * db.y + da.z * db.z, -1.0f, 1.0f);
    const float angle = std::acos(dot);
    engine::Vector3 direction;
    // For nearly equal directions sin(angle) is close to zero and the division below would blow
    // up; a normalised linear blend gives practically the same result.
    if (angle < 1e-4f) {
        direction = (da + (db - da) * t).Normalized();
    } else {
        const float s = std::sin(angle);
        // Halfway between (1, 0, 0) and (0, 1, 0) the angle is 90 degrees and both weights are
        // sin(45°) / 1, about 0.707, so the direction keeps length 1.
        direction = da * (std::sin((1.0f - t) * angle) / s) + db * (std::sin(t * angle) / s);
    }
    return direction * (lengthA + (lengthB - lengthA) * t);
}

// Accepts null, so optional parts of a node can be passed without a check.
void SetShown(engine::SceneObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

// Switches the whole object the component sits on, not just the component, so anything beside or
// below it goes too.
void SetShown(engine::Component* component, bool shown) {
    if (component != nullptr) {
        component->Object().SetActive(shown);
    }
}

} // namespace

// ----- lifecycle

void NodeVisualizer::Awake() {
    if (_nodeController == nullptr) {
        _nodeController = Object().GetComponent<NodeController>();
    }
    if (_nodeFillContainer != nullptr) {
        const engine::Vector3 local = _nodeFillContainer->LocalPosition();
        // The liquid starts at its empty level; x and z stay as the container has them.
        _fillTargetPosition = {local.x, _minFillOffset, local.z};
    }
}

void NodeVisualizer::Start() {
    _levelController = LevelController::Instance();
    const bool human = _nodeController->Player() != nullptr && _nodeController->Player()->ID == 0;
    const bool started =
        _levelController != nullptr && _levelController->GetGameState() == GameState::Started;
    // The init animation marks the nodes of player 0 until the match starts; a node that appears
    // during a running match does not show it.
    if (human && !started) {
        ShowInitAnimation();
    } else {
        HideInitAnimation();
    }
    _unitCountConnection = _nodeController->OnUnitCountChange.Connect([this] { OnNodeUnitCountChange(); });
    _shieldsConnection = _nodeController->OnShieldsChange.Connect([this] { DisplayShields(); });
    if (_levelController != nullptr) {
        _gameStateConnection = _levelController->OnGameStateChange.Connect([this] { OnGameStateChange(); });
    }
    if (_backgroundScript == nullptr) {
        if (engine::Camera* camera = engine::Camera::Main(GetEngine())) {
            _backgroundScript = camera->Object().GetComponentInChildren<BackgroundScript>();
        }
    }
    if (_backgroundScript != nullptr) {
        _backgroundConnection = _backgroundScript->OnInit.Connect([this] { SetdefaultUnderlayColor(); });
    }
    // Called directly as well, since the background may have been sized before this node
    // connected; if it is not sized yet, the call does nothing and OnInit brings the colour later.
    SetdefaultUnderlayColor();
    const GameManager* manager = GameManager::Instance();
    // The game manager's level comes first, then the level controller's; with neither, 0 keeps the
    // node below the threshold for the water animation.
    const std::int32_t levelId = manager != nullptr            ? manager->ActualLevel.Id
                                 : _levelController != nullptr ? _levelController->GetActualLevelId()
                                                               : 0;
    if (levelId >= 4) {
        (_bobbingTarget != nullptr ? *_bobbingTarget : Object()).AddComponent<WaterAnimation>();
    }
    if (_overflowParticles != nullptr) {
        _overflowParticles->Stop();
    }
}

void NodeVisualizer::OnDestroy() {
    _gameStateConnection.Disconnect();
    _backgroundConnection.Disconnect();
}

void NodeVisualizer::Init() {
    _overflowOn = false;
    _paused = false;
    _levelController = LevelController::Instance();
    if (_overflowParticles != nullptr) {
        _overflowParticles->Stop();
    }
    // A restart takes back the win effect of the match before.
    if (_winRoutine.IsSet()) {
        // A win effect still waiting out its delay would otherwise start in the new match.
        StopRoutine(_winRoutine);
    }
    SetShown(_levelWinAnimation, false);
    if (_levelWinParticles != nullptr) {
        _levelWinParticles->Stop(engine::ParticleStopBehavior::StopEmittingAndClear);
    }
    DisplayByBonusType();
    SetColor();
    // Runs after the flags are reset above, as it sets the overflow state and the scale from the
    // current unit count.
    UpdateLiquid();
}

// ----- colours, shields, bonus

void NodeVisualizer::SetColor() {
    // The burst needs both an owner and a previous owner, so taking a neutral node that nobody
    // held before does not play it. It starts before RefreshColors, which leaves these particles
    // alone and just raises a flag; Update recolours them after _recolorDelay, so the burst begins
    // in the colours it already had.
    if (_nodeController->Player() != nullptr && _nodeController->PreviousOwner() != nullptr &&
        _playerKillParticles != nullptr) {
        _playerKillParticles->Play();
    }
    RefreshColors();
}

void NodeVisualizer::ShowOwnerMark(const PlayerController* owner) {
    const PlayerPalette* palette = PlayerPalette::Instance();
    const std::shared_ptr<const engine::Sprite> none;
    // The palette must give no sprite for a null owner, because owner->Color is read below
    // whenever there is a mark.
    const auto& mark = palette != nullptr ? palette->OwnerMarkSprite(owner) : none;
    const bool shown = mark != nullptr;
    if (_ownerMark != nullptr) {
        SetShown(_ownerMark, shown);
        if (shown) {
            _ownerMark->sprite = mark;
            _ownerMark->color = owner->Color.CoreColor;
        }
    }
    SetShown(_ownerMarkBackdrop, shown);
    if (_neutralCore != nullptr && palette != nullptr) {
        _neutralCore->color = palette->NeutralColor();
    }
}

void NodeVisualizer::RefreshColors() {
    const PlayerController* owner = _nodeController->Player();
    ShowOwnerMark(owner);
    if (owner != nullptr) {
        SetShown(_playerGraphic, true);
        SetShown(_neutralGraphic, false);
        const PlayerColor& c = owner->Color;
        // The core, liquid, underlay and gradient are used without a null check, so a node that
        // can be owned needs all four; the underlay is needed by neutral nodes too.
        _core->color = c.CoreColor;
        _liquid->color = c.LiquidColor;
        _underlay->color = c.UnderlayColor;
        _gradient->color = c.GradientColor;
        if (_overflowParticles != nullptr) {
            _overflowParticles->startColor = c.ParticleMainColor;
            _overflowParticles->colorOverLifetime = c.ParticleColorOverLifetime;
        }
        if (_nodeInitAnimation != nullptr) {
            _nodeInitAnimation->color = c.CoreColor;
        }
        if (_bonusIconOutline != nullptr) {
            _bonusIconOutline->color = c.CoreColor;
        }
        // The kill particles are recoloured later, in Update, to leave a burst that has just
        // started its colours.
        _changePlayerKillPArticleColor = true;
    } else {
        SetShown(_playerGraphic, false);
        SetShown(_neutralGraphic, true);
        // A neutral node takes the colour sampled from the background, so its underlay blends in.
        _underlay->color = _defaultUnderlayColor;
        if (_bonusIconBackground != nullptr) {
            _bonusIconBackground->color = _defaultUnderlayColor;
        }
        if (_bonusIconOutline != nullptr) {
            _bonusIconOutline->color = engine::Color::White();
        }
    }
    // The marks' colours depend on the owner as well as on the count, so they are redrawn after
    // each change of colours.
    DisplayShields();
}

void NodeVisualizer::SetWinParticlesColor() {
    if (_levelController == nullptr || _levelController->Players().empty()) {
        return;
    }
    // The colours come from the first player in the list, whoever owns this node.
    const PlayerColor& c = _levelController->Players().front()->Color;
    if (_levelWinParticles != nullptr) {
        _levelWinParticles->startColor = c.ParticleMainColor;
        _levelWinParticles->colorOverLifetime = c.ParticleColorOverLifetime;
    }
    if (_levelWinAnimation != nullptr) {
        _levelWinAnimation->color = c.CoreColor;
    }
}

int NodeVisualizer::EffectiveBonusIndex() const {
    const int b = static_cast<int>(_nodeController->GetBonusType());
    // A bonus type without an icon falls back to index 0. The bound is the number of backgrounds,
    // and DisplayByBonusType uses the same index for the outlines, so that list must be at least
    // as long and neither may be empty.
    return b >= 0 && b < static_cast<int>(_bonusIconBackgrounds.size()) ? b : 0;
}

void NodeVisualizer::ColorRing(const std::vector<engine::SpriteRenderer*>& marks, engine::Color32 on,
                               engine::Color32 off) const {
    const std::int32_t shields = _nodeController->Shields();
    for (std::size_t i = 0; i < marks.size(); ++i) {
        // With 2 shields and 3 marks the first two are lit and the third is not. More shields than
        // marks light them all; the signed comparison makes a negative count light none.
        marks[i]->color = static_cast<std::int32_t>(i) < shields ? on : off;
    }
}

void NodeVisualizer::DisplayShields() {
    // A neutral node's number is its shield count, so it has to follow a change of shields.
    if (NodeNumbers::ShownEverywhere()) {
        UpdateNumber();
    }
    const PlayerController* owner = _nodeController->Player();
    if (owner == nullptr) {
        ColorRing(_neutralShields, _neutralColor, _emptyShieldColor);
        return;
    }
    // All three groups are hidden before one is shown, so a node whose bonus changed does not keep
    // the marks of the old one.
    SetShown(_playerNormalShieldsObj, false);
    SetShown(_playerBonusShieldsObj, false);
    SetShown(_playerSpeedObj, false);
    const PlayerColor& c = owner->Color;
    const NodeBonusType bonus = _nodeController->GetBonusType();
    switch (bonus) {
    case NodeBonusType::None:
        SetShown(_playerNormalShieldsObj, true);
        ColorRing(_playerShields, c.ShieldOnColor, c.ShieldOffColor);
        break;
    case NodeBonusType::Shields:
        SetShown(_playerBonusShieldsObj, true);
        ColorRing(_playerBonusShields, c.ShieldOnColor, c.ShieldOffColor);
        break;
    case NodeBonusType::Speed:
        SetShown(_playerSpeedObj, true);
        ColorRing(_playerSpeedShields, c.ShieldOnColor, c.ShieldOffColor);
        break;
    // Production has no ring of its own; its single shield is handled below.
    default:
        break;
    }
    if (_playerProductionShield != nullptr) {
        const bool production = bonus == NodeBonusType::Production;
        SetShown(_playerProductionShield, production);
        if (production) {
            _playerProductionShield->color = c.ShieldOnColor;
        }
    }
}

void NodeVisualizer::DisplayByBonusType() {
    const auto b = static_cast<std::size_t>(EffectiveBonusIndex());
    if (_bonusIconBackground != nullptr) {
        _bonusIconBackground->sprite = _bonusIconBackgrounds[b];
    }
    if (_bonusIconOutline != nullptr) {
        _bonusIconOutline->sprite = _bonusIconOutlines[b];
    }
    if (_neutralNodeBonusIcon != nullptr) {
        _neutralNodeBonusIcon->sprite = _bonusIconBackgrounds[b];
    }
}

// ----- the number

void NodeVisualizer::WriteNumber(std::int32_t value) {
    // Digits go into the text's own small buffer: no allocation, and nothing when unchanged.
    if (value == _writtenNumber) {
        return;
    }
    // A 32-bit value takes at most 11 characters with its sign, so 16 are enough; if the
    // conversion did fail, the text would come out empty.
    std::array<char, 16> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    const std::string_view written(digits.data(),
                                   static_cast<std::size_t>((error == std::errc{} ? end : digits.data()) -
                                                            digits.data()));
    _text->text.assign(written);
    for (engine::TextMesh* copy : _textCopies) {
        copy->text.assign(written);
    }
    // Numbers of LongNumberDigits characters or more are drawn smaller. The scale is set just when
    // it differs from the current one.
    const float scale = written.size() >= LongNumberDigits ? LongNumberScale : 1.0f;
    if (_text->Object().LocalScale().x != scale) {
        _text->Object().SetLocalScale({scale, scale, 1.0f});
    }
    _writtenNumber = value;
}

std::optional<std::int32_t> NodeVisualizer::ShownNumber() const {
    // Gives what is on screen, not the live count: nothing while the text is hidden, and a
    // negative _writtenNumber counts as nothing written.
    if (_text == nullptr || _writtenNumber < 0 || !_text->Object().ActiveInHierarchy()) {
        return std::nullopt;
    }
    return _writtenNumber;
}

void NodeVisualizer::UpdateNumber() {
    if (_text == nullptr) {
        return;
    }
    if (NodeNumbers::ShownEverywhere()) {
        // An owned node shows its units, a neutral one its shields.
        WriteNumber(_nodeController->Player() != nullptr ? _nodeController->UnitsCount()
                                                         : _nodeController->Shields());
        SetShown(_text, true);
        return;
    }
    // Without the numbers the count is written only while the sound is muted, and hidden
    // otherwise, where it would go stale.
    const GameManager* manager = GameManager::Instance();
    const bool muted = manager != nullptr && manager->SoundMuted;
    if (muted) {
        // In this mode a neutral node shows its units as well, not its shields.
        WriteNumber(_nodeController->UnitsCount());
    }
    SetShown(_text, muted);
}

// ----- liquid and overflow

void NodeVisualizer::UpdateLiquid() {
    const std::int32_t units = _nodeController->UnitsCount();
    UpdateNumber();
    // A neutral node has a number but no liquid or overflow, so the rest is left as it stands.
    if (_nodeController->Player() == nullptr) {
        return;
    }
    const std::int32_t cap = _nodeController->UnitCap();
    // Reaching the cap exactly already counts as overflow.
    if (units < cap) {
        _overflowOn = false;
        UpdateOverflowEffect();
        StartScaleChange(normalScale);
    } else {
        _overflowOn = true;
        UpdateOverflowEffect();
        StartScaleChange(overflowScale);
    }
    // With a cap of 20, 5 units fill a quarter and 30 units are held at 1. The lower bound of 1 on
    // the cap avoids a division by zero.
    const float fill =
        std::clamp(static_cast<float>(units) / static_cast<float>(std::max(cap, 1)), 0.0f, 1.0f);
    const engine::Vector3 local =
        _nodeFillContainer != nullptr ? _nodeFillContainer->LocalPosition() : engine::Vector3{};
    // Only the target is set here; Update moves the container towards it, so the level glides
    // instead of jumping.
    _fillTargetPosition = {local.x, _minFillOffset + (_maxFillOffset - _minFillOffset) * fill, local.z};
}

void NodeVisualizer::StartScaleChange(engine::Vector2 target) {
    // UpdateLiquid asks for a scale on each unit change, so an unchanged target must not restart
    // the progress. The limit is on the squared distance: 1e-10 stands for a difference of
    // 0.00001.
    if ((_targetScale - target).SqrMagnitude() >= 1e-10f) {
        _targetScale = target;
        _scaleChangeProgress = 0.0f;
        _chagingScale = true;
    }
}

void NodeVisualizer::UpdateOverflowEffect() {
    if (_overflowParticles == nullptr) {
        return;
    }
    if (!_overflowOn) {
        _overflowParticles->Object().SetActive(false);
        return;
    }
    _overflowParticles->Object().SetActive(true);
    // Asked again on each call, so a unit change during a pause does not set the particles
    // running.
    if (_paused) {
        _overflowParticles->Pause();
    } else {
        _overflowParticles->Play();
    }
}

bool NodeVisualizer::LostMatch() const {
    return _levelController != nullptr && _levelController->GetGameState() == GameState::Ended &&
           _levelController->GetEndReason() == EndReason::Fail;
}

void NodeVisualizer::OnNodeUnitCountChange() {
    UpdateLiquid();
    const std::int32_t units = _nodeController->UnitsCount();
    const std::int32_t cap = _nodeController->UnitCap();
    // After a lost match the rate chosen by OnGameStateChange has to stand, so unit changes no
    // longer touch it.
    if (units >= cap && !LostMatch() && _overflowParticles != nullptr) {
        // The share of _maxPArticleRateUnits by which the units exceed the cap: half of it gives
        // the rate midway between the minimum and the maximum, and anything beyond it stays at the
        // maximum.
        const float over = std::clamp(
            static_cast<float>(units - cap) / static_cast<float>(_maxPArticleRateUnits), 0.0f, 1.0f);
        _overflowParticles->rateOverTime =
            _minOverflowParticleRate + (_maxOverflowParticleRate - _minOverflowParticleRate) * over;
    }
}

void NodeVisualizer::ApplyOverflowSettings(float speed, float lifetime, float rate) {
    if (_overflowParticles != nullptr) {
        _overflowParticles->startSpeed = speed;
        _overflowParticles->startLifetime = lifetime;
        _overflowParticles->rateOverTime = rate;
    }
}

// ----- every frame

void NodeVisualizer::Update() {
    // The liquid's level, the owner's scale and the effects' colours are only seen.
    if (_nodeController->Player() == nullptr || GetEngine().DrawsNothing()) {
        return;
    }
    const float dt = GetEngine().GetTime().DeltaTime();
    if (_nodeFillContainer != nullptr) {
        const engine::Vector3 local = _nodeFillContainer->LocalPosition();
        // Moves at a fixed speed in game time, so a large change of units takes longer to show
        // than a small one.
        const engine::Vector2 moved =
            engine::Vector2::MoveTowards(local.XY(), _fillTargetPosition.XY(), _liquidChangeSpeed * dt);
        _nodeFillContainer->SetLocalPosition({moved.x, moved.y, 0.0f});
    }
    if (_chagingScale && _playerGraphic != nullptr) {
        // Progress grows by 0.1 per second of game time, reaching 1 after 10 seconds. Each blend
        // starts from the scale of the moment, not from the first one, so the steps add up and the
        // scale is close to its target well before that.
        _scaleChangeProgress += 0.1f * dt;
        _playerGraphic->SetLocalScale(Slerp(_playerGraphic->LocalScale(),
                                            {_targetScale.x, _targetScale.y, 0.0f}, _scaleChangeProgress));
        if (_scaleChangeProgress >= 1.0f) {
            _scaleChangeProgress = 0.0f;
            _chagingScale = false;
        }
    }
    if (_changePlayerKillPArticleColor) {
        _recolorActualTime += dt;
        // By now a burst played at the conquest has had its delay, and the particles can take the
        // new owner's colours for the next one.
        if (_recolorActualTime > _recolorDelay) {
            _recolorActualTime = 0.0f;
            if (_playerKillParticles != nullptr) {
                const PlayerColor& c = _nodeController->Player()->Color;
                _playerKillParticles->startColor = c.ParticleMainColor;
                _playerKillParticles->colorOverLifetime = c.ParticleColorOverLifetime;
            }
            _changePlayerKillPArticleColor = false;
        }
    }
}

// ----- match state

void NodeVisualizer::OnGameStateChange() {
    if (_levelController == nullptr) {
        return;
    }
    const GameState state = _levelController->GetGameState();
    // Hidden first for every state and shown again just for player 0's nodes in Init, so no other
    // state can leave it on.
    HideInitAnimation();
    const PlayerController* owner = _nodeController->Player();
    if (owner != nullptr && owner->ID == 0 && state == GameState::Init) {
        ShowInitAnimation();
    }
    if (state == GameState::Ended && _levelController->GetEndReason() == EndReason::Win) {
        ShowWinEffect();
    }
    if (LostMatch()) {
        ApplyOverflowSettings(LostOverflowSpeed, LostOverflowLifetime, LostOverflowRate);
    } else {
        // This rate stands until OnNodeUnitCountChange next works one out from the units above the
        // cap.
        ApplyOverflowSettings(NormalOverflowSpeed, NormalOverflowLifetime, NormalOverflowRate);
    }
    // Set before UpdateOverflowEffect, which chooses between Pause and Play by it.
    _paused = _levelController->IsGamPaused();
    UpdateOverflowEffect();
    UpdateLiquid();
    if (_playerProductionShieldAnimation != nullptr) {
        _playerProductionShieldAnimation->SetEnabled(!_paused);
    }
}

void NodeVisualizer::ShowWinEffect() {
    // A routine already waiting is left to finish, so a repeated state change does not start a
    // second one.
    if (_nodeController->Player() == nullptr || _winRoutine.IsSet()) {
        return;
    }
    // Each node draws its own delay, which spreads the effects out over the board.
    const float delay = GetEngine().GetDecorativeRandom().Range(WinDelayMin, WinDelayMax);
    _winRoutine = WaitThen(delay, [this] {
        // Cleared as the wait ends, so IsSet tells Init and ShowWinEffect that nothing is pending.
        _winRoutine = {};
        if (_levelWinParticles != nullptr) {
            _levelWinParticles->Play();
        }
        SetShown(_levelWinAnimation, true);
    });
}

void NodeVisualizer::SetdefaultUnderlayColor() {
    if (_backgroundScript == nullptr || !_backgroundScript->IsSized()) {
        return;
    }
    _defaultUnderlayColor = _backgroundScript->GetPixelColorAtPosition(Object().Position()).ToColor32();
    // An owned node keeps its owner's colours and just remembers the sampled one, which
    // RefreshColors uses if the node turns neutral.
    if (_nodeController->Player() == nullptr) {
        _underlay->color = _defaultUnderlayColor;
        if (_bonusIconBackground != nullptr) {
            _bonusIconBackground->color = _defaultUnderlayColor;
        }
    }
}

void NodeVisualizer::ShowInitAnimation() {
    SetShown(_nodeInitAnimation, true);
}

void NodeVisualizer::HideInitAnimation() {
    SetShown(_nodeInitAnimation, false);
}

} // namespace tarvelle
