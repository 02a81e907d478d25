/*
 * Builds the feature selectors' part of the interface: the start-mode and bonus switches, the
 * colour picker, their popups and questions, the bonus explanation and the speed badge on the
 * slider. BuildSelectorPanels adds the selector components to the menu's canvas, and a short-lived
 * SelectorBuilder makes the widgets and stores pointers to them in those components. Clicks then
 * run from a button's callback to its selector, which gets the panels it needs through these
 * pointers. The popups and the explanation share one modal queue, and the finished selectors go
 * into the scene's references for the later wiring.
 */
#include "scenes/SelectorPanels.h"

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "menus/BonusNodeSelector.h"
#include "menus/BonusNodeTutorialPanel.h"
#include "menus/ModalQueue.h"
#include "menus/ColorSelector.h"
#include "menus/GameMenuController.h"
#include "menus/GameModeSelector.h"
#include "menus/SliderDisplayScript.h"
#include "scenes/FeatureDockLayout.h"
#include "scenes/PanelKit.h"
#include "scenes/SceneReferences.h"
#include "scenes/SelectorArt.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace tarvelle {

namespace {

using engine::Button;
using engine::Engine;
using engine::SceneObject;
using engine::Vector2;
using panels::ButtonLook;
using panels::Offset;
using panels::Pinned;
using selectorart::Picture;
using ui::Palette;

// The switches and the colour button: a picture above a word, small enough for three in a row
// beside the play button of a landscape phone.
constexpr Vector2 ItemSize{124.0f, 96.0f};
// Used for the landscape corner only; the portrait row has its own spacing below.
constexpr float ItemGap = 8.0f;
constexpr float CornerMargin = 20.0f;
// The portrait row sits between the speed slider's label and the level.
constexpr float PortraitRowY = 388.0f;
constexpr float PortraitRowSpacing = 12.0f;
// The speed slider's height with 0, 1 or 2 switches: a taller band is easier to catch, and it
// shrinks with the switches so its label stays clear of the portrait row.
constexpr std::array<float, 3> SliderHeights{120.0f, 108.0f, 96.0f};

constexpr Vector2 Round{96.0f, 96.0f};
// Two of these fit side by side in a card 560 wide: centred at 124 left and right of the middle,
// they leave 16 between them and 40 at each side.
constexpr Vector2 Half{232.0f, 96.0f};
constexpr Vector2 Swatch{112.0f, 112.0f};
constexpr Vector2 ExplanationSize{560.0f, 480.0f};

// Landscape places in the bottom right corner: the colour button at the corner, the bonus switch
// above it and the start-mode switch beside that.
panels::Placement CornerPlace(int column, int row) {
    // Columns count leftwards and rows upwards from the corner. Column 0, row 0 is centred at -82,
    // 68; column 1, row 1 lies 132 further left and 104 higher, at -214, 172.
    const float x = -(CornerMargin + ItemSize.x * 0.5f + static_cast<float>(column) * (ItemSize.x + ItemGap));
    const float y = CornerMargin + ItemSize.y * 0.5f + static_cast<float>(row) * (ItemSize.y + ItemGap);
    return Pinned({1.0f, 0.0f}, {x, y}, ItemSize);
}

// One state of a switch. The tint colours both the picture and the word, so the two always match.
struct Look {
    const char* name;
    Picture picture;
    const char* word;
    engine::Color tint;
};

// Holds references only and is gone once the panels are built, while the button callbacks live on
// with the scene. A callback must therefore capture pointers to scene objects by value, never this
// builder or a local reference.
struct SelectorBuilder {
    Engine& engine;
    GameMenuController& menu;
    SceneObject& canvas;

    // The tint is meant for the white pictures; one that has its own colours, such as a bonus
    // badge, needs plain white here. The sprite may be null when a component puts it in later.
    engine::Image& AddPicture(SceneObject& parent, const std::string& name, const panels::Placement& at,
                              selectorart::SpritePtr sprite, engine::Color tint = Palette::Text) {
        // An icon of the menus' kit, given a selector picture instead.
        engine::Image& image = panels::AddIcon(engine, parent, name, at, ui::Icon::Knob);
        image.sprite = std::move(sprite);
        image.color = tint;
        return image;
    }

