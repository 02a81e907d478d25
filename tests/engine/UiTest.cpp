/*
 * Builds small canvases in an engine and checks where elements land, which control a press
 * reaches, how a slider turns pointer positions into values and how long immediate labels last.
 * AddElement turns a Layout into a placed RectTransform, and the pointer and slider fixtures build
 * their scenes with it. Presses and releases are put into the engine's input and handed out by a
 * Step, after which the tests read the states and the counts that callbacks gathered. Screen
 * rectangles have their origin at the bottom left with y going up, while immediate labels are
 * given from the top.
 */
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/ImmediateGui.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/UiSystem.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarvelle::engine {
namespace {

constexpr float Frame = 1.0f / 60.0f;

EngineConfig WithScreen(int width, int height) {
    EngineConfig config;
    config.screen.width = width;
    config.screen.height = height;
    return config;
}

// The rectangles come out of float arithmetic with fractions such as a scale of 1.7778, so they
// are compared within a thousandth of a pixel.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// The tests fill this by position, so the order of the fields matters. The anchors are fractions
// of the parent's rectangle, sizeDelta is added to the span between them, and the pivot is the
// point of the element that anchoredPosition places relative to the anchors.
struct Layout {
    Vector2 anchorMin;
    Vector2 anchorMax;
    Vector2 pivot;
    Vector2 anchoredPosition;
    Vector2 sizeDelta;
};

// Adds a child with the given layout. The caller may read its ScreenRect straight away, without a
// Step in between.
RectTransform& AddElement(Engine& engine, SceneObject& parent, const std::string& name,
                          const Layout& layout) {
    SceneObject& object = engine.CreateObject(name, &parent);
    RectTransform& rt = object.AddComponent<RectTransform>();
    rt.anchorMin = layout.anchorMin;
    rt.anchorMax = layout.anchorMax;
    rt.pivot = layout.pivot;
    rt.anchoredPosition = layout.anchoredPosition;
    rt.sizeDelta = layout.sizeDelta;
    return rt;
}

// ---------------------------------------------------------------- layout

TEST(UiRectTransformTest, AnchorsPivotAndOffsetsPlaceElementsOnLandscapeAndPortraitScreens) {
    struct Case {
        const char* name;
        Layout layout;
        std::function<Rect(float w, float h)> expected;
    };
    const std::vector<Case> cases{
        {"stretched with an inset",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}},
         [](float w, float h) {
             // The anchors span the whole screen and sizeDelta takes 20 and 40 off. With the pivot
             // in the centre the loss is shared by both sides, which gives offsets of 10 and 20.
             return Rect{10, 20, w - 20, h - 40};
         }},
        {"top right corner",
         {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}},
         [](float w, float h) {
             // The element's top right corner sits at (w - 10, h - 10), and its size of 200 x 100
             // reaches left and down from there. At 1920 x 1080 that is x 1710 and y 970.
             return Rect{w - 210, h - 110, 200, 100};
         }},
        {"bottom left corner",
         {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {200, 100}},
         [](float, float) {
             return Rect{10, 10, 200, 100};
         }},
        {"centred, moved up",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 50}, {300, 100}},
         [](float w, float h) {
             // The centre is at h / 2 + 50 and half the height is 50, so the bottom edge falls
             // exactly on h / 2.
             return Rect{w / 2 - 150, h / 2, 300, 100};
         }},
        {"hung from the top centre by its top left",
         {{0.5f, 1}, {0.5f, 1}, {0, 1}, {0, 0}, {100, 60}},
         [](float w, float h) {
             // The pivot (0, 1) is the top left corner, so the element starts at the middle of the
             // screen and hangs 60 down from the top edge.
             return Rect{w / 2, h - 60, 100, 60};
         }},
        {"bar along the bottom",
         {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-100, 80}},
         [](float w, float) {
             // Across, the anchors span the width and sizeDelta takes off 100, 50 on each side.
             // Upwards they coincide, so 80 is the height itself.
             return Rect{50, 0, w - 100, 80};
         }},
        {"right half",
         {{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
         [](float w, float h) {
             return Rect{w / 2, 0, w / 2, h};
         }},
    };
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{1920, 1080}, {1080, 1920}}) {
        Engine engine(WithScreen(width, height));
        SceneObject& root = engine.CreateObject("Canvas");
        root.AddComponent<Canvas>();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width) + "x" + std::to_string(height));
            // Elements of earlier cases stay on the canvas. They do not disturb this one, because
            // a rectangle depends on the parent and not on siblings.
            const RectTransform& rt = AddElement(engine, root, c.name, c.layout);
            ExpectRect(rt.ScreenRect(), c.expected(static_cast<float>(width), static_cast<float>(height)));
        }
    }
}

