/*
 * Checks the vertices the frame builder makes for sprites, masks, lines, particles, text and
 * widgets, without drawing them. A test opens an engine with a main camera, adds objects, steps
 * the engine once or more and builds; the vertices are then read as quads, four in a row, in
 * drawing order. Expected places come from the camera's own conversions or from a widget's screen
 * rectangle, so the builder is held to the same screen pixels, with y pointing up, as the rest of
 * the engine. Draw order, vertex colours and the number of batches are checked on the same output.
 */
#include "platform/gl/FrameBuilder.h"

#include "PlatformTestSupport.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/LineRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "engine/TexturePainter.h"
#include "engine/UiSystem.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tarvelle::platform {
namespace {

using namespace engine;
using testing::SharedRenderAssets;

constexpr float Frame = 1.0f / 60.0f;

// The quads of a frame, each by its four corners.
struct QuadView {
    // Points into the builder's vertices and owns nothing, so a view must be used before the next
    // build.
    const Vertex* v;
    // On an unturned quad the corners run from the lower left to the lower right, upper right and
    // upper left. Corners 0 and 1 therefore span the width, and corners 1 and 2 the height.
    [[nodiscard]] Vector2 Corner(int i) const { return {v[i].x, v[i].y}; }
    [[nodiscard]] Vector2 Center() const { return (Corner(0) + Corner(1) + Corner(2) + Corner(3)) * 0.25f; }
    // Reads the first corner only, which is enough for a quad of one colour. The line test looks
    // at single vertices instead, because its colours change along the quad.
    [[nodiscard]] Color32 Colour() const { return v[0].color; }
};

// Holds one scene at a time. Open must come first, since the engine, camera and builder are all
// empty until then.
class FrameBuilderTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine;
    // Owned by its object in the engine; Open sets it anew along with the engine.
    Camera* camera = nullptr;
    std::unique_ptr<FrameBuilder> builder;
    // 10 pixels at 10 pixels per unit make one world unit, so a sprite's scale is its size in
    // units.
    std::shared_ptr<const Sprite> unitSquare = std::make_shared<Sprite>(
        "Unit", std::make_shared<Texture>(10, 10, Color32{255, 255, 255, 255}), 10.0f);

    // Replaces the whole scene, so one test can run several screen shapes in turn. The tag is what
    // marks the object as the main camera, and the background colour is set to a distinct value
    // that the clear colour can be compared with.
    void Open(int width, int height, Vector3 eye = {0.0f, 0.0f, -10.0f}, float turn = 0.0f) {
        EngineConfig config;
        config.screen.width = width;
        config.screen.height = height;
        engine = std::make_unique<Engine>(config);
        SceneObject& eyeObject = engine->CreateObject("Camera");
        eyeObject.tag = std::string(Camera::MainCameraTag);
        eyeObject.SetPosition(eye);
        eyeObject.SetLocalRotation(turn);
        camera = &eyeObject.AddComponent<Camera>();
        camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1.0f};
        builder =
            std::make_unique<FrameBuilder>(SharedRenderAssets().Atlas(), SharedRenderAssets().GetFont());
    }
    // Every sprite shares the same square picture, so only place, colour, order and scale tell
    // them apart. The returned renderer belongs to the engine and lasts no longer than its object.
    SpriteRenderer& AddSprite(Vector3 at, Color color, int order = 0, Vector3 scale = {1, 1, 1}) {
        SceneObject& object = engine->CreateObject("Sprite");
        object.SetPosition(at);
        object.SetLocalScale(scale);
        auto& sprite = object.AddComponent<SpriteRenderer>();
        sprite.sprite = unitSquare;
        sprite.color = color;
        sprite.sortingOrder = order;
        return sprite;
    }
    // Builds from the engine's present state without stepping it, so a change made since the last
    // step can be tested by itself. Calling it again makes the views returned earlier unusable.
    std::vector<QuadView> Build() {
        builder->Build(*engine);
        std::vector<QuadView> quads;
        const auto vertices = builder->Vertices();
        for (std::size_t i = 0; i + 3 < vertices.size(); i += 4) {
            quads.push_back({&vertices[i]});
        }
        return quads;
    }
};

