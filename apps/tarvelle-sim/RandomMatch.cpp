/*
 * Plays one match in the real game scene with a seeded random hand and returns its replay. The
 * data folder and profile are prepared before the engine is built on them, and the stored settings
 * before the scene is loaded. The bot is then set as the recorder's inner feed, and a loop steps
 * the engine, adding pauses, speed changes and uneven frames until a match finishes or a limit on
 * game time or frames is reached. Bot and loop each draw from their own generator, both seeded
 * from the same option.
 */
#include "RandomMatch.h"

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Platform.h"
#include "input/PointerFeed.h"
#include "match/Constants.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"
#include "profile/GameManager.h"
#include "presentation/PlayerPalette.h"
#include "profile/GameSaveFile.h"
#include "replay/ReplayRecorder.h"
#include "scenes/GameScene.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace tarvelle::sim {

namespace {

// Drags from a random own node towards a random other node over a few frames, now and then.
class RandomPointerBot final : public PointerFeed {
public:
    // Keeps a reference to the controller, which must outlive the bot.
    RandomPointerBot(const LevelController& controller, std::uint32_t seed) : _controller(controller), _random(seed) {}

    PointerSample Sample(engine::Engine& engine, bool /*held*/) override {
        const int frame = engine.GetTime().FrameCount();
        // A drag moves on once per frame however often the sample is asked for; later calls in the
        // same frame get the stored one. Starting at -1 makes the first frame count as new.
        if (frame != _frame) {
            _frame = frame;
            Decide(frame >= FirstPressFrame);
        }
        return _sample;
    }

private:
    // From 0 to 1 with both ends included, in steps of a thousandth.
    float Unit() { return static_cast<float>(_random.NextBelow(1001)) / 1000.0f; }

    // Picks evenly among the nodes of the first player, or among all nodes when own is false.
    // Gives nullptr when none fits, as when the first player holds no node.
    NodeController* PickNode(bool own) {
        const auto& nodes = _controller.Graph().Nodes;
        std::vector<NodeController*>& pool = _scratch;
        pool.clear();
        for (NodeController* node : nodes) {
            if (!own || node->Player() == _controller.Players().at(0)) {
                pool.push_back(node);
            }
        }
        return pool.empty() ? nullptr : pool[_random.NextBelow(static_cast<std::uint32_t>(pool.size()))];
    }

    // A press in the scene's first frames, while they still draw the start's random numbers,
    // would start a match before the recording can begin: the hand waits for the scene.
    static constexpr int FirstPressFrame = 10;

    // Either carries on the drag under way or, now and then, starts a new one. Down and up are
    // cleared first, so each is set for a single frame.
    void Decide(bool mayPress) {
        _sample.down = false;
        _sample.up = false;
        _sample.onUi = false;
        if (_stepsLeft > 0) {
            --_stepsLeft;
            // The countdown drops before the position is worked out: a drag of 4 steps passes
            // 0.25, 0.5 and 0.75 and reaches 1 with the release.
            const float t = 1.0f - static_cast<float>(_stepsLeft) / static_cast<float>(_steps);
            _point = _from + (_to - _from) * t;
            _sample.world = _point;
            _sample.up = _stepsLeft == 0;
            return;
        }
        _sample.world.reset();
        // One frame in twelve on average starts a drag. Before the first press is allowed, the
        // test stops short and draws no random number.
        if (!mayPress || _random.NextBelow(12) != 0) {
            return;
        }
        NodeController* from = PickNode(true);
        // At least a quarter of the drags end on the node they began at, which makes them close to
        // a tap.
        NodeController* to = _random.NextBelow(4) == 0 ? from : PickNode(false);
        if (from == nullptr || to == nullptr) {
            return;
        }
        // Up to 0.3 either way on each axis. It is added at the start and taken off at the end, so
        // even a drag on one node moves a little.
        const engine::Vector3 jitter{Unit() * 0.6f - 0.3f, Unit() * 0.6f - 0.3f, 0.0f};
        _from = from->Object().Position() + jitter;
        _to = to->Object().Position() - jitter;
        // 1 to 14 frames after the press. Never 0, as the steps are a divisor above and the
        // release has to come in a later frame than the press.
        _steps = 1 + static_cast<int>(_random.NextBelow(14));
        _stepsLeft = _steps;
        _sample.down = true;
        _sample.world = _from;
    }

    const LevelController& _controller;
    engine::RandomGenerator _random;
    std::vector<NodeController*> _scratch;
    PointerSample _sample;
    engine::Vector3 _point;
    engine::Vector3 _from;
    engine::Vector3 _to;
    int _frame = -1;
    int _steps = 1;
    int _stepsLeft = 0;
};

class PhonePlatform final : public engine::Platform {
public:
    [[nodiscard]] std::string Name() const override { return "Android"; }
};

// The sixtieth stands twice, so it comes up in two frames of five.
constexpr std::array<float, 5> FrameLengths{1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 120.0f, 0.0173f};
constexpr std::array<float, 4> Speeds{0.75f, 1.5f, 2.0f, 3.0f};

} // namespace

