#include "scenes/OptionsPanel.h"

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/Text.h"
#include "menus/GameMenuController.h"
#include "menus/OptionsController.h"
#include "scenes/OptionsCardLayout.h"
#include "scenes/PanelKit.h"
#include "services/GameService.h"
#include "services/GpgsAuthenticator.h"

#include <functional>
#include <string>

namespace tarvelle {

namespace {

using engine::SceneObject;
using panels::ButtonLook;
using ui::Icon;
using Cell = OptionsCardLayout::Cell;

constexpr float CardRadius = 30.0f;
// What lies under the card's translucent face: the face's own darkest shade, fully opaque, so no
// text or button of the screen beneath shows through.
constexpr engine::Color BackingColor{15.0f / 255.0f, 18.0f / 255.0f, 28.0f / 255.0f, 1.0f};

void ShowSavedGames() {
    // The authenticator that survived the first scene, not this scene's copy. The list needs a
    // signed-in player, so a signed-out one is asked first, as the other service screens do.
    GpgsAuthenticator* authenticator = GpgsAuthenticator::Instance();
    if (authenticator == nullptr) {
        return;
    }
    const GameService* service = GameService::Current();
    if (service != nullptr && service->IsAuthenticated()) {
        authenticator->ShowSelectUI();
        return;
    }
    authenticator->SignIn(SignInInteractivity::CanPromptAlways,
                          [] {
                              if (GpgsAuthenticator* live = GpgsAuthenticator::Instance()) {
                                  live->ShowSelectUI();
                              }
                          },
                          {});
}

struct CardBuilder {
    engine::Engine& engine;
    SceneObject& card;
    OptionsCardLayout& layout;