TEST(UiRectTransformTest, ChildrenArePlacedInTheirParentsRectangle) {
    Engine engine(WithScreen(1080, 1920));
    SceneObject& root = engine.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    RectTransform& panel =
        AddElement(engine, root, "panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-200, -200}});
    RectTransform& corner =
        AddElement(engine, panel.Object(), "close", {{1, 0}, {1, 0}, {1, 0}, {-5, 5}, {50, 40}});
    ExpectRect(panel.ScreenRect(), {100, 100, 880, 1720});
    // The anchor is the panel's bottom right corner, (980, 100). Moved by (-5, 5) it puts the
    // pivot at (975, 105), and the width of 50 brings the left edge to 925.
    ExpectRect(corner.ScreenRect(), {100 + 880 - 55, 105, 50, 40});

    // An object without a rectangle passes its parent's through.
    SceneObject& group = engine.CreateObject("group", &panel.Object());
    RectTransform& inGroup =
        AddElement(engine, group, "inGroup", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    ExpectRect(inGroup.ScreenRect(), {100, 100, 880, 1720});

    // Setting a size keeps the anchors: a vertically stretched element gets that height.
    RectTransform& column =
        AddElement(engine, panel.Object(), "column", {{0, 0}, {0, 1}, {0, 0}, {0, 0}, {80, 0}});
    // The anchors span the panel's height of 1720, so a height of 600 takes a sizeDelta of 600 -
    // 1720 = -1120. The pivot at the bottom keeps y at 100.
    column.SetSizeWithCurrentAnchors(RectAxis::Vertical, 600);
    ExpectRect(column.ScreenRect(), {100, 100, 80, 600});
    column.SetSizeWithCurrentAnchors(RectAxis::Horizontal, 120);
    ExpectRect(column.ScreenRect(), {100, 100, 120, 600});

    // The layout follows a screen that turns.
    engine.GetScreen() = Screen{1920, 1080, 160};
    // Nothing is rebuilt by hand: the panel is now 1720 wide, so the corner's left edge moves to
    // 1765 the next time it is asked for.
    ExpectRect(corner.ScreenRect(), {100 + 1720 - 55, 105, 50, 40});
}

TEST(UiCanvasTest, ScaleWithScreenSizeMatchesWidthHeightOrABlend) {
    // A match of 0 takes the ratio of the widths, and 1 that of the heights. In between, the two
    // are blended by their logarithms: 1920 x 1080 gives 1.7778 and 0.5625, whose half-way blend
    // is the square root of their product, 1.0. A plain average would give about 1.17.
    struct Case {
        int width, height;
        float match;
        float scale;
    };
    // Reference 1080 x 1920 (portrait).
    const std::vector<Case> cases{
        {1080, 1920, 0.0f, 1.0f},    {1080, 1920, 1.0f, 1.0f},    {540, 960, 0.5f, 0.5f},
        {1920, 1080, 0.0f, 1.7778f}, {1920, 1080, 1.0f, 0.5625f}, {1920, 1080, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
        Engine engine(WithScreen(c.width, c.height));
        SceneObject& root = engine.CreateObject("Canvas");
        Canvas& canvas = root.AddComponent<Canvas>();
        canvas.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
        canvas.referenceResolution = {1080, 1920};
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f);
        // A 200 x 100 corner button keeps its share of the reference layout.
        const RectTransform& rt =
            AddElement(engine, root, "b", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}});
        const float s = canvas.ScaleFactor();
        // Both the button's size and its offset of 10 are scaled, hence 210 and 110 times s. At a
        // scale of 0.5625 the left edge is at 1920 - 118.125 = 1801.875.
        ExpectRect(rt.ScreenRect(), {static_cast<float>(c.width) - 210 * s,
                                     static_cast<float>(c.height) - 110 * s, 200 * s, 100 * s});
    }
}