replay::Replay RecordRandomMatch(const RandomMatchOptions& options, const std::filesystem::path& folder) {
    engine::files::CreateDirectories(folder);
    // The level the scene opens at: the level itself, or its neighbour to go on from.
    const std::int32_t opened = !options.afterLevelChange ? options.level : options.level > 1 ? options.level - 1 : 2;
    GameSave profile;
    // Level 1 after a level change opens at level 2, so the larger of the two has to be unlocked.
    profile.UnlockedMaxLevel = std::max(options.level, opened);
    GameSaveFile(folder).Save(profile);
    // The bot gets the plain seed, so this one is scrambled to keep the two sequences apart. The
    // order of draws is part of what a seed means: a draw added in between changes all later
    // choices of the run.
    engine::RandomGenerator choices(options.seed * 2654435761U + 7U);
    engine::EngineConfig config;
    config.dataFolder = folder;
    config.seed = options.seed;
    const bool portrait = choices.NextBelow(2) == 0;
    config.screen.width = portrait ? 720 : 1280;
    config.screen.height = portrait ? 1280 : 720;
    engine::Engine engine(config);
    if (options.phonePauses) {
        engine.SetPlatform(std::make_unique<PhonePlatform>());
    }
    engine::Settings& settings = engine.GetSettings();
    settings.SetFloat(Constants::GameSpeedPref, Speeds[choices.NextBelow(Speeds.size())]);
    if (options.dualStart) {
        settings.SetInt(Constants::GameModePreffered, 1);
        settings.SetInt(Constants::LevelUnlockedPref, options.level);
    }
    if (options.bonusNodes) {
        settings.SetInt(Constants::BonusNodeActivationPreffered, 1);
    }
    if (options.colourBlind) {
        settings.SetInt(PlayerPalette::_prefColorBlindPalette, 1);
    }
    GameSceneOptions sceneOptions;
    sceneOptions.openLevel = opened;
    engine.LoadSceneNow(RegisterGameScene(engine, sceneOptions));
    LevelController* controller = LevelController::Instance();
    auto* recorder = engine.FindObjectOfType<replay::ReplayRecorder>(true);
    if (controller == nullptr || recorder == nullptr) {
        throw std::logic_error("The game scene made no match controller or replay recorder.");
    }
    recorder->keepInDataFolder = false;
    RandomPointerBot bot(*controller, options.seed);
    // The recorder is given a bare pointer, so the bot has to stay alive while the engine steps.
    recorder->SetInnerFeed(&bot);

    std::optional<replay::Replay> finished;
    // Copies the replay out to a local, which also ends the loop below.
    recorder->onFinished = [&finished](const replay::Replay& replay) { finished = replay; };
    int pausedFor = 0;
    // A match that never starts (a popup waits for a press the drags never give) ends the run.
    for (int frame = 0; frame < 3000 && !finished; ++frame) {
        // Cut before this round's pause or resume: the replay ends as the last frame left the match.
        if (recorder->Recording() && engine.GetTime().GameTime() >= options.maxGameSeconds) {
            break;
        }
        if (opened != options.level && frame == 5) {
            // Forward from the level before, or back from level 2 when level 1 is wanted.
            opened < options.level ? controller->PlayNextLevel() : controller->PlayPreviousLevel();
        }
        const GameState state = controller->GetGameState();
        if (state == GameState::Init && frame > 90) {
            controller->PlayLevel(); // the drags did not start it: the start button does
        } else if (state == GameState::Started && choices.NextBelow(300) == 0) {
            // About one frame in 300 pauses a running match. The phone's two kinds are equally
            // likely, and each sends the loss and the return together, so it is the countdown
            // below that ends the pause.
            if (!options.phonePauses) {
                controller->PauseGame();
            } else if (choices.NextBelow(2) == 0) {
                engine.NotifyFocus(false);
                engine.NotifyFocus(true);
            } else {
                engine.NotifyPause(true);
                engine.NotifyPause(false);
            }
            // Counted down only in frames that find the match paused: a 3 continues it on the
            // third such frame.
            pausedFor = 1 + static_cast<int>(choices.NextBelow(20));
        } else if (state == GameState::Paused && --pausedFor <= 0) {
            if (choices.NextBelow(2) == 0) {
                GameManager::Require().SetGameSpeed(Speeds[choices.NextBelow(Speeds.size())]);
            }
            controller->ContinueGame();
        }
        engine.Step(FrameLengths[choices.NextBelow(FrameLengths.size())]);
    }
    // A match cut short has no finished replay, so a snapshot of the recording stands in. It must
    // be taken before the shutdown, while the recorder still exists; it is empty if no match ever
    // began.
    std::optional<replay::Replay> made = finished ? finished : recorder->Snapshot();
    engine.Shutdown();
    if (!made) {
        throw std::runtime_error("The random match of level " + std::to_string(options.level) + " never started.");
    }
    return *made;
}

} // namespace tarvelle::sim
