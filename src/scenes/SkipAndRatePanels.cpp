#include "scenes/SkipAndRatePanels.h"

#include "engine/Image.h"
#include "engine/Text.h"
#include "menus/RateGameController.h"
#include "menus/RateGamePopup.h"
#include "menus/SkipLevelPanel.h"
#include "services/AdServiceScript.h"
#include "services/ServicePanels.h"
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

// Drawn over every menu and panel, as the screen of a network's video would be.
constexpr int VideoSortingOrder = 100;

constexpr Vector2 ButtonSize{220.0f, 56.0f};
constexpr Vector2 LineSize{560.0f, 48.0f};

// A box of the given size, moved from the middle of its parent by an offset in canvas units.
panels::Placement Offset(Vector2 offset, Vector2 size) {
    panels::Placement placement = panels::Centred({0.5f, 0.5f}, size);
    placement.position = offset;
    return placement;
}

SceneObject& MakeAdVideoPanel(Engine& engine) {
    SceneObject& root = panels::AddCanvas(engine, "Ad Video", nullptr, VideoSortingOrder);
    auto& panel = root.AddComponent<AdVideoPanel>();
    // Covers the whole screen so no press reaches the game while the video plays.
    SceneObject& screen = AddPanel(engine, root, "Screen", panels::Stretch());
    screen.GetComponent<engine::Panel>()->color = {0.0f, 0.0f, 0.0f, 0.96f};
    screen.SetActive(true);
    AddLabel(engine, screen, "Title", Offset({0.0f, 60.0f}, LineSize), "Rewarded video", 36);
    panel._countdownTxt = &AddLabel(engine, screen, "Countdown", Offset({0.0f, -10.0f}, LineSize), "", 48);
    panels::Placement corner = panels::Centred({1.0f, 1.0f}, ButtonSize);
    corner.position = {-130.0f, -48.0f};
    AddButton(engine, screen, "Close", corner, "Close", [&panel] { panel.Close(); });
    return root;
}

void BuildSkipLevelPanel(Engine& engine, SceneObject& canvas) {
    SceneObject& object = AddPanel(engine, canvas, "SkipLevelPanel", Offset({}, {640.0f, 420.0f}));
    auto& panel = object.AddComponent<SkipLevelPanel>();
    AddLabel(engine, object, "Title", Offset({0.0f, 160.0f}, LineSize), "Skip this level", 34);

    engine::Text& counter =
        AddLabel(engine, object, "Counter", Offset({0.0f, 90.0f}, {120.0f, 64.0f}), "", 48);
    panel._counterObj = &counter.Object();
    panel._counterTxt = &counter;
    panel._text =
        &AddLabel(engine, object, "Charges Text", Offset({0.0f, 30.0f}, LineSize), "skips left today", 24)
             .Object();
    engine::Text& noMore =
        AddLabel(engine, object, "No More Charges", Offset({0.0f, 30.0f}, LineSize), "", 24);
    noMore.Object().SetActive(false);
    panel._noMoreChargesObj = &noMore.Object();
    panel._noMoreChargesTxt = &noMore;

    AddButton(engine, object, "Use Charge", Offset({-130.0f, -70.0f}, ButtonSize), "Use a skip",
              [&panel] { panel.UseChargeClicked(); });
    AddButton(engine, object, "Watch Video", Offset({130.0f, -70.0f}, ButtonSize), "Watch a video",
              [&panel] { panel.SkipLevel(); });
    AddButton(engine, object, "Close", Offset({0.0f, -150.0f}, ButtonSize), "Close",
              [&panel] { panel.CloseSkipLevelPanel(); });

    // A sibling drawn after the panel, so it covers it and stays closed when the panel reopens.
    SceneObject& notice = AddPanel(engine, canvas, "Skip Level Not Available", Offset({}, {560.0f, 240.0f}));
    AddLabel(engine, notice, "Message", Offset({0.0f, 40.0f}, LineSize), "No video can be shown right now.",
             26);
    AddButton(engine, notice, "OK", Offset({0.0f, -60.0f}, ButtonSize), "OK",
              [&panel] { panel.CloseSkipLevelNotAvailablePanel(); });
    panel._skipLevelNotAvailablePanel = &notice;
}

RateGamePopup& BuildRateGamePopup(Engine& engine, SceneObject& canvas) {
    SceneObject& object = AddPanel(engine, canvas, "RateGamePopup", Offset({}, {640.0f, 360.0f}));
    auto& popup = object.AddComponent<RateGamePopup>();
    AddLabel(engine, object, "Question", Offset({0.0f, 90.0f}, LineSize), "Enjoying Tarvelle?", 34);
    AddLabel(engine, object, "Request", Offset({0.0f, 30.0f}, LineSize), "A rating in the store helps a lot.",
             24);
    AddButton(engine, object, "Rate", Offset({-130.0f, -50.0f}, ButtonSize), "Rate it",
              [&popup] { popup.RedirectToStore(); });
    AddButton(engine, object, "No Rate", Offset({130.0f, -50.0f}, ButtonSize), "No, thanks",
              [&popup] { popup.NoRate(); });
    AddButton(engine, object, "Close", Offset({0.0f, -125.0f}, ButtonSize), "Later",
              [&popup] { popup.ClosePopup(); });
    return popup;
}

} // namespace

AdServiceScript& BuildAdService(Engine& engine) {
    SceneObject& object = engine.CreateObject("Ad Service");
    auto& ads = object.AddComponent<LocalAdService>();
    ads._videoPanelTemplate = MakeAdVideoPanel;
    auto& script = object.AddComponent<AdServiceScript>();
    script._adService = &ads;
    return script;
}

void BuildSkipAndRatePanels(Engine& engine, SceneObject& canvas, LevelController& controller) {
    BuildSkipLevelPanel(engine, canvas);
    RateGamePopup& popup = BuildRateGamePopup(engine, canvas);
    auto& rate = engine.CreateObject("Rate Game Controller").AddComponent<RateGameController>();
    rate._rateGamePopup = &popup;
    rate._levelController = &controller;
}

} // namespace tarvelle