// ---------------------------------------------------------------- pointer dispatch

class UiPointerTest : public testing::Test {
protected:
    // root is a reference taken from the engine, so engine has to stay declared before it. The
    // label is a child of the button and the cover a later sibling, which puts each of them above
    // the button. The closing Step runs one frame with the finished scene before a test begins.
    UiPointerTest() : engine(WithScreen(1920, 1080)), root(engine.CreateObject("Canvas")) {
        canvas = &root.AddComponent<Canvas>();
        ui = &root.AddComponent<UiSystem>();
        button = &MakeButton(root, "Button", {960, 540});
        label = &AddElement(engine, button->Object(), "Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})
                     .Object()
                     .AddComponent<Text>();
        cover = &AddElement(engine, root, "Cover", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})
                     .Object()
                     .AddComponent<Panel>();
        // Starts switched off, since it fills the screen and would take the presses meant for the
        // button.
        cover->Object().SetActive(false);
        engine.Step(Frame);
    }

    struct Counts {
        int down = 0, up = 0, click = 0;
    };

    // A 200 x 100 button centred on a screen point, counting its events.
    Button& MakeButton(SceneObject& parent, const std::string& name, Vector2 centre) {
        // Both anchors are at the parent's bottom left corner, so under a parent that fills the
        // screen the anchored position is the button's centre in screen points.
        RectTransform& rt =
            AddElement(engine, parent, name, {{0, 0}, {0, 0}, {0.5f, 0.5f}, centre, {200, 100}});
        rt.Object().AddComponent<Image>();
        Button& b = rt.Object().AddComponent<Button>();
        // The callbacks keep a reference to this entry. A deque leaves its elements in place when
        // it grows at the end, whereas a vector could move them and leave the references dangling.
        Counts& counts = _counts.emplace_back();
        b.onPointerDown.Add([&counts] { ++counts.down; });
        b.onPointerUp.Add([&counts] { ++counts.up; });
        b.onClick.Add([&counts] { ++counts.click; });
        return b;
    }
    // Indices follow the order of the MakeButton calls: 0 is the fixture's own button, 1 the first
    // one a test adds.
    Counts& CountsOf(std::size_t index) { return _counts[index]; }

    void Press(Vector2 p) {
        engine.GetInput().PressPointer(p);
        engine.Step(Frame);
    }
    void Move(Vector2 p) {
        engine.GetInput().MovePointer(p);
        engine.Step(Frame);
    }
    void Release(Vector2 p) {
        engine.GetInput().ReleasePointer(p);
        engine.Step(Frame);
    }
    // Takes two frames, one for the press and one for the release.
    void Tap(Vector2 p) {
        Press(p);
        Release(p);
    }

    Engine engine;
    SceneObject& root;
    Canvas* canvas = nullptr;
    UiSystem* ui = nullptr;
    Button* button = nullptr;
    Text* label = nullptr;
    Panel* cover = nullptr;

private:
    std::deque<Counts> _counts;
};

// The button covers x 860 to 1060 and y 490 to 590, so this point is on it and on its label.
constexpr Vector2 OnButton{1000, 560};
constexpr Vector2 OffButton{200, 200};

TEST_F(UiPointerTest, ATapOnAButtonOrItsLabelClicksIt) {
    Tap(OnButton);
    EXPECT_EQ(CountsOf(0).down, 1);
    EXPECT_EQ(CountsOf(0).up, 1);
    EXPECT_EQ(CountsOf(0).click, 1);
    EXPECT_EQ(ui->RaycastTopmost(OnButton), label); // the label lies on top and passes the press on

    // Press and release within one frame count as a tap too.
    engine.GetInput().PressPointer(OnButton);
    // Both events wait for the same Step, which has to handle them in turn. Looking at the
    // pointer's final state alone would miss the tap.
    engine.GetInput().ReleasePointer(OnButton);
    engine.Step(Frame);
    EXPECT_EQ(CountsOf(0).click, 2);

    Tap(OffButton);
    EXPECT_EQ(CountsOf(0).down, 2);
    EXPECT_EQ(CountsOf(0).click, 2);
    // No Step follows, as IsPointerOverUi goes by the pointer's present position and not by the
    // last frame.
    engine.GetInput().MovePointer(OffButton);
    EXPECT_FALSE(ui->IsPointerOverUi());
    engine.GetInput().MovePointer(OnButton);
    EXPECT_TRUE(ui->IsPointerOverUi());
}