    // A picture above a word, filling a switch; the selector shows one look at a time.
    SceneObject& AddLook(SceneObject& parent, const Look& look) {
        SceneObject& group = panels::AddGroup(engine, parent, look.name, panels::Stretch());
        // Around the middle of a 96 high switch, the picture spans -8 to 36 and the word below it
        // -42 to -12, which keeps 4 between them and 6 to the lower edge.
        AddPicture(group, "Icon", Offset({0.0f, 14.0f}, {44.0f, 44.0f}), selectorart::Get(look.picture),
                   look.tint);
        panels::AddLabel(engine, group, "Word", Offset({0.0f, -27.0f}, {ItemSize.x - 8.0f, 30.0f}), look.word,
                         22)
            .color = look.tint;
        return group;
    }

    // The button gets no text of its own, since its pictures and words are added as children. It
    // starts in the middle of the dock, so the caller must also list it in the layout's items with
    // its landscape place.
    Button& AddItem(SceneObject& dock, const char* name, std::function<void()> onClick) {
        return panels::AddButton(engine, dock, name, Offset({}, ItemSize), "", std::move(onClick));
    }

    // A card over a dimmed screen; hidden until shown.
    panels::ModalPanel Modal(const std::string& name, Vector2 size) {
        return panels::AddModalPanel(engine, canvas, name, size);
    }

    // A modal card with a title at the top.
    panels::ModalPanel Card(const std::string& name, Vector2 size, const std::string& title, float titleY) {
        const panels::ModalPanel modal = Modal(name, size);
        // titleY counts from the card's top edge, so it is negative; the width leaves 40 free on
        // each side.
        panels::AddLabel(engine, modal.card, "Title",
                         Pinned({0.5f, 1.0f}, {0.0f, titleY}, {size.x - 80.0f, 56.0f}), title, 40);
        return modal;
    }

    void AddLine(SceneObject& card, const panels::Placement& at, const std::string& line) {
        engine::Text& text = panels::AddLabel(engine, card, "Line", at, line, 28);
        text.color = Palette::MutedText;
    }

    // Announces a feature the player has just reached, with what it does.
    SceneObject& UnlockPopup(const std::string& name, selectorart::SpritePtr picture,
                             const std::string& title, const std::string& line, const char* okName,
                             std::function<void()> close) {
        // The size of the bonus explanation, which the popup of level 15 covers.
        constexpr Vector2 Size = ExplanationSize;
        const panels::ModalPanel modal = Card(name, Size, title, -214.0f);
        AddPicture(modal.card, "Picture", Pinned({0.5f, 1.0f}, {0.0f, -104.0f}, {130.0f, 130.0f}),
                   std::move(picture), Palette::Accent);
        AddLine(modal.card, Pinned({0.5f, 1.0f}, {0.0f, -294.0f}, {Size.x - 80.0f, 90.0f}), line);
        panels::AddButton(engine, modal.card, okName, Pinned({0.5f, 0.0f}, {0.0f, 66.0f}, Half), "Got it",
                          std::move(close), ButtonLook::Primary);
        return modal.root;
    }

    // Asks before a change that restarts the paused level.
    SceneObject& Question(const std::string& name, const std::string& title, const std::string& line,
                          const char* yesName, std::function<void()> yes, const char* noName,
                          std::function<void()> no) {
        constexpr Vector2 Size{560.0f, 340.0f};
        const panels::ModalPanel modal = Card(name, Size, title, -58.0f);
        // The line sits a little above the middle, from 136 to 216 below the card's top, clear of
        // the title, which ends at 86, and of the buttons, which start at 222.
        AddLine(modal.card, Offset({0.0f, 24.0f}, {Size.x - 80.0f, 80.0f}), line);
        // Neither button is given any closing of the question here; the callbacks passed in have
        // to see to that.
        panels::AddButton(engine, modal.card, yesName, Pinned({0.5f, 0.0f}, {-124.0f, 70.0f}, Half),
                          "Restart", std::move(yes), ButtonLook::Primary);
        panels::AddButton(engine, modal.card, noName, Pinned({0.5f, 0.0f}, {124.0f, 70.0f}, Half), "Cancel",
                          std::move(no));
        return modal.root;
    }

    // ----- the screens