    SceneObject& Add(const std::string& name, Cell narrow, Cell wide, Icon icon, std::function<void()> onClick,
                     const std::string& caption, ButtonLook look = ButtonLook::Secondary) {
        const panels::Placement placement = panels::Offset(OptionsCardLayout::CellCentre(narrow, false),
                                                           OptionsCardLayout::SpanSize(narrow.span));
        engine::Button& button =
            panels::AddIconButton(engine, card, name, placement, icon, std::move(onClick), look, caption);
        layout.Items.push_back({button.Object().GetComponent<engine::RectTransform>(), narrow, wide});
        return button.Object();
    }
};

} // namespace

void BuildOptionsPanel(engine::Engine& engine, SceneObject& canvas, GameMenuController& menu,
                       const std::vector<SceneObject*>& keepClear) {
    SceneObject& root = panels::AddGroup(engine, canvas, "Options Panel", panels::Stretch());
    panels::AddDim(engine, root, "Options Panel Dim");
    auto& layout = root.AddComponent<OptionsCardLayout>();

    const engine::Vector2 narrow = OptionsCardLayout::CardSize(false);
    const engine::Vector2 wide = OptionsCardLayout::CardSize(true);
    SceneObject& backing =
        panels::AddGroup(engine, root, "Options Panel Backing", panels::Pinned({0.5f, 1.0f}, {}, narrow));
    layout._card = backing.GetComponent<engine::RectTransform>();
    layout._backing = &backing.AddComponent<engine::Panel>();
    layout._backing->color = BackingColor;
    layout._narrowBacking = ui::RoundedBox(narrow, CardRadius, ui::BoxStyle::Button);
    layout._wideBacking = ui::RoundedBox(wide, CardRadius, ui::BoxStyle::Button);
    SceneObject& card = panels::AddGroup(engine, backing, "Options Panel Card", panels::Stretch());
    layout._face = &card.AddComponent<engine::Panel>();
    layout._narrowFace = ui::RoundedBox(narrow, CardRadius, ui::BoxStyle::Panel);
    layout._wideFace = ui::RoundedBox(wide, CardRadius, ui::BoxStyle::Panel);
    for (engine::SceneObject* clear : keepClear) {
        layout._keepClear.push_back(clear->GetComponent<engine::RectTransform>());
    }

    constexpr float CloseCentre = OptionsCardLayout::CloseInset + 0.5f * OptionsCardLayout::CloseSide;
    panels::AddLabel(engine, card, "Title", panels::Pinned({0.5f, 1.0f}, {0.0f, -CloseCentre}, {320.0f, 70.0f}),
                     "Options", 46);
    GameMenuController* m = &menu;
    panels::AddIconButton(engine, card, "OptionsCloseButton",
                          panels::Pinned({1.0f, 1.0f}, {-CloseCentre, -CloseCentre},
                                         {OptionsCardLayout::CloseSide, OptionsCardLayout::CloseSide}),
                          Icon::Close, [m] { m->CloseOptions(); });

    auto& options = card.AddComponent<OptionsController>();
    // Across from the close button: the online account and its recovery code. It shares the
    // saves button's cloud, as the texture atlas has no room for another picture.
    options._accountBtn =
        &panels::AddIconButton(engine, card, "AccountButton",
                               panels::Pinned({0.0f, 1.0f}, {CloseCentre, -CloseCentre},
                                              {OptionsCardLayout::CloseSide, OptionsCardLayout::CloseSide}),
                               Icon::Cloud, [&options] { options.ShowAccount(); })
             .Object();
    CardBuilder b{engine, card, layout};
    // Narrow: two columns, six rows. Wide: four columns, three rows. Each switch is a pair
    // of buttons in one place, of which the one that applies shows; its caption is the state.
    const Cell sound{0, 0, 1};
    options._muteSoundBtn = &b.Add("MuteButton", sound, sound, Icon::SoundOn, [&options] { options.MuteSound(); },
                                   "Sound on");
    options._unmuteSoundBtn = &b.Add("UnmuteButton", sound, sound, Icon::SoundOff,
                                     [&options] { options.UnmuteSound(); }, "Sound off");
    const Cell numbers{1, 0, 1};
    options._numbersOffBtn = &b.Add("NumbersOffButton", numbers, numbers, Icon::Numbers,
                                    [&options] { options.HideNumbers(); }, "Numbers on");
    options._numbersOnBtn = &b.Add("NumbersOnButton", numbers, numbers, Icon::Numbers,
                                   [&options] { options.ShowNumbers(); }, "Numbers off");
    // The palette switch says what it switches in full, so it takes two columns.
    const Cell palettePortrait{0, 1, 2};
    const Cell paletteLandscape{2, 0, 2};
    options._colorBlindPaletteOnBtn =
        &b.Add("ColorBlindPaletteOnButton", palettePortrait, paletteLandscape, Icon::Shapes,
               [&options] { options.UseColorBlindPalette(); }, "Colour-blind mode: off");
    options._colorBlindPaletteOffBtn =
        &b.Add("ColorBlindPaletteOffButton", palettePortrait, paletteLandscape, Icon::Shapes,
               [&options] { options.UseStandardPalette(); }, "Colour-blind mode: on");
    b.Add("AchievementsButton", {0, 2}, {0, 1}, Icon::Trophy, [m] { m->SignIntoPlayGames(); }, "Trophies");
    b.Add("LeaderboardButton", {1, 2}, {1, 1}, Icon::Leaderboard, [m] { m->ShowLeaderboard(); }, "Ranking");
    b.Add("SavedGamesButton", {0, 3}, {2, 1}, Icon::Cloud, ShowSavedGames, "Saves");
    b.Add("WebsiteButton", {1, 3}, {3, 1}, Icon::Web, [m] { m->ShowWebLink(); }, "Website");
    b.Add("MusicCreditButton", {0, 4}, {0, 2}, Icon::Music, [m] { m->ShowMusicWebLink(); }, "Music");
    b.Add("MoreGamesButton", {1, 4}, {1, 2}, Icon::MoreGames, [m] { m->ShowMoreGames(); }, "More games");
    b.Add("QuitButton", {0, 5, 2}, {2, 2, 2}, Icon::Power, [m] { m->OpenQuitGamePanel(); }, "Quit",
          ButtonLook::Danger);

    // The card is laid out once the screen's shape is known, when it is first shown.
    root.SetActive(false);
    menu._creditsPanel = &root;
}

} // namespace tarvelle