TEST_F(UiPointerTest, ACoveringPanelTakesThePressUnlessItLetsPressesThrough) {
    cover->Object().SetActive(true);
    Tap(OnButton);
    EXPECT_EQ(CountsOf(0).down, 0);
    EXPECT_EQ(CountsOf(0).click, 0);
    EXPECT_EQ(ui->RaycastTopmost(OnButton), cover);
    // The topmost graphic decides. The cover belongs to no control, and the button beneath it is
    // not searched for.
    EXPECT_EQ(ui->ControlAt(OnButton), nullptr);
    engine.GetInput().MovePointer(OffButton);
    EXPECT_TRUE(ui->IsPointerOverUi()); // the panel covers the whole screen

    cover->raycastTarget = false;
    Tap(OnButton);
    EXPECT_EQ(CountsOf(0).click, 1);

    cover->raycastTarget = true;
    cover->SetEnabled(false); // a disabled graphic neither draws nor blocks
    Tap(OnButton);
    EXPECT_EQ(CountsOf(0).click, 2);

    // A button added to the covering panel is on top of it and works.
    cover->SetEnabled(true);
    // Children lie above their parent, so this button gets the press although the cover still
    // blocks the fixture's button at the same place.
    MakeButton(cover->Object(), "OnCover", {960, 540});
    Tap(OnButton);
    EXPECT_EQ(CountsOf(0).click, 2);
    EXPECT_EQ(CountsOf(1).click, 1);
}

TEST_F(UiPointerTest, ALaterCanvasByItsSortingOrderIsOnTop) {
    SceneObject& overlayRoot = engine.CreateObject("Overlay");
    Canvas& overlay = overlayRoot.AddComponent<Canvas>();
    AddElement(engine, overlayRoot, "Shade", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})
        .Object()
        .AddComponent<Image>();
    overlay.sortingOrder = 5;
    Tap(OnButton);
    EXPECT_EQ(CountsOf(0).click, 0);
    // Below the first canvas's order, so the button is on top again although the overlay was made
    // later.
    overlay.sortingOrder = -1;
    Tap(OnButton);
    EXPECT_EQ(CountsOf(0).click, 1);
    overlay.sortingOrder = 0; // a tie goes to the canvas that woke later
    Tap(OnButton);
    EXPECT_EQ(CountsOf(0).click, 1);
    overlay.SetEnabled(false);
    Tap(OnButton);
    EXPECT_EQ(CountsOf(0).click, 2);
}

TEST_F(UiPointerTest, ANonInteractableButtonIgnoresPressesButStillBlocksThem) {
    button->interactable = false;
    EXPECT_EQ(button->State(), SelectionState::Disabled);
    Press(OnButton);
    EXPECT_EQ(button->State(), SelectionState::Disabled) << "no pressed look";
    Release(OnButton);
    EXPECT_EQ(CountsOf(0).down, 0);
    EXPECT_EQ(CountsOf(0).up, 0);
    EXPECT_EQ(CountsOf(0).click, 0);
    engine.GetInput().MovePointer(OnButton);
    EXPECT_TRUE(ui->IsPointerOverUi());

    // A press that landed while it was off stays ignored when it turns on before the release.
    Press(OnButton);
    // Whether a press counts is settled when it lands, so turning the button on afterwards brings
    // neither an up nor a click.
    button->interactable = true;
    Release(OnButton);
    EXPECT_EQ(CountsOf(0).down, 0);
    EXPECT_EQ(CountsOf(0).up, 0);
    EXPECT_EQ(CountsOf(0).click, 0);

    // Turning off while held: the release still arrives, so a timed hold ends; the click does not.
    Press(OnButton);
    // The reverse case: the press was accepted, so the button is owed its release. The click is
    // judged at the release and fails there.
    button->interactable = false;
    Release(OnButton);
    EXPECT_EQ(CountsOf(0).down, 1);
    EXPECT_EQ(CountsOf(0).up, 1);
    EXPECT_EQ(CountsOf(0).click, 0);

    // A disabled button component takes no part; the press stops at its image.
    button->interactable = true;
    button->SetEnabled(false);
    Tap(OnButton);
    EXPECT_EQ(CountsOf(0).down, 1);
    EXPECT_EQ(CountsOf(0).click, 0);
    EXPECT_TRUE(ui->IsPointerOverUi());
}