    BonusNodeTutorialPanel& BonusExplanation() {
        const panels::ModalPanel modal = Modal("Bonus Node Tutorial Panel", ExplanationSize);
        // The component sits on the panel's root, the same object the close button below hands to
        // the menu.
        auto& panel = modal.root.AddComponent<BonusNodeTutorialPanel>();
        // Made without a sprite, and the title and description without text: the panel holds one
        // set of the three for each bonus type, given at the end of this method. White leaves the
        // badges in their own colours.
        panel._icon =
            &AddPicture(modal.card, "Bonus Icon", Pinned({0.5f, 1.0f}, {0.0f, -106.0f}, {150.0f, 150.0f}),
                        nullptr, engine::Color::White());
        panel._title = &panels::AddLabel(engine, modal.card, "Title",
                                         Pinned({0.5f, 1.0f}, {0.0f, -222.0f}, {480.0f, 56.0f}), "", 40);
        panel._description =
            &panels::AddLabel(engine, modal.card, "Description",
                              Pinned({0.5f, 1.0f}, {0.0f, -300.0f}, {480.0f, 84.0f}), "", 28);
        panel._description->color = Palette::MutedText;
        // The modal struct is a local of this method, so the callback keeps a pointer to the root
        // object itself.
        SceneObject* root = &modal.root;
        GameMenuController* m = &menu;
        panels::AddButton(
            engine, modal.card, "BonusTutorialCloseButton", Pinned({0.5f, 0.0f}, {0.0f, 66.0f}, Half),
            "Got it", [m, root] { m->CloseGo(root); }, ButtonLook::Primary);

        // The figures in these texts are written out by hand and read from no game setting. A
        // change to the production rate, the shield limits or the unit speed of bonus nodes has to
        // be repeated here.
        panel._iconProduction = selectorart::BonusBadge(NodeBonusType::Production);
        panel._titleProduction = "Production bonus";
        panel._descriptionProduction =
            "A node with a plus badge makes units three times as fast, but grows no shields.";
        panel._iconDefence = selectorart::BonusBadge(NodeBonusType::Shields);
        panel._titleDefence = "Shield bonus";
        panel._descriptionDefence = "A node with a shield badge grows up to 16 shields instead of 8.";
        panel._iconSpeed = selectorart::BonusBadge(NodeBonusType::Speed);
        panel._titleSpeed = "Speed bonus";
        panel._descriptionSpeed = "A node with an arrow badge sends faster units, but grows only 3 shields.";
        return panel;
    }

    // All that differs between the switches apart from their callbacks. It is filled by position,
    // and most fields are plain strings, so two entries swapped in the lists below still compile
    // and only show up as a wrong text or object name.
    struct SwitchContent {
        const char* name;
        Look off;
        Look on;
        panels::Placement landscape;
        const char* popupName;
        Picture popupPicture;
        const char* popupTitle;
        const char* popupLine;
        const char* popupOkName;
        const char* questionName;
        const char* questionTitle;
        const char* questionLine;
        const char* yesName;
        const char* noName;
    };
    // The pieces the concrete selector stores in its own lists, which the shared FeatureSelector
    // part does not receive. The scene's objects own them; these are plain pointers.
    struct SwitchParts {
        Button* toggle;
        SceneObject* offLook;
        SceneObject* onLook;
    };

    // A feature switch in the dock with its two looks, the selector's unlock popup and the question
    // it asks while paused; accepting that hides it and makes the change with a restart.
    SwitchParts Switch(SceneObject& dock, FeatureDockLayout& layout, FeatureSelector& selector,
                       const SwitchContent& c, std::function<void()> toggle, std::function<void()> accept) {
        // Popup and question are handled through the base class, so the same code serves both
        // selectors; what is special to one comes in through toggle and accept.
        FeatureSelector* s = &selector;
        Button& button = AddItem(dock, c.name, std::move(toggle));
        // The braces fix the order of evaluation, so the off look is added to the button before
        // the on look.
        const SwitchParts parts{&button, &AddLook(button.Object(), c.off), &AddLook(button.Object(), c.on)};
        // Only the landscape place is given for each item; the portrait row is described once for
        // the whole layout, by its height and spacing.
        layout.Items.push_back({button.Object().GetComponent<engine::RectTransform>(), c.landscape});
        selector._popup = &UnlockPopup(c.popupName, selectorart::Get(c.popupPicture), c.popupTitle,
                                       c.popupLine, c.popupOkName, [s] { s->ClosePopup(); });
        selector._confirmPanel = &Question(
            c.questionName, c.questionTitle, c.questionLine, c.yesName,
            [s, accept = std::move(accept)] {
                // Hidden before the change is made, so the question is not still open when the
                // level restarts.
                s->HideConfirmPanel();
                accept();
            },
            c.noName, [s] { s->HideConfirmPanel(); });
        return parts;
    }