TEST_F(FrameBuilderTest, WorldPointsLandWhereTheCameraPutsThemAtEitherAspect) {
    struct Case {
        int width;
        int height;
        Vector3 eye;
        float turn;
    };
    // Both screen shapes are tried with a centred camera, then with a moved one, the last of them
    // also turned, so that an error in scale, offset or rotation shows up separately.
    const std::vector<Case> cases = {{1280, 720, {0, 0, -10}, 0.0f},
                                     {720, 1280, {0, 0, -10}, 0.0f},
                                     {1280, 720, {2.5f, -1.0f, -10}, 0.0f},
                                     {720, 1280, {-1.0f, 3.0f, -10}, 30.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Open(c.width, c.height, c.eye, c.turn);
        const Vector3 place{1.5f, -2.0f, 0.0f};
        AddSprite(place, Color::White(), 0, {2.0f, 0.5f, 1.0f});
        engine->Step(Frame);
        const auto quads = Build();
        ASSERT_EQ(quads.size(), 1u);
        const Vector3 expected = camera->WorldToScreenPoint(place);
        EXPECT_NEAR(quads[0].Center().x, expected.x, 0.01f);
        EXPECT_NEAR(quads[0].Center().y, expected.y, 0.01f);
        // One world unit is height / (2 × orthographic size) pixels on either axis.
        const float pixelsPerUnit = static_cast<float>(c.height) / (2.0f * camera->orthographicSize);
        // Lengths are measured between corners instead of along an axis, so they also hold for the
        // turned camera. With the default view of 10 units in height, the width is 2 * 72 = 144
        // pixels on the 720-high screen and 2 * 128 = 256 on the 1280-high one.
        EXPECT_NEAR(Vector2::Distance(quads[0].Corner(0), quads[0].Corner(1)), 2.0f * pixelsPerUnit, 0.01f);
        EXPECT_NEAR(Vector2::Distance(quads[0].Corner(1), quads[0].Corner(2)), 0.5f * pixelsPerUnit, 0.01f);
        // And back: the lower left corner converts to the sprite's lower left world corner.
        const Vector3 corner =
            camera->ScreenToWorldPoint({quads[0].Corner(0).x, quads[0].Corner(0).y, 10.0f});
        // Half of the 2 by 0.5 sprite lies on each side of its centre, hence 1 and 0.25. The depth
        // of 10 passed above leads from the camera at z = -10 back to the sprite's plane at z = 0.
        EXPECT_NEAR(corner.x, place.x - 1.0f, 1e-3f);
        EXPECT_NEAR(corner.y, place.y - 0.25f, 1e-3f);
    }
}

TEST_F(FrameBuilderTest, RenderersDrawBySortingOrderThenFartherFirstThenCreation) {
    Open(800, 600);
    AddSprite({0, 0, 0}, Color{1, 0, 0}, 5);    // 0: on top by order
    AddSprite({0, 0, 0}, Color{0, 1, 0}, 1);    // 1
    AddSprite({0, 0, 3.0f}, Color{0, 0, 1}, 1); // 2: same order, farther: before 1
    AddSprite({0, 0, 0}, Color{1, 1, 0}, 1);    // 3: ties with 1, made later
    // Its order of -2 would make it the very first quad, so drawing it by mistake would shift all
    // the others.
    AddSprite({0, 0, 0}, Color{1, 1, 1}, -2).SetEnabled(false);
    engine->Step(Frame);
    const auto quads = Build();
    ASSERT_EQ(quads.size(), 4u) << "the disabled sprite is not drawn";
    // The camera stands at z = -10, so a larger z is farther away and the blue sprite at z = 3
    // goes before the others of order 1. Green and yellow tie in order and depth, which leaves
    // their creation to decide.
    EXPECT_EQ(quads[0].Colour(), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(quads[1].Colour(), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(quads[2].Colour(), (Color32{255, 255, 0, 255}));
    EXPECT_EQ(quads[3].Colour(), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(builder->ClearColor(), camera->backgroundColor);
}

TEST_F(FrameBuilderTest, AMaskedFillIsCutToTheMasksImageAndVanishesOutsideEveryMask) {
    Open(1000, 1000);
    auto disc = std::make_shared<Sprite>("Disc", TexturePainter::Disc(64), 64.0f); // one unit across
    SceneObject& node = engine->CreateObject("Node");
    node.SetPosition({1.0f, 1.0f, 0.0f});
    node.AddComponent<SpriteMask>().sprite = disc;
    // A fill twice as wide as the mask, lowered so its top crosses the middle.
    SpriteRenderer& fill = AddSprite({1.0f, 0.8f, 0.0f}, Color{0, 1, 0}, 0, {2.0f, 1.0f, 1.0f});
    fill.maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    // Its square ends at -2.5, well away from the only mask, so it must add no vertices; a single
    // red one would fail the colour check below.
    SpriteRenderer& far = AddSprite({-3.0f, -3.0f, 0.0f}, Color{1, 0, 0});
    far.maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    engine->Step(Frame);
    builder->Build(*engine);
    const auto vertices = builder->Vertices();
    ASSERT_FALSE(vertices.empty());
    const float pixelsPerUnit = 1000.0f / (2.0f * camera->orthographicSize);
    const Vector3 centre = camera->WorldToScreenPoint({1.0f, 1.0f, 0.0f});
    // The vertices carry mask coordinates within the whole atlas, so the disc's region is needed
    // to turn them back into positions on the disc's image.
    const AtlasRegion& region = SharedRenderAssets().Atlas().RegionOf(disc->SharedTexture());
    float top = -1e9f;
    for (const Vertex& v : vertices) {
        EXPECT_EQ(v.color, (Color32{0, 255, 0, 255})) << "nothing of the fill far from the mask";
        // Inside the mask's square, and reading the mask's image at the matching point.
        EXPECT_LE(std::abs(v.x - centre.x), 0.5f * pixelsPerUnit + 0.01f);
        EXPECT_LE(std::abs(v.y - centre.y), 0.5f * pixelsPerUnit + 0.01f);
        // Brings the 16-bit coordinate back to the range 0 to 1 of the atlas, then to 0 to 1
        // across the disc's region. The division by the region's small size also enlarges the
        // rounding to 16 bits, which the tolerance below has to cover.
        const float s = (static_cast<float>(v.maskU) / 65535.0f - region.u0) / (region.u1 - region.u0);
        const float t = (static_cast<float>(v.maskV) / 65535.0f - region.v0) / (region.v1 - region.v0);
        // The image must lie on the mask's square without shift or stretch. At 100 pixels a unit,
        // a vertex 50 pixels right of the centre reads s = 1, and one on the fill's top edge, 30
        // pixels up, reads t = 0.8.
        EXPECT_NEAR(s, 0.5f + (v.x - centre.x) / pixelsPerUnit, 2e-3f);
        EXPECT_NEAR(t, 0.5f + (v.y - centre.y) / pixelsPerUnit, 2e-3f);
        EXPECT_GT(v.cutoff, 0);
        top = std::max(top, v.y);
    }
    // The mask alone would let the fill reach y = 1.5, so a top at 1.3 shows that cutting does not
    // move an edge already inside the mask.
    EXPECT_NEAR(top, camera->WorldToScreenPoint({0, 1.3f, 0}).y, 0.01f) << "the fill's own top edge stays";
}

TEST_F(FrameBuilderTest, LinesTakeTheirWidthsAndEveryGradientKeyAlongThem) {
    Open(1000, 1000);
    SceneObject& object = engine->CreateObject("Edge");
    auto& line = object.AddComponent<LineRenderer>();
    line.SetPosition(0, {-2.0f, 0.0f, 0.0f});
    line.SetPosition(1, {2.0f, 0.0f, 0.0f});
    line.startWidth = 0.4f;
    line.endWidth = 0.2f;
    // The middle key is placed off centre, so a line cut at its midpoint instead of at the key
    // would fail.
    line.colorGradient =
        Gradient({{Color{1, 0, 0}, 0.0f}, {Color{0, 1, 0}, 0.25f}, {Color{0, 0, 1}, 1.0f}}, {{1.0f, 0.0f}});
    engine->Step(Frame);
    const auto quads = Build();
    // A quad blends between the colours at its two ends and cannot show a third one in between, so
    // three keys need two quads that meet at the middle key.
    ASSERT_EQ(quads.size(), 2u) << "one stretch per pair of neighbouring keys";
    const float ppu = 1000.0f / (2.0f * camera->orthographicSize);
    // Corners 0 and 3 lie across the start of a stretch, corners 1 and 2 across its end. At 100
    // pixels a unit the line narrows from 40 pixels to 20.
    EXPECT_NEAR(Vector2::Distance(quads[0].Corner(0), quads[0].Corner(3)), 0.4f * ppu, 0.01f);
    EXPECT_NEAR(Vector2::Distance(quads[1].Corner(1), quads[1].Corner(2)), 0.2f * ppu, 0.01f);
    // The key at 0.25 lies a quarter of the way along the 4-unit line: -2 + 0.25 * 4 = -1.
    EXPECT_NEAR(quads[0].Corner(1).x, camera->WorldToScreenPoint({-1.0f, 0, 0}).x, 0.01f);
    EXPECT_EQ(quads[0].v[0].color, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(quads[0].v[1].color, (Color32{0, 255, 0, 255}));
    EXPECT_EQ(quads[1].v[1].color, (Color32{0, 0, 255, 255}));
}

TEST_F(FrameBuilderTest, ParticlesAreQuadsOfTheirSizeAndColourAtTheirWorldPlaces) {
    Open(1280, 720);
    SceneObject& object = engine->CreateObject("Effect");
    object.SetPosition({2.0f, 1.0f, 0.0f});
    auto& particles = object.AddComponent<ParticleSystem>();
    // Without emission over time or speed, the frame holds exactly the three particles emitted
    // below, all at the object's place.
    particles.rateOverTime = 0.0f;
    particles.startSpeed = 0.0f;
    particles.startSize = 0.5f;
    particles.startColor = Gradient(Color{0.0f, 0.0f, 1.0f, 1.0f});
    // White leaves the blue start colour as it is, and only alpha falls, from 1 at birth to 0 at
    // the end of life.
    particles.colorOverLifetime = Gradient({{Color::White(), 0.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    engine->Step(Frame);
    particles.Emit(3);
    // This step ages the particles. Until they have aged, their alpha has not begun to fall and
    // the fade could not be seen.
    engine->Step(Frame);
    const auto quads = Build();
    ASSERT_EQ(quads.size(), 3u);
    const Vector3 expected = camera->WorldToScreenPoint({2.0f, 1.0f, 0.0f});
    const float ppu = 720.0f / (2.0f * camera->orthographicSize);
    for (const QuadView& q : quads) {
        EXPECT_NEAR(q.Center().x, expected.x, 0.01f);
        EXPECT_NEAR(q.Center().y, expected.y, 0.01f);
        // Half a unit at 72 pixels a unit is 36 pixels.
        EXPECT_NEAR(q.Corner(1).x - q.Corner(0).x, 0.5f * ppu, 0.01f);
        EXPECT_EQ(q.Colour().b, 255);
        EXPECT_LT(q.Colour().a, 255) << "faded by the colour over lifetime";
    }
}

TEST_F(FrameBuilderTest, WorldTextIsCentredOnItsAnchorAndMarkedAsGlyphs) {
    Open(1280, 720);
    SceneObject& object = engine->CreateObject("Count");
    object.SetPosition({-1.0f, 2.0f, 0.0f});
    auto& text = object.AddComponent<TextMesh>();
    text.text = "88";
    text.fontSize = 40;
    text.characterSize = 0.02f;
    text.anchor = TextAnchor::MiddleCenter;
    engine->Step(Frame);
    const auto quads = Build();
    ASSERT_EQ(quads.size(), 2u);
    const Vector3 anchor = camera->WorldToScreenPoint({-1.0f, 2.0f, 0.0f});
    // Two equal digits sit left and right of the anchor, mirrored.
    EXPECT_NEAR((quads[0].Center().x + quads[1].Center().x) * 0.5f, anchor.x, 1.0f);
    // The average above would also hold for digits in the wrong order or on top of each other, so
    // the first must lie left of the anchor.
    EXPECT_LT(quads[0].Center().x, anchor.x);
    EXPECT_EQ(quads[0].v[0].text, 255);
    const float ppu = 720.0f / (2.0f * camera->orthographicSize);
    const float width = TextLayout::Measure(SharedRenderAssets().GetFont(), "88", {40.0f}).x;
    // The layout is measured at font size 40, and characterSize turns its units into world units.
    // The centres of two equal digits are one digit apart, half the measured width, which comes to
    // width * 0.5 * 0.02 * 72 pixels here.
    EXPECT_NEAR(quads[1].Center().x - quads[0].Center().x, width * 0.5f * 0.02f * ppu, 0.5f);
}

// A wide level on a portrait screen is seen through a camera turned a quarter: the world turns on
// the screen, text and upright sprites (the units' owner shapes) do not, whatever their own turn.
TEST_F(FrameBuilderTest, TextAndUprightSpritesStayUprightOnATurnedView) {
    Open(720, 1280, {1.0f, 2.0f, -10.0f}, -90.0f);
    const float ppu = 1280.0f / (2.0f * camera->orthographicSize);
    SpriteRenderer& plain = AddSprite({3.0f, 2.0f, 0.0f}, Color{1, 0, 0, 1}, 0, {2.0f, 0.5f, 1.0f});
    // The sorting orders 0, 1 and 2 fix which quad is which below: the plain sprite, the upright
    // one, then the two digits.
    SpriteRenderer& shape = AddSprite({1.0f, 0.0f, 0.0f}, Color{0, 1, 0, 1}, 1, {2.0f, 0.5f, 1.0f});
    shape.upright = true;
    // An odd angle of its own, so that undoing the camera's turn alone would not be enough to lay
    // the sprite flat.
    shape.Object().SetLocalRotation(37.0f);
    SceneObject& label = engine->CreateObject("Count");
    label.SetPosition({-1.0f, 2.0f, 0.0f});
    label.SetLocalRotation(-90.0f);
    auto& text = label.AddComponent<TextMesh>();
    text.text = "88";
    text.fontSize = 40;
    text.characterSize = 0.02f;
    text.anchor = TextAnchor::MiddleCenter;
    text.sortingOrder = 2;
    (void)plain;
    engine->Step(Frame);
    const auto quads = Build();
    ASSERT_EQ(quads.size(), 4u);

    // The level's x axis runs up the screen: the wide plain sprite stands tall, exactly.
    const QuadView& turned = quads[0];
    // Compared exactly, not within a tolerance: sine and cosine of a quarter turn in floating
    // point can leave a tiny remainder, which would tilt the edge slightly.
    EXPECT_EQ(turned.Corner(1).x, turned.Corner(0).x);
    // The sprite's width of 2 units now runs upwards: 2 * 128 = 256 pixels.
    EXPECT_NEAR(turned.Corner(1).y - turned.Corner(0).y, 2.0f * ppu, 0.01f);
    const Vector3 at = camera->WorldToScreenPoint({3.0f, 2.0f, 0.0f});
    EXPECT_NEAR(turned.Center().x, at.x, 0.01f);
    EXPECT_NEAR(turned.Center().y, at.y, 0.01f);

    // The upright one lies wide on the screen at its place, its own rotation left out too.
    const QuadView& upright = quads[1];
    EXPECT_EQ(upright.Corner(1).y, upright.Corner(0).y);
    EXPECT_NEAR(upright.Corner(1).x - upright.Corner(0).x, 2.0f * ppu, 0.01f);
    EXPECT_NEAR(upright.Corner(2).y - upright.Corner(1).y, 0.5f * ppu, 0.01f);
    const Vector3 shapeAt = camera->WorldToScreenPoint({1.0f, 0.0f, 0.0f});
    // Upright changes only the direction of the sprite; its place still turns with the view like
    // that of any other object.
    EXPECT_NEAR(upright.Center().x, shapeAt.x, 0.01f);
    EXPECT_NEAR(upright.Center().y, shapeAt.y, 0.01f);

    // The digits read left to right on one line, centred on their place.
    const Vector3 anchor = camera->WorldToScreenPoint({-1.0f, 2.0f, 0.0f});
    EXPECT_LT(quads[2].Center().x, quads[3].Center().x);
    EXPECT_NEAR(quads[2].Center().y, quads[3].Center().y, 0.01f);
    EXPECT_NEAR((quads[2].Center().x + quads[3].Center().x) * 0.5f, anchor.x, 1.0f);
    // Even one glyph's lower edge must be level. Centres on one line would not show glyphs that
    // are each tilted in place.
    EXPECT_EQ(quads[2].Corner(1).y, quads[2].Corner(0).y);
}

TEST_F(FrameBuilderTest, WidgetsDrawInTheirAnchoredRectanglesOnLandscapeAndPortrait) {
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Open(w, h);
        SceneObject& canvasObject = engine->CreateObject("Canvas");
        auto& canvas = canvasObject.AddComponent<Canvas>();
        canvas.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
        // The same reference size serves both screens, so the landscape one matches it exactly and
        // the portrait one forces the canvas to adapt.
        canvas.referenceResolution = {1280.0f, 720.0f};
        canvas.matchWidthOrHeight = 0.5f;
        SceneObject& bar = engine->CreateObject("Bar", &canvasObject);
        auto& rect = bar.AddComponent<RectTransform>();
        rect.anchorMin = {0.0f, 1.0f};
        rect.anchorMax = {1.0f, 1.0f};
        rect.pivot = {0.5f, 1.0f};
        rect.sizeDelta = {-40.0f, 60.0f};
        bar.AddComponent<Panel>().color = Color{0.5f, 0.5f, 0.5f, 1.0f};
        SceneObject& corner = engine->CreateObject("Corner button", &canvasObject);
        auto& cornerRect = corner.AddComponent<RectTransform>();
        cornerRect.anchorMin = cornerRect.anchorMax = {1.0f, 0.0f};
        cornerRect.pivot = {1.0f, 0.0f};
        cornerRect.anchoredPosition = {-10.0f, 10.0f};
        cornerRect.sizeDelta = {100.0f, 50.0f};
        auto& face = corner.AddComponent<Image>();
        auto& button = corner.AddComponent<Button>();
        // The button tints the image named here, and being switched off gives it a state colour to
        // check. The image's own colour stays at its default, so the disabled colour is expected
        // unchanged.
        button.targetGraphic = &face;
        button.interactable = false;
        engine->Step(Frame);
        const auto quads = Build();
        // One quad for the bar and one for the button's image; the button component itself adds
        // none.
        ASSERT_EQ(quads.size(), 2u);
        // The rectangle comes from the widget's own layout, so the drawn edges and the area the
        // rest of the engine works with cannot drift apart unnoticed. The checks against the
        // screen's size then hold the layout itself to account.
        const Rect barRect = rect.ScreenRect();
        EXPECT_NEAR(quads[0].Corner(0).x, barRect.x, 1e-3f);
        EXPECT_NEAR(quads[0].Corner(2).y, static_cast<float>(h), 1e-3f) << "pinned to the top";
        EXPECT_NEAR(quads[0].Corner(2).x, barRect.x + barRect.width, 1e-3f);
        const Rect buttonRect = cornerRect.ScreenRect();
        EXPECT_NEAR(quads[1].Corner(2).x, buttonRect.x + buttonRect.width, 1e-3f);
        EXPECT_NEAR(quads[1].Corner(0).y, buttonRect.y, 1e-3f);
        EXPECT_LE(buttonRect.x + buttonRect.width, static_cast<float>(w)) << "inside the screen";
        EXPECT_EQ(quads[1].Colour(), button.colors.disabledColor.ToColor32()) << "tinted by its state";
    }
}

TEST_F(FrameBuilderTest, TheLabelOfADisabledButtonIsDrawnInItsDisabledContentColour) {
    Open(1280, 720);
    SceneObject& canvasObject = engine->CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    SceneObject& object = engine->CreateObject("Button", &canvasObject);
    auto& rect = object.AddComponent<RectTransform>();
    rect.sizeDelta = {300.0f, 100.0f};
    auto& face = object.AddComponent<Image>();
    face.color = {0.3f, 0.8f, 0.9f, 1.0f};
    auto& button = object.AddComponent<Button>();
    button.targetGraphic = &face;
    SceneObject& labelObject = engine->CreateObject("Label", &object);
    auto& labelRect = labelObject.AddComponent<RectTransform>();
    labelRect.anchorMin = {0.0f, 0.0f};
    labelRect.anchorMax = {1.0f, 1.0f};
    auto& label = labelObject.AddComponent<Text>();
    label.text = "Go";
    label.fontSize = 30;
    label.color = {0.05f, 0.1f, 0.15f, 1.0f};
    engine->Step(Frame);

    // Builds afresh and leaves out quad 0, which is the button's face drawn beneath its label. The
    // two quads left are the letters of "Go".
    auto glyphColours = [this] {
        std::vector<Color32> colours;
        const auto quads = Build();
        for (std::size_t i = 1; i < quads.size(); ++i) {
            colours.push_back(quads[i].Colour());
        }
        return colours;
    };
    std::vector<Color32> colours = glyphColours();
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0], label.color.ToColor32());

    // No step follows, so the builder must read the button's state at the time of the build and
    // not one remembered from the last step.
    button.interactable = false;
    const Color content = button.colors.disabledContentColor;
    // The content colour replaces the label's red, green and blue, but the alphas are multiplied,
    // so a label that is partly transparent stays so when its button is disabled.
    const Color32 expected = Color{content.r, content.g, content.b, label.color.a * content.a}.ToColor32();
    colours = glyphColours();
    ASSERT_EQ(colours.size(), 2u);
    for (const Color32 colour : colours) {
        EXPECT_EQ(colour, expected);
    }
    // The face must go on following its own state colour, unaffected by the colour given to the
    // content.
    EXPECT_EQ(Build()[0].Colour(), DrawnColor(face).ToColor32());
}

TEST_F(FrameBuilderTest, ABigFrameStaysWithinAHandfulOfDrawCalls) {
    Open(1280, 720);
    // Fills a grid of 100 by 50 sprites, 0.1 apart, from -5 to 4.9 across and -2.5 to 2.4 up, all
    // within the view. The dividing i / 100 is meant to drop the remainder, as it gives the row.
    // Seven sorting orders are mixed in to show that a change of order alone starts no new batch.
    for (int i = 0; i < 5000; ++i) {
        AddSprite(
            {static_cast<float>(i % 100) * 0.1f - 5.0f, static_cast<float>(i / 100) * 0.1f - 2.5f, 0.0f},
            Color::White(), i % 7, {0.1f, 0.1f, 1.0f});
    }
    AddSprite({100.0f, 100.0f, 0.0f}, Color::White()); // off screen: not drawn at all
    engine->Step(Frame);
    builder->Build(*engine);
    EXPECT_EQ(builder->QuadCount(), 5000u);
    // 5000 quads have 20000 vertices, which 16-bit indices can all reach.
    EXPECT_EQ(builder->BatchCount(), 1u);
    for (int i = 0; i < 20000; ++i) {
        AddSprite({0.0f, 0.0f, 0.0f}, Color::White(), 0, {0.1f, 0.1f, 1.0f});
    }
    engine->Step(Frame);
    builder->Build(*engine);
    // The sprites piled on one spot are all counted: nothing is left out for being covered by
    // another.
    EXPECT_EQ(builder->QuadCount(), 25000u);
    // 16-bit indices reach 65536 vertices, or 16384 quads of four. The 25000 quads have 100000
    // vertices, so they need two batches and no more.
    EXPECT_EQ(builder->BatchCount(), 2u) << "only the 16-bit index limit splits a frame";
}

} // namespace
} // namespace tarvelle::platform