TEST_F(UiPointerTest, ADisabledButtonDrawsItsFaceAndEverythingOnItInItsDisabledColours) {
    auto& face = *button->Object().GetComponent<Image>();
    // Names the graphic that takes the button's tint. The label and the icon below the button
    // count as its content and take the content colour instead.
    button->targetGraphic = &face;
    face.color = {0.2f, 0.8f, 0.9f, 1.0f};
    label->color = {0.05f, 0.1f, 0.15f, 0.8f};
    button->colors.disabledColor = {0.5f, 0.25f, 0.2f, 1.0f};
    button->colors.disabledContentColor = {0.6f, 0.6f, 0.65f, 0.5f};
    // A picture on the label, two levels below the button.
    Image& icon = AddElement(engine, label->Object(), "Icon", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})
                      .Object()
                      .AddComponent<Image>();
    // A graphic beside the button, on no control.
    Image& beside = *cover;
    cover->Object().SetActive(true);
    engine.Step(Frame);

    EXPECT_EQ(DrawnColor(face), face.color);
    EXPECT_EQ(DrawnColor(*label), label->color);
    EXPECT_EQ(DrawnColor(icon), icon.color);

    button->interactable = false;
    // The face's colour is multiplied by the disabled colour channel by channel: 0.2 * 0.5 = 0.1,
    // 0.8 * 0.25 = 0.2 and 0.9 * 0.2 = 0.18. No Step is needed, since DrawnColor works from the
    // button's present state.
    const Color disabledFace = DrawnColor(face);
    EXPECT_NEAR(disabledFace.r, 0.1f, 1e-6f);
    EXPECT_NEAR(disabledFace.g, 0.2f, 1e-6f);
    EXPECT_NEAR(disabledFace.b, 0.18f, 1e-6f);
    EXPECT_NEAR(disabledFace.a, 1.0f, 1e-6f);
    // The label and the icon take the disabled content colour, keeping their own alpha in part.
    const Color disabledLabel = DrawnColor(*label);
    // Content has its colour replaced, not multiplied: red goes from 0.05 up to 0.6. Alpha is
    // multiplied, 0.8 * 0.5 = 0.4, so content that was partly see-through stays so.
    EXPECT_NEAR(disabledLabel.r, 0.6f, 1e-6f);
    EXPECT_NEAR(disabledLabel.b, 0.65f, 1e-6f);
    EXPECT_NEAR(disabledLabel.a, 0.4f, 1e-6f);
    EXPECT_NEAR(DrawnColor(icon).a, 0.5f, 1e-6f);
    EXPECT_EQ(DrawnColor(beside), beside.color);

    // Pressed tints the face only.
    button->interactable = true;
    // The cover has to go first, or it would take the press meant for the button.
    cover->Object().SetActive(false);
    Press(OnButton);
    EXPECT_EQ(DrawnColor(face).r, face.color.r * button->colors.pressedColor.r);
    EXPECT_EQ(DrawnColor(*label), label->color);
    Release(OnButton);
}

TEST_F(UiPointerTest, AClickNeedsPressAndReleaseOverTheSameButton) {
    Button& other = MakeButton(root, "Other", {300, 300});
    Press(OnButton);
    EXPECT_EQ(button->State(), SelectionState::Pressed);
    EXPECT_EQ(ui->HeldControl(), button);
    Move(OffButton);
    EXPECT_EQ(button->State(), SelectionState::Normal); // held, but the pointer left it
    EXPECT_TRUE(button->IsHeld());
    // The release goes to the button that was pressed, wherever the pointer is by then. The button
    // under the pointer hears nothing, as it never had the press.
    Release({300, 300}); // over the other button
    EXPECT_EQ(CountsOf(0).up, 1);
    EXPECT_EQ(CountsOf(0).click, 0);
    EXPECT_EQ(CountsOf(1).down, 0);
    EXPECT_EQ(CountsOf(1).up, 0);
    EXPECT_EQ(CountsOf(1).click, 0);
    EXPECT_FALSE(button->IsHeld());
    EXPECT_EQ(ui->HeldControl(), nullptr);

    // Sliding off and back on before the release still clicks.
    Press(OnButton);
    Move(OffButton);
    Move(OnButton);
    EXPECT_EQ(button->State(), SelectionState::Pressed);
    Release(OnButton);
    EXPECT_EQ(CountsOf(0).click, 1);
    EXPECT_EQ(other.State(), SelectionState::Normal);
}