    // Single start is the off state and dual start the on state. The button calls the plain
    // toggle, and only the question's yes button calls the confirmed one, so the two paths must
    // stay apart: wired to the confirmed call, the switch would skip the question.
    void ModeSwitch(SceneObject& dock, FeatureDockLayout& layout, GameModeSelector& modes) {
        GameModeSelector* s = &modes;
        const SwitchParts parts = Switch(
            dock, layout, modes,
            {"GameModeToggle",
             {"Single Look", Picture::SingleStart, "Single", Palette::Text},
             {"Dual Look", Picture::DualStart, "Dual", Palette::Accent},
             CornerPlace(1, 1),
             "Dual Start Unlocked Popup",
             Picture::DualStart,
             "Dual start unlocked",
             "Every player begins the level with an extra start node.",
             "DualStartPopupOkButton",
             "Game Mode Confirm Panel",
             "Change the start?",
             "The level starts over with the other start.",
             "GameModeConfirmYesButton",
             "GameModeConfirmNoButton"},
            [s] { s->ToggleGameMode(); }, [s] { s->ToggleGameModeConfirmed(true); });
        // The selector keeps lists, and each switch adds one entry to all three. Push them
        // together so the lists stay equally long.
        modes._gameModeToggle.push_back(parts.toggle);
        modes._single.push_back(parts.offLook);
        modes._dual.push_back(parts.onLook);
    }

    // Built like the start-mode switch, one column nearer the corner. Its off look is muted as
    // well as crossed out, because off means the feature is not in use, while a single start is a
    // mode of its own.
    void BonusSwitch(SceneObject& dock, FeatureDockLayout& layout, BonusNodeSelector& bonus) {
        BonusNodeSelector* s = &bonus;
        const SwitchParts parts = Switch(
            dock, layout, bonus,
            {"BonusNodesToggle",
             {"Off Look", Picture::BonusOff, "Bonus off", Palette::MutedText},
             {"On Look", Picture::BonusOn, "Bonus on", Palette::Accent},
             CornerPlace(0, 1),
             "Bonus Nodes Unlocked Popup",
             Picture::BonusOn,
             "Bonus nodes unlocked",
             "Switch them on and nodes with a badge produce faster, shield more or send faster units.",
             "BonusNodesPopupOkButton",
             "Bonus Nodes Confirm Panel",
             "Switch bonus nodes?",
             "The level starts over with the new setting.",
             "BonusNodesConfirmYesButton",
             "BonusNodesConfirmNoButton"},
            [s] { s->ToggleBonusNodeActivation(); }, [s] { s->ToggleBonusNodeActivationConfirmed(true); });
        bonus._bonusNodesToggle.push_back(parts.toggle);
        bonus._off.push_back(parts.offLook);
        bonus._on.push_back(parts.onLook);
    }

