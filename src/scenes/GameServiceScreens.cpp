/*
 * Builds the service's screens on one canvas under the owner: a sign-in prompt, two plain list
 * screens and a saved-games screen with a fixed set of rows. Pointers to the roots, texts and rows
 * go into the LocalServiceScreens that the service hands out, so the service can reach what was
 * built here. In the other direction, the buttons call back into the service. The handlers hold
 * the service by reference, so it must outlive the buttons.
 */
#include "scenes/GameServiceScreens.h"

#include "engine/Button.h"
#include "engine/SceneObject.h"
#include "engine/Text.h"
#include "scenes/PanelKit.h"
#include "services/ServiceScreenControls.h"

#include <string>

namespace tarvelle {

namespace {

using engine::SceneObject;
using engine::Vector2;
using panels::AddButton;
using panels::AddLabel;
using panels::ButtonLook;
using panels::Pinned;

// Above every panel of the game: the service's screens come from outside the game.
constexpr int ScreensSortingOrder = 1000;
constexpr Vector2 ButtonSize{250.0f, 96.0f};

// A list screen: a title, a text of lines and a close button.
SceneObject& AddListScreen(engine::Engine& engine, SceneObject& canvas, const std::string& name,
                           const std::string& title, const std::string& closeName, engine::Text*& list,
                           std::function<void()> close) {
    const panels::ModalPanel modal = panels::AddModalPanel(engine, canvas, name, {600.0f, 540.0f});
    SceneObject& screen = modal.card;
    AddLabel(engine, screen, "Title", Pinned({0.5f, 1.0f}, {0.0f, -50.0f}, {540.0f, 60.0f}), title, 38);
    // The text goes back through the reference parameter because the return value is already taken
    // by the screen's root. It starts empty.
    list = &AddLabel(engine, screen, "List", Pinned({0.5f, 0.5f}, {0.0f, 10.0f}, {520.0f, 300.0f}), "", 26);
    list->alignment = engine::TextAnchor::UpperLeft;
    AddButton(engine, screen, closeName, Pinned({0.5f, 0.0f}, {0.0f, 70.0f}, ButtonSize), "Close",
              std::move(close));
    return modal.root;
}

} // namespace

void BuildGameServiceScreens(engine::Engine& engine, SceneObject& owner, ServiceScreenControls& service) {
    // A reference, not a copy: the assignments below write straight into the service's own
    // widgets.
    LocalServiceScreens& screens = service.ScreenWidgets();
    SceneObject& canvas = panels::AddCanvas(engine, "Game Service Screens", &owner, ScreensSortingOrder);

    const panels::ModalPanel promptModal =
        panels::AddModalPanel(engine, canvas, "Sign-in Prompt", {600.0f, 340.0f});
    SceneObject& prompt = promptModal.card;
    // The question is read once, while building; a later change of wording has to be written
    // through the pointer kept here.
    screens.signInQuestion =
        &AddLabel(engine, prompt, "Question", Pinned({0.5f, 1.0f}, {0.0f, -100.0f}, {540.0f, 140.0f}),
                  service.SignInQuestion(), 30);
    AddButton(
        engine, prompt, "SignInAcceptButton", Pinned({0.5f, 0.0f}, {-140.0f, 76.0f}, ButtonSize), "Sign in",
        [&service] { service.AcceptSignIn(); }, ButtonLook::Primary);
    AddButton(engine, prompt, "SignInDeclineButton", Pinned({0.5f, 0.0f}, {140.0f, 76.0f}, ButtonSize),
              "Not now", [&service] { service.DeclineSignIn(); });
    screens.signInPrompt = &promptModal.root;

    // One call fills two widgets: the root through the return value and the list text through the
    // reference argument.
    screens.achievements =
        &AddListScreen(engine, canvas, "Achievements Screen", "Achievements", "AchievementsCloseButton",
                       screens.achievementsText, [&service] { service.CloseAchievements(); });
    screens.leaderboard =
        &AddListScreen(engine, canvas, "Leaderboard Screen", "Leaderboard", "LeaderboardCloseButton",
                       screens.leaderboardText, [&service] { service.CloseLeaderboard(); });

    const panels::ModalPanel savesModal =
        panels::AddModalPanel(engine, canvas, "Saved Games Screen", {600.0f, 560.0f});
    SceneObject& saves = savesModal.card;
    screens.savedGamesTitle =
        &AddLabel(engine, saves, "Title", Pinned({0.5f, 1.0f}, {0.0f, -50.0f}, {540.0f, 60.0f}), "", 34);
    for (int i = 0; i < SavedGameRows; ++i) {
        const std::string index = std::to_string(i);
        // The handlers run long after the loop, so they capture this per-row constant by value. It
        // is also the type they pass to the service as the slot.
        const auto slot = static_cast<std::size_t>(i);
        // Rows are 96 high and 106 apart, leaving 10 between them: rows 0, 1 and 2 sit at -140,
        // -246 and -352.
        SceneObject& row = panels::AddGroup(
            engine, saves, "Saved Game Row " + index,
            Pinned({0.5f, 1.0f}, {0.0f, -140.0f - 106.0f * static_cast<float>(i)}, {540.0f, 96.0f}));
        engine::Button& select = AddButton(engine, row, "SavedGameButton" + index,
                                           Pinned({0.0f, 0.5f}, {200.0f, 0.0f}, {400.0f, 96.0f}), "",
                                           [&service, slot] { service.SelectSavedGame(slot); });
        // The button is made with an empty caption, and its text is kept so that it can be filled
        // later. The lookup depends on AddButton giving the button a child called "Label"; the
        // result is used unchecked, so a rename there must be made here too.
        engine::Text* label = select.Object().FindChild("Label")->GetComponent<engine::Text>();
        label->fontSize = 26;
        engine::Button& remove = panels::AddIconButton(
            engine, row, "DeleteSavedGameButton" + index,
            Pinned({1.0f, 0.5f}, {-60.0f, 0.0f}, {120.0f, 96.0f}), ui::Icon::Close,
            [&service, slot] { service.DeleteSavedGame(slot); }, ButtonLook::Danger);
        // Rows start hidden, so a slot without a saved game shows no blank button.
        row.SetActive(false);
        // Rows are appended in slot order, so with a list that starts empty, entry i is the row
        // whose buttons pass slot i. Building twice for the same service would append a second set
        // and break that match.
        screens.savedGameRows.push_back({&row, label, &remove.Object()});
    }
    // The scene object is kept rather than the Button, so the whole button can be switched on and
    // off.
    screens.createButton =
        &AddButton(
             engine, saves, "NewSaveButton", Pinned({0.5f, 0.0f}, {-140.0f, 70.0f}, ButtonSize), "New save",
             [&service] { service.CreateSavedGame(); }, ButtonLook::Primary)
             .Object();
    AddButton(engine, saves, "SavedGamesCloseButton", Pinned({0.5f, 0.0f}, {140.0f, 70.0f}, ButtonSize),
              "Close", [&service] { service.CloseSavedGames(); });
    screens.savedGames = &savesModal.root;
}

} // namespace tarvelle
