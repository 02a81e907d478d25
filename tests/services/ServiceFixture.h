// The game scene with its local game service, on duel levels the human wins in a few seconds.
#pragma once

#include "engine/Log.h"
#include "match/MatchFixture.h"
#include "services/GpgsPanel.h"
#include "services/local/LocalGameAccount.h"
#include "services/local/LocalGameService.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelle::testing {

// The human at node 0 and a computer player at node 1.
inline LevelData ServiceDuel(std::int32_t id) {
    return MakeLevel(id, {{-2, 0, Human, 0, {1}}, {2, 0, Computer, 0, {}}});
}

class ServiceFixture {
public:
    // The account another device (or an earlier run) left in the data folder.
    void PresetAccount(const std::function<void(LocalGameAccount&)>& edit) const {
        LocalGameAccount account;
        edit(account);
        account.Save(match.DataFolder() / LocalGameService::FolderName);
    }

    // Opens `level` (a duel level of that id, plus any extra levels) with the given unlocked level.
    void Start(std::int32_t level, std::int32_t unlocked, std::vector<std::int32_t> extraLevels = {},
               std::vector<std::pair<std::string, int>> intSettings = {}) {
        match.AddLevel(ServiceDuel(level));
        for (const std::int32_t extra : extraLevels) {
            match.AddLevel(ServiceDuel(extra));
        }
        MatchFixture::Options options;
        options.openLevel = level;
        options.unlocked = unlocked;
        options.intSettings = std::move(intSettings);
        match.Start(options);
    }

    [[nodiscard]] LocalGameService& Service() const {
        return *match.engine->FindObjectOfType<LocalGameService>(true);
    }
    [[nodiscard]] GpgsPanel& Panel() const { return *match.engine->FindObjectOfType<GpgsPanel>(true); }

    // Steps until the condition holds, at most the given frames; false when it never did.
    template <typename Condition> bool StepUntil(Condition condition, int maxFrames = 30) {
        for (int i = 0; i < maxFrames && !condition(); ++i) {
            match.Step();
        }
        return condition();
    }

    void SignInThroughPrompt() {
        ASSERT_TRUE(StepUntil([&] { return Service().IsSignInPromptShowing(); }));
        Service().AcceptSignIn();
        match.Step(3);
    }

    // The human's node sends huge units at the computer's only node until the match ends.
    void WinDuel() {
        match.Node(0).SetUnitsCount(40);
        match.Node(0).SetTarget(&match.Node(1));
        match.Controller().PlayLevel();
        ASSERT_TRUE(
            StepUntil([&] { return match.Controller().GetGameState() == GameState::Ended; }, 60 * 60));
        ASSERT_EQ(match.Controller().GetEndReason(), EndReason::Win);
    }

    MatchFixture match;
};

// The position of the first log line holding the fragment, or -1.
inline long FirstLine(const engine::ScopedLogCapture& log, std::string_view fragment, std::size_t from = 0) {
    const auto& lines = log.Lines();
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (lines[i].text.find(fragment) != std::string::npos) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

inline long CountLines(const engine::ScopedLogCapture& log, std::string_view fragment) {
    return std::count_if(log.Lines().begin(), log.Lines().end(),
                         [&](const auto& line) { return line.text.find(fragment) != std::string::npos; });
}

} // namespace tarvelle::testing