    // Builds the picker card with one swatch for each entry of PlayerColors, then the dock button
    // that opens it and the question asked before a restart. The table must already be filled, as
    // the number of swatches and the card's height are taken from it once, here.
    void ColorButtons(SceneObject& dock, FeatureDockLayout& layout, ColorSelector& colors) {
        const std::size_t count = colors.PlayerColors.size();
        constexpr float Pitch = 128.0f;
        // Rounds up to full rows of three: 6 colours give 2 rows, 7 give 3. Each row adds one
        // pitch to the card, so 2 rows make it 406 high and the space under the last row stays 36.
        const int rows = static_cast<int>((count + 2) / 3);
        const Vector2 size{480.0f, 150.0f + Pitch * static_cast<float>(rows)};
        const panels::ModalPanel picker = Card("Color Panel", size, "Your colour", -58.0f);
        SceneObject* pickerRoot = &picker.root;
        panels::AddIconButton(engine, picker.card, "ColorPanelCloseButton",
                              Pinned({1.0f, 1.0f}, {-62.0f, -62.0f}, Round), ui::Icon::Close,
                              [pickerRoot] { pickerRoot->SetActive(false); });
        ColorSelector* s = &colors;
        for (std::size_t i = 0; i < count; ++i) {
            const auto column = static_cast<float>(i % 3);
            // The division is done on whole numbers before the cast. Swatch 4 gets column 1 and
            // row 1, so it is centred across the card and 314 below its top.
            const auto row = static_cast<float>(i / 3);
            const panels::Placement at =
                Pinned({0.5f, 1.0f}, {(column - 1.0f) * Pitch, -186.0f - row * Pitch}, Swatch);
            SceneObject& object =
                panels::AddGroup(engine, picker.card, "ColorButton" + std::to_string(i), at);
            // The swatch is put together by hand instead of with AddButton, because its face is
            // the round picture itself, which takes the player colour.
            auto& face = object.AddComponent<engine::Image>();
            face.sprite = selectorart::Get(Picture::Swatch);
            face.preserveAspect = true;
            auto& button = object.AddComponent<Button>();
            button.targetGraphic = &face;
            button.colors.pressedColor = {0.75f, 0.75f, 0.78f, 1.0f};
            // Copied into the callback, so each button keeps its own number. It is the position in
            // PlayerColors, which is what SelectColor receives.
            const auto index = static_cast<std::int32_t>(i);
            // The panel closes first, so a question asked while paused stands alone.
            button.onClick.Add([s, pickerRoot, index] {
                pickerRoot->SetActive(false);
                s->SelectColor(index);
            });
            // Stretched over the swatch, so both pictures are drawn at the same scale: the ring
            // starts at 55 texels from the middle, 8 outside the disc's edge at 47.
            engine::Image& mark = AddPicture(object, "Selected Mark", panels::Stretch(),
                                             selectorart::Get(Picture::SelectionRing), Palette::Text);
            // A child of the ring, so it is shown and hidden together with it and the selector has
            // one mark per colour to handle.
            AddPicture(mark.Object(), "Check", Offset({}, {40.0f, 40.0f}),
                       selectorart::Get(Picture::CheckMark), Palette::AccentText);
            // Entry i of both lists belongs to colour i. The loop must add to both on every pass,
            // or the marks would no longer match the swatches.
            colors._colorSwatches.push_back(&face);
            colors._selectedBtnsInitPanel.push_back(&mark);
        }

        // Opens the card directly, without the modal queue, just as its close button and the
        // swatches hide it directly.
        Button& entry = AddItem(dock, "ColorPanelButton", [pickerRoot] { pickerRoot->SetActive(true); });
        colors._selectedColorSwatches.push_back(
            &AddPicture(entry.Object(), "Swatch", Offset({0.0f, 14.0f}, {60.0f, 60.0f}),
                        selectorart::Get(Picture::Swatch), engine::Color::White()));
        panels::AddLabel(engine, entry.Object(), "Word", Offset({0.0f, -27.0f}, {ItemSize.x - 8.0f, 30.0f}),
                         "Colour", 22);
        // This is the button in the dock and not the card with the swatches, whatever the field's
        // name suggests; the card is known only to the callbacks above.
        colors._colorSelectorPanel = &entry.Object();
        layout.Items.push_back({entry.Object().GetComponent<engine::RectTransform>(), CornerPlace(0, 0)});

        // Both answers go straight to the colour selector. Unlike the switches' questions, nothing
        // is hidden here first, so SubmitConfirmPanel and CloseConfirmPanel are the only code
        // these buttons run.
        colors._colorChangeConfimaPopup = &Question(
            "Color Change Confirm Popup", "Change colour?", "The level starts over in the new colour.",
            "ColorConfirmYesButton", [s] { s->SubmitConfirmPanel(); }, "ColorConfirmNoButton",
            [s] { s->CloseConfirmPanel(); });
        colors._menu = &menu;
    }