TEST_F(UiPointerTest, AButtonHiddenOrDestroyedWhileHeldGetsNoRelease) {
    Press(OnButton);
    // Hiding the button ends the hold, so the release finds no control to go to, and showing it
    // again does not bring the old press back.
    button->Object().SetActive(false);
    Release(OnButton);
    EXPECT_EQ(CountsOf(0).up, 0);
    EXPECT_EQ(CountsOf(0).click, 0);
    button->Object().SetActive(true);
    Tap(OnButton);
    EXPECT_EQ(CountsOf(0).click, 1);

    // Clicking may hide the panel that holds the button; the next press goes through.
    button->onClick.Add([this] { button->Object().SetActive(false); });
    Tap(OnButton);
    // The counting callback was added first, so the click is counted before the second callback
    // hides the button.
    EXPECT_EQ(CountsOf(0).click, 2);
    engine.GetInput().MovePointer(OnButton);
    EXPECT_FALSE(ui->IsPointerOverUi());

    button->Object().SetActive(true);
    Press(OnButton);
    // The object is gone after the next Step, and the fixture's button pointer must not be used
    // from then on. What follows reads the UI system and the counts.
    engine.Destroy(button->Object());
    engine.Step(Frame);
    Release(OnButton);
    EXPECT_EQ(ui->HeldControl(), nullptr);
    // Both ups come from the two completed taps. The presses cut short by hiding and by destroying
    // added none.
    EXPECT_EQ(CountsOf(0).up, 2);
}

// ---------------------------------------------------------------- slider

class UiSliderTest : public UiPointerTest {
protected:
    UiSliderTest() {
        // 1000 x 40 centred at (960, 200): x from 460 to 1460.
        RectTransform& rt =
            AddElement(engine, root, "Speed", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {960, 200}, {1000, 40}});
        rt.Object().AddComponent<Image>();
        slider = &rt.Object().AddComponent<Slider>();
        fill = &AddElement(engine, rt.Object(), "Fill", {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        // The slider moves the handle by its anchors, which coincide across the slider, so the
        // handle keeps its width of 20 at any value.
        handle = &AddElement(engine, rt.Object(), "Handle", {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {20, 0}});
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->onValueChanged.Add([this](float v) { changes.push_back(v); });
        engine.Step(Frame);
    }

    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> changes;
};

TEST_F(UiSliderTest, TheValueStaysInItsRangeAndEveryChangeIsReportedOnce) {
    slider->SetMaxValue(3.0f);
    slider->SetMinValue(0.75f); // clamps the value up, which is a change
    EXPECT_EQ(slider->Value(), 0.75f);
    slider->SetValue(1.5f);
    slider->SetValue(1.5f);
    slider->SetValue(9.0f);
    slider->SetValue(-2.0f);
    // Raising the maximum changed no value and the repeated 1.5 is not reported. 9 and -2 are
    // reported as the limits they were clamped to.
    EXPECT_EQ(changes, (std::vector<float>{0.75f, 1.5f, 3.0f, 0.75f}));
    slider->SetValueWithoutNotify(2.0f);
    EXPECT_EQ(slider->Value(), 2.0f);
    EXPECT_EQ(changes.size(), 4u);
    // The share of the range that lies below the value: (2 - 0.75) / (3 - 0.75) = 1.25 / 2.25. The
    // fill and the handle follow it even when the change is not reported.
    EXPECT_NEAR(slider->NormalizedValue(), 0.5556f, 1e-4f);
    EXPECT_NEAR(fill->anchorMax.x, 0.5556f, 1e-4f);
    EXPECT_NEAR(handle->anchorMin.x, 0.5556f, 1e-4f);

    slider->SetWholeNumbers(true);
    EXPECT_EQ(slider->Value(), 2.0f);
    slider->SetValue(2.6f);
    EXPECT_EQ(slider->Value(), 3.0f);
    slider->SetMaxValue(1.0f); // the value follows the range down
    EXPECT_EQ(slider->Value(), 1.0f);
    EXPECT_EQ(changes.back(), 1.0f);

    // The minimum passes the maximum of 1 for a moment, then both are 2. A range without width
    // would mean dividing zero by zero, so the normalized value is defined as 0.
    slider->SetMinValue(2.0f);
    slider->SetMaxValue(2.0f);
    EXPECT_EQ(slider->NormalizedValue(), 0.0f);
}

TEST_F(UiSliderTest, PressingAndDraggingSetTheValueAlongTheSlider) {
    slider->SetMinValue(0.75f);
    slider->SetMaxValue(3.0f);
    // Raising the minimum has already reported a change. It is dropped so that the list holds just
    // what the pointer does.
    changes.clear();
    Press({460, 200});
    EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
    // x 960 is half-way from 460 to 1460, so the value is 0.75 + 0.5 * 2.25 = 1.875.
    Move({960, 230}); // the drag follows x only, even off the slider
    EXPECT_FLOAT_EQ(slider->Value(), 1.875f);
    Move({2000, 500});
    EXPECT_FLOAT_EQ(slider->Value(), 3.0f);
    Release({2000, 500});
    Move({460, 200}); // no longer held
    EXPECT_FLOAT_EQ(slider->Value(), 3.0f);
    // The press at the left end set the 0.75 the slider already had, so it is not reported. The
    // drag past the right end appears as the clamped 3.
    EXPECT_EQ(changes, (std::vector<float>{1.875f, 3.0f}));
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 1.0f);

