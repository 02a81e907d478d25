// What the game service's own screens (sign-in prompt, achievements, leaderboard, saved games) are
// bound to, so the local stand-in and the network service share one set of screens and widget names.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarvelle::engine {
class SceneObject;
class Text;
} // namespace tarvelle::engine

namespace tarvelle {

// The widgets of the service's screens; any of them may be missing.
struct LocalServiceScreens {
    // One line of the saved-games list: the row, its text and its delete button.
    struct SavedGameRow {
        engine::SceneObject* row = nullptr;
        engine::Text* label = nullptr;
        engine::SceneObject* deleteButton = nullptr;
    };

    engine::SceneObject* signInPrompt = nullptr;
    engine::Text* signInQuestion = nullptr;
    engine::SceneObject* achievements = nullptr;
    engine::Text* achievementsText = nullptr;
    engine::SceneObject* leaderboard = nullptr;
    engine::Text* leaderboardText = nullptr;
    engine::SceneObject* savedGames = nullptr;
    engine::Text* savedGamesTitle = nullptr;
    // Rows beyond the listed games are hidden; games beyond the rows are listed but not shown.
    std::vector<SavedGameRow> savedGameRows;
    engine::SceneObject* createButton = nullptr;
};

class ServiceScreenControls {
public:
    virtual ~ServiceScreenControls() = default;

    virtual void AcceptSignIn() = 0;
    virtual void DeclineSignIn() = 0;
    virtual void CloseAchievements() = 0;
    virtual void CloseLeaderboard() = 0;
    // Index into the saved games the selection screen lists.
    virtual void SelectSavedGame(std::size_t index) = 0;
    virtual void CreateSavedGame() = 0;
    virtual void DeleteSavedGame(std::size_t index) = 0;
    virtual void CloseSavedGames() = 0;
    [[nodiscard]] virtual std::string SignInQuestion() const = 0;
    // The widgets the screens' builder fills in.
    [[nodiscard]] virtual LocalServiceScreens& ScreenWidgets() = 0;
};

} // namespace tarvelle