    // Needs a slider whose handleRect is already set, since the badge is hung on that object.
    SliderDisplayScript& SpeedPercent(engine::Slider& slider) {
        auto& display = canvas.AddComponent<SliderDisplayScript>();
        display._slider = &slider;
        display._sliderTransform = slider.Object().GetComponent<engine::RectTransform>();
        display._heights = SliderHeights;
        // A badge over the slider's knob while the speed changes.
        constexpr Vector2 BadgeSize{96.0f, 50.0f};
        // As a child of the knob the badge moves along with it, and no code has to follow the
        // slider's position.
        SceneObject& badge =
            panels::AddGroup(engine, slider.handleRect->Object(), "Speed Percent", Offset({}, BadgeSize));
        auto& face = badge.AddComponent<engine::Image>();
        face.sprite = ui::RoundedBox(BadgeSize, BadgeSize.y * 0.5f, ui::BoxStyle::Button);
        face.color = Palette::Accent;
        // The badge lies over the knob, so it must let the pointer through, or it would catch
        // touches meant for the slider.
        face.raycastTarget = false;
        display._handleOnText = &panels::AddLabel(engine, badge, "Percent", panels::Stretch(), "", 26);
        display._handleOnText->color = Palette::AccentText;
        display._handleOn = &badge;
        // Hidden until the first change of the value, so no empty badge shows on a slider nobody
        // has touched.
        badge.SetActive(false);
        SliderDisplayScript* d = &display;
        // The new value is dropped because Display takes none; the component has the slider itself
        // to read from.
        slider.onValueChanged.Add([d](float) { d->Display(); });
        return display;
    }
};

} // namespace

// The menu must come with its pause and init fragment, speed slider, quit panel and network panel
// already set, as all four are dereferenced here. The colour selector has to be in the references
// too: Get throws naming it if no builder has made it yet.
void BuildSelectorPanels(Engine& engine, GameMenuController& menu, SceneReferences& refs) {
    SceneObject& canvas = menu.Object();
    SelectorBuilder builder{engine, menu, canvas};
    // The popups and the explanation come one at a time: the unlock popup of level 15 first.
    auto& modals = canvas.AddComponent<ModalQueue>();
    // Made before the switches, so their unlock popups become later children of the canvas than
    // the explanation.
    BonusNodeTutorialPanel& explanation = builder.BonusExplanation();
    explanation._modals = &modals;
    refs.bonusNodeTutorialPanel.Set(explanation);

    // On the fragment the init and pause panels share, so the switches show in both.
    SceneObject& dock =
        panels::AddGroup(engine, *menu._pauseInitFragmentPanel, "Feature Switches", panels::Stretch());
    auto& layout = dock.AddComponent<FeatureDockLayout>();
    layout.PortraitRowY = PortraitRowY;
    layout.PortraitSpacing = PortraitRowSpacing;

    // The selectors sit on the canvas and not on the dock, so they do not go inactive with the
    // fragment that carries their buttons.
    auto& modes = canvas.AddComponent<GameModeSelector>();
    auto& bonus = canvas.AddComponent<BonusNodeSelector>();
    modes._modals = &modals;
    bonus._modals = &modals;
    builder.ModeSwitch(dock, layout, modes);
    builder.BonusSwitch(dock, layout, bonus);
    builder.ColorButtons(dock, layout, refs.colorSelector.Get());
    // These references are required ones, like the explanation above and the slider display below:
    // SceneReferences::Check fails the scene if one of them is left unset.
    refs.gameModeSelector.Set(modes);
    refs.bonusNodeSelector.Set(bonus);
    refs.sliderDisplay.Set(builder.SpeedPercent(*menu._gameSpeedSlider));

    // The back key may ask to quit while a popup of these is open: the popup steps aside for the
    // question and comes back after it.
    menu._quitGamePanel->SetAsLastSibling();
    // Both moves come after all the panels above are added, because a panel added later would
    // become the last sibling and lie over these two. The network panel is moved second and so
    // ends up over the quit question.
    menu._networkNotReachablePanel->SetAsLastSibling();
    modals._overriding = {menu._quitGamePanel, menu._networkNotReachablePanel};
    // The menu gets the same queue as the selectors and the explanation; a second queue would know
    // nothing of the popups waiting in this one.
    menu._modals = &modals;
}

} // namespace tarvelle