    slider->interactable = false;
    Press({700, 200});
    Move({800, 200});
    Release({800, 200});
    EXPECT_FLOAT_EQ(slider->Value(), 3.0f);

    // Bottom to top follows y.
    slider->interactable = true;
    slider->SetDirection(SliderDirection::BottomToTop);
    Press({960, 190}); // a quarter of the way up the 40-pixel height
    // The slider reaches from y 180 to 220, so 190 is a quarter of the way and the value is
    // 1.3125. The fill now grows along its y anchor.
    EXPECT_FLOAT_EQ(slider->Value(), 0.75f + 2.25f * 0.25f);
    EXPECT_FLOAT_EQ(fill->anchorMax.y, 0.25f);
    Release({960, 190});
}

// ---------------------------------------------------------------- immediate labels

TEST(UiImmediateGuiTest, LabelsLastForTheFrameTheyAreDrawnIn) {
    Engine engine(WithScreen(1920, 1080));
    ImmediateGui& gui = engine.CreateObject("gui").AddComponent<ImmediateGui>();
    engine.Step(Frame);
    gui.Label({10, 10, 150, 50}, "FPS: 60");
    // Longer than common string implementations keep inside the string object, so a label's text
    // is also tried with memory of its own.
    gui.Label({10, 70, 150, 50}, "a label long enough to need its own storage");
    ASSERT_EQ(gui.Labels().size(), 2u);
    EXPECT_EQ(gui.Labels()[0].text, "FPS: 60");
    // Nobody draws the labels again for this frame, so the Step has to clear them. A caller that
    // wants a label to stay must draw it each frame.
    engine.Step(Frame);
    EXPECT_TRUE(gui.Labels().empty());
    gui.Label({10, 10, 150, 50}, "FPS: 59");
    ASSERT_EQ(gui.Labels().size(), 1u);
    EXPECT_EQ(gui.Labels()[0].text, "FPS: 59");

    // The y of a label counts down from the top edge to the label's top, so the bottom edge on the
    // screen is 1080 - 10 - 50 = 1020. On the 1920 high screen it is 1860, and x stays as it is.
    ExpectRect(ImmediateGui::ToScreenRect({10, 10, 150, 50}, Screen{1920, 1080, 160}), {10, 1020, 150, 50});
    ExpectRect(ImmediateGui::ToScreenRect({10, 10, 150, 50}, Screen{1080, 1920, 160}), {10, 1860, 150, 50});
}

} // namespace
} // namespace tarvelle::engine
