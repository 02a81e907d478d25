/*
 * Builds the object trees for the rewarded video screen, the skip-level panel with its notice, and
 * the rate prompt, then wires them to the components that run them. Each builder adds its
 * component first, so the button callbacks can capture a reference to it, and then stores pointers
 * to the texts, buttons and objects that component has to change later. The two exported functions
 * join the parts: one sets up the ad service with a function for making the video screen, the
 * other builds both panels under a canvas and ties the rate prompt to its controller.
 */
#include "scenes/SkipAndRatePanels.h"

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "menus/RateGameController.h"
#include "menus/RateGamePopup.h"
#include "menus/SkipLevelPanel.h"
#include "scenes/PanelKit.h"
#include "services/AdServiceScript.h"
#include "services/ads/AdVideoPanel.h"
#include "services/ads/LocalAdService.h"

namespace tarvelle {

namespace {

using engine::Engine;
using engine::SceneObject;
using engine::Vector2;
using panels::AddButton;
using panels::AddLabel;
using panels::AddPanel;
using panels::ButtonLook;
using panels::Offset;
using panels::Pinned;

// Drawn over every menu and panel, as the screen of a network's video would be.
constexpr int VideoSortingOrder = 100;

// Two of these fit side by side on a 600-unit card: centred at -140 and 140 they leave a gap of 30
// between them and 35 to each card edge.
constexpr Vector2 ButtonSize{250.0f, 96.0f};
constexpr Vector2 LineSize{540.0f, 50.0f};
constexpr Vector2 CloseSize{96.0f, 96.0f};

// Has a canvas of its own with no parent, so it does not depend on the menu canvas being shown.
// The signature has to fit LocalAdService's _videoPanelTemplate, which stores this function.
SceneObject& MakeAdVideoPanel(Engine& engine) {
    SceneObject& root = panels::AddCanvas(engine, "Ad Video", nullptr, VideoSortingOrder);
    auto& panel = root.AddComponent<AdVideoPanel>();
    // Covers the whole screen so no press reaches the game while the video plays.
    SceneObject& screen = AddPanel(engine, root, "Screen", panels::Stretch());
    screen.GetComponent<engine::Panel>()->color = {0.0f, 0.0f, 0.0f, 0.96f};
    screen.SetActive(true);
    AddLabel(engine, screen, "Title", Offset({0.0f, 70.0f}, LineSize), "Rewarded video", 38);
    // Starts empty; AdVideoPanel gets the pointer so that it can write the seconds into the text.
    panel._countdownTxt = &AddLabel(engine, screen, "Countdown", Offset({0.0f, -10.0f}, LineSize), "", 56);
    AddButton(engine, screen, "AdVideoCloseButton", Pinned({1.0f, 1.0f}, {-140.0f, -64.0f}, {240.0f, 96.0f}),
              "Close", [&panel] { panel.Close(); });
    return root;
}

// The component sits on the modal's root while the texts and buttons go on its card. The callbacks
// hold a reference to the component, so it must live as long as the buttons do.
SkipLevelPanel& BuildSkipLevelPanel(Engine& engine, SceneObject& canvas) {
    const panels::ModalPanel modal =
        panels::AddModalPanel(engine, canvas, "SkipLevelPanel", {600.0f, 500.0f});
    SceneObject& object = modal.card;
    auto& panel = modal.root.AddComponent<SkipLevelPanel>();
    // Shifted 30 to the left to clear the close button: the title reaches 180 right of the card's
    // middle, and the button starts at 188 (300 - 64 - 48).
    AddLabel(engine, object, "Title", Pinned({0.5f, 1.0f}, {-30.0f, -60.0f}, {420.0f, 60.0f}),
             "Skip this level", 38);
    panels::AddIconButton(engine, object, "SkipLevelCloseButton",
                          Pinned({1.0f, 1.0f}, {-64.0f, -64.0f}, CloseSize), ui::Icon::Close,
                          [&panel] { panel.CloseSkipLevelPanel(); });

    engine::Text& counter =
        AddLabel(engine, object, "Counter", Offset({0.0f, 60.0f}, {160.0f, 96.0f}), "", 80);
    counter.color = ui::Palette::Accent;
    panel._counterObj = &counter.Object();
    panel._counterTxt = &counter;
    panel._text =
        &AddLabel(engine, object, "Charges Text", Offset({0.0f, -20.0f}, LineSize), "skips left today", 28)
             .Object();
    // Takes the same place as the charges text above, so only one of the two may be active at a
    // time; this one starts hidden.
    engine::Text& noMore =
        AddLabel(engine, object, "No More Charges", Offset({0.0f, -20.0f}, LineSize), "", 28);
    noMore.color = ui::Palette::MutedText;
    noMore.Object().SetActive(false);
    panel._noMoreChargesObj = &noMore.Object();
    panel._noMoreChargesTxt = &noMore;

    // Kept by the panel, unlike the video button, because the component needs a handle on this
    // button after it is built.
    panel._useChargeBtn = &AddButton(
        engine, object, "UseChargeButton", Pinned({0.5f, 0.0f}, {-140.0f, 84.0f}, ButtonSize), "Use a skip",
        [&panel] { panel.UseChargeClicked(); }, ButtonLook::Primary);
    AddButton(engine, object, "WatchVideoButton", Pinned({0.5f, 0.0f}, {140.0f, 84.0f}, ButtonSize),
              "Watch a video", [&panel] { panel.SkipLevel(); });

    // A sibling drawn after the panel, so it covers it and stays closed when the panel reopens.
    const panels::ModalPanel noticeModal =
        panels::AddModalPanel(engine, canvas, "Skip Level Not Available", {560.0f, 300.0f});
    SceneObject& notice = noticeModal.card;
    AddLabel(engine, notice, "Message", Offset({0.0f, 50.0f}, {500.0f, 110.0f}),
             "No video can be shown right now.", 30);
    AddButton(
        engine, notice, "SkipNotAvailableOkButton", Pinned({0.5f, 0.0f}, {0.0f, 74.0f}, ButtonSize), "OK",
        [&panel] { panel.CloseSkipLevelNotAvailablePanel(); }, ButtonLook::Primary);
    // The notice hangs under the canvas and not under the panel, so this pointer is the panel's
    // way to reach it. It names the root, not the card, so that the backing is switched along with
    // the card.
    panel._skipLevelNotAvailablePanel = &noticeModal.root;
    return panel;
}

RateGamePopup& BuildRateGamePopup(Engine& engine, SceneObject& canvas) {
    const panels::ModalPanel modal = panels::AddModalPanel(engine, canvas, "RateGamePopup", {600.0f, 460.0f});
    SceneObject& object = modal.card;
    auto& popup = modal.root.AddComponent<RateGamePopup>();
    AddLabel(engine, object, "Question", Pinned({0.5f, 1.0f}, {0.0f, -64.0f}, LineSize), "Enjoying Tarvelle?",
             40);
    AddLabel(engine, object, "Request", Pinned({0.5f, 1.0f}, {0.0f, -128.0f}, {520.0f, 60.0f}),
             "A rating in the store helps a lot.", 30)
        .color = ui::Palette::MutedText;
    // All three answers go into one list so that the popup can treat them together. The upper pair
    // is centred 196 above the card's bottom and the last button 74, which leaves 26 between the
    // rows.
    popup._buttons = {
        &AddButton(
            engine, object, "RateButton", Pinned({0.5f, 0.0f}, {-140.0f, 196.0f}, ButtonSize), "Rate it",
            [&popup] { popup.RedirectToStore(); }, ButtonLook::Primary),
        &AddButton(engine, object, "NoRateButton", Pinned({0.5f, 0.0f}, {140.0f, 196.0f}, ButtonSize),
                   "No, thanks", [&popup] { popup.NoRate(); }),
        &AddButton(engine, object, "RateLaterButton", Pinned({0.5f, 0.0f}, {0.0f, 74.0f}, ButtonSize),
                   "Later", [&popup] { popup.ClosePopup(); }),
    };
    return popup;
}

} // namespace

// Both components share one object, and the service is added first because the script needs its
// address. Only the function is stored as the template, so no video canvas is built here.
AdServiceScript& BuildAdService(Engine& engine) {
    SceneObject& object = engine.CreateObject("Ad Service");
    auto& ads = object.AddComponent<LocalAdService>();
    ads._videoPanelTemplate = MakeAdVideoPanel;
    auto& script = object.AddComponent<AdServiceScript>();
    script._adService = &ads;
    return script;
}

// The controller gets an object of its own outside the popup, so hiding the popup does not switch
// off the component that has to open it. It keeps the address of the level controller, which must
// therefore outlive it.
SkipLevelPanel& BuildSkipAndRatePanels(Engine& engine, SceneObject& canvas, LevelController& controller) {
    SkipLevelPanel& skip = BuildSkipLevelPanel(engine, canvas);
    RateGamePopup& popup = BuildRateGamePopup(engine, canvas);
    auto& rate = engine.CreateObject("Rate Game Controller").AddComponent<RateGameController>();
    rate._rateGamePopup = &popup;
    rate._levelController = &controller;
    return skip;
}

} // namespace tarvelle
