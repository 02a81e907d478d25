/*
 * Checks how a running match looks: camera framing and zoom, edge lines, bobbing nodes, the
 * background picture, the conquest animation and the shared art. The tests open small levels with
 * known coordinates, so the expected sizes can be worked out by hand, and then move the match on
 * by frames or game seconds. A match opens in the wide, paused view; PlayLevel zooms in and
 * PauseGame zooms out again. The background follows the camera's view, and the colours under
 * neutral and disabled nodes are taken from that background, so a change of framing reaches all of
 * them.
 */
#include "engine/Camera.h"
#include "engine/LineRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "match/LevelController.h"
#include "match/MatchFixture.h"
#include "match/SceneObjectPool.h"
#include "presentation/BackgroundScript.h"
#include "presentation/CameraController.h"
#include "presentation/EdgeController.h"
#include "presentation/NodeVisualizer.h"
#include "presentation/WaterAnimation.h"
#include "scenes/SceneArt.h"

#include <gtest/gtest.h>
#include <vector>

namespace tarvelle {
namespace {

using testing::Computer;
using testing::FixtureNode;
using testing::Human;
using testing::MakeLevel;
using testing::MatchFixture;
using testing::Neutral;
using testing::OpenMatch;

// Dereferences the result directly, so the match must have been started and its scene must have a
// main camera.
engine::Camera& MainCamera(MatchFixture& match) {
    return *engine::Camera::Main(*match.engine);
}

CameraController& CameraOf(MatchFixture& match) {
    return *MainCamera(match).Object().GetComponent<CameraController>();
}

// The background is looked up among the camera's children, so it belongs to the camera's object
// and not to the level.
BackgroundScript& Background(MatchFixture& match) {
    return *MainCamera(match).Object().GetComponentInChildren<BackgroundScript>();
}

// Nodes spread over x 0..8 and y 0..6, on level `id`.
LevelData Rectangle(std::int32_t id = 2) {
    return MakeLevel(id, {{0, 0, Human, 0, {1}},
                          {8, 0, Computer, 0, {0, 2}},
                          {8, 6, Neutral, 0, {1, 3}},
                          {0, 6, Neutral, 0, {2}}});
}

// ----- camera

TEST(CameraFramingTest, FitsTheLevelOnLandscapeAndPortraitScreens) {
    auto match = OpenMatch(Rectangle());
    CameraController& camera = CameraOf(*match);
    // The nodes span 8 by 6. The width gains a margin of 2 to make 10; the height gains 4 below, 2
    // above and a margin of 2 to make 14.
    EXPECT_EQ(camera.LevelBounds().size, (engine::Vector3{10.0f, 14.0f, 0.0f}));
    // Half of the height of 14. The screen is wider in proportion than the 10 by 14 box, so the
    // height sets the zoom.
    EXPECT_FLOAT_EQ(camera.PlayCameraSize(), 7.0f);
    EXPECT_FLOAT_EQ(camera.PauseCameraSize(), 13.0f);
    EXPECT_FLOAT_EQ(MainCamera(*match).orthographicSize, 13.0f);
    // The centre lies in the middle of the box and not of the nodes: with 4 units of room below
    // and 2 above, y is (6 + 2 - 4) / 2 = 2 instead of 3.
    EXPECT_EQ(MainCamera(*match).Object().Position(), (engine::Vector3{4.0f, 2.0f, -10.0f}));
    EXPECT_FALSE(camera.IsTurned());

    // On a portrait screen (720x1280, width over height 0.5625) a wide level is turned, so that the
    // room for the menus lies along its x axis, at the screen's bottom and top; a level whose height
    // would set the zoom gives up room below it (4 units, down to 1.5) until its width sets the zoom.
    struct Case {
        const char* name;
        float width;
        float height;
        bool turned;
        float below; // the room left below the nodes
        float playHalfHeight;
    };
    // The four cases cover each way of settling the room below. Across 8 by 2 nodes the width
    // needs just 4 / 0.5625 = 7.1 along, less than the smallest possible 8 + 1.5 + 4 = 13.5, so
    // the height decides. Across 8 by 7.9 it needs 9.9 / 0.5625 = 17.6, more than the full 16, so
    // nothing is cut.
    const Case cases[] = {
        // 8 across fit 14.22 along: of the 16 along, 1.78 go from below.
        {"wide, room below until the width sets the zoom", 8.0f, 6.0f, true, 4.0f - (16.0f - 8.0f / 0.5625f),
         8.0f / 0.5625f * 0.5f},
        {"wide and narrow: the least room below, set by the height", 8.0f, 2.0f, true, 1.5f, 13.5f * 0.5f},
        {"wide with the width setting the zoom: all the room below", 8.0f, 7.9f, true, 4.0f,
         9.9f / 0.5625f * 0.5f},
        {"tall", 6.0f, 8.0f, false, 4.0f - (16.0f - 8.0f / 0.5625f), 8.0f / 0.5625f * 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto portrait = OpenMatch(MakeLevel(2, {{0, 0, Human, 0, {1}},
                                                {c.width, 0, Computer, 0, {0, 2}},
                                                {c.width, c.height, Neutral, 0, {1}}}));
        portrait->engine->GetScreen() = {720, 1280, 160.0f};
        CameraController& framing = CameraOf(*portrait);
        // The match was opened on the landscape screen, so the camera has to be framed again after
        // the screen size is changed.
        framing.Init(&portrait->Controller(), portrait->Controller().CurrentLevelData());
        EXPECT_EQ(framing.IsTurned(), c.turned);
        // "Along" is the screen's vertical and "across" its horizontal direction. In the first
        // case along is 8 + 2.22 + 2 + 2 = 14.22 and across is 6 + 2 = 8, which has just the
        // screen's proportions.
        const float along = (c.turned ? c.width : c.height) + c.below + 2.0f + 2.0f;
        const float across = (c.turned ? c.height : c.width) + 2.0f;
        const engine::Vector3 bounds = framing.LevelBounds().size;
        EXPECT_NEAR(bounds.x, c.turned ? along : across, 1e-4f);
        EXPECT_NEAR(bounds.y, c.turned ? across : along, 1e-4f);
        const engine::Vector3 at = framing.PlayCameraPosition();
        // The box reaches from -below to the span plus 2, and its margin is the same at both ends
        // and cancels out. In the first case the centre is (8 + 2 - 2.22) / 2 = 3.89.
        const float alongCentre = ((c.turned ? c.width : c.height) + 2.0f - c.below) * 0.5f;
        EXPECT_NEAR(at.x, c.turned ? alongCentre : c.width * 0.5f, 1e-4f);
        EXPECT_NEAR(at.y, c.turned ? c.height * 0.5f : alongCentre, 1e-4f);
        EXPECT_EQ(MainCamera(*portrait).Object().Rotation(), c.turned ? -90.0f : 0.0f);
        EXPECT_NEAR(framing.PlayCameraSize(), c.playHalfHeight, 1e-4f);
        // Paused, the level keeps between the init panel's top and bottom, zoomed out at least as far
        // as on a landscape screen.
        EXPECT_GE(framing.PauseCameraSize(), framing.PlayCameraSize() + 6.0f - 1e-4f);
        EXPECT_EQ(MainCamera(*portrait).Object().Position(), framing.PauseCameraPosition());
        for (const NodeController* node : portrait->Controller().Graph().Nodes) {
            // The viewport's y runs up the screen whichever way the camera is turned, so the same
            // test fits both: on a turned view it follows the level's x axis.
            const float v = MainCamera(*portrait).WorldToViewportPoint(node->Object().Position()).y;
            EXPECT_GE(v, CameraController::PausedBandBottom) << "node " << node->Id();
            EXPECT_LE(v, CameraController::PausedBandTop) << "node " << node->Id();
        }
    }
}

// Real frames of 1/60 s from a state change until the zoom is over.
int ZoomFrames(MatchFixture& match, float target) {
    // The limit of 1000 frames lets a zoom that never ends fail the test instead of hanging it.
    int frames = 0;
    while (CameraOf(match).IsZooming() && frames < 1000) {
        match.Step();
        ++frames;
    }
    EXPECT_FLOAT_EQ(MainCamera(match).orthographicSize, target);
    return frames;
}

TEST(CameraFramingTest, AScreenThatTurnsIsFramedAgainAndTheBackgroundCoversIt) {
    auto match = OpenMatch(Rectangle());
    match->Controller().PlayLevel();
    // Three game seconds are longer than the zoom takes, so the camera has settled before the
    // screen is turned.
    match->RunGameSeconds(3.0);
    ASSERT_FLOAT_EQ(MainCamera(*match).orthographicSize, 7.0f) << "zoomed in while the match runs";
    engine::Screen& screen = match->engine->GetScreen();
    CameraController& camera = CameraOf(*match);
    // 1280x720 turned to 720x1280 and back: the wide level is turned at once, then upright again.
    for (const bool portrait : {true, false}) {
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        // The first pass makes the screen portrait and the second restores it, so the last checks
        // run on landscape again.
        std::swap(screen.width, screen.height);
        match->Step();
        EXPECT_EQ(camera.IsTurned(), portrait);
        EXPECT_NEAR(camera.PlayCameraSize(), portrait ? 8.0f / 0.5625f * 0.5f : 7.0f, 1e-4);
        EXPECT_NEAR(MainCamera(*match).orthographicSize, camera.PlayCameraSize(), 1e-4)
            << "the running view at once";
        // Turned: 1.78 of the 4 units below go, so that the width sets the zoom.
        const engine::Vector3 at = MainCamera(*match).Object().Position();
        EXPECT_NEAR(at.x, portrait ? (10.0f - (4.0f - (16.0f - 8.0f / 0.5625f))) * 0.5f : 4.0f, 1e-4f);
        EXPECT_NEAR(at.y, portrait ? 3.0f : 2.0f, 1e-4f);
        // The background covers the wider, paused view of the new shape: along the level's x on a
        // turned view, the screen's height.
        const engine::Bounds cover = Background(*match).BackgroundRenderer()->WorldBounds();
        // The camera size is half the height of the view; times width over height it gives half
        // the width. On the turned view the two change places in world space, which is why the
        // checks below swap them.
        const float pausedHalfWidth = camera.PauseCameraSize() * screen.Size().x / screen.Size().y;
        EXPECT_GE(cover.size.x * 0.5f, (portrait ? camera.PauseCameraSize() : pausedHalfWidth) - 1e-3f);
        EXPECT_GE(cover.size.y * 0.5f, (portrait ? pausedHalfWidth : camera.PauseCameraSize()) - 1e-3f);
    }
    match->Controller().PauseGame();
    match->RunGameSeconds(3.0);
    EXPECT_NEAR(MainCamera(*match).orthographicSize, camera.PauseCameraSize(), 1e-3);
}

TEST(CameraZoomTest, TakesTheSameWallTimeAtEveryGameSpeed) {
    std::vector<int> frames;
    // The two speeds differ by a factor of four, so a zoom that ran on game time would need four
    // times as many frames at one as at the other.
    for (const float speed : {0.75f, 3.0f}) {
        SCOPED_TRACE(speed);
        auto match = OpenMatch(Rectangle(), speed);
        match->Controller().PlayLevel();
        const int in = ZoomFrames(*match, 7.0f);
        match->Controller().PauseGame();
        const int out = ZoomFrames(*match, 13.0f);
        EXPECT_EQ(in, out);
        frames.push_back(in);
    }
    EXPECT_EQ(frames[0], frames[1]);
    // 1 / 0.75 s of 60 frames.
    EXPECT_NEAR(frames[0], 80, 1);
}

TEST(CameraZoomTest, TheZoomIsHalfwayWellBeforeHalfItsTime) {
    auto match = OpenMatch(Rectangle());
    match->Controller().PlayLevel();
    // Half of the 80 frames that the zoom takes.
    match->Step(40);
    // It slows down towards its end: at half time it has gone most of the way.
    EXPECT_LT(MainCamera(*match).orthographicSize, 10.0f);
    EXPECT_GT(MainCamera(*match).orthographicSize, 7.0f);
}

// ----- edges

EdgeController& EdgeBetween(MatchFixture& match, int a, int b) {
    // Which end is Node1 depends on the graph, so the ids are compared both ways round. A pair
    // without an edge throws, which fails the test at once instead of handing back null.
    for (EdgeController* edge : match.Controller().Graph().Edges) {
        const int x = edge->Node1()->Id();
        const int y = edge->Node2()->Id();
        if ((x == a && y == b) || (x == b && y == a)) {
            return *edge;
        }
    }
    throw std::out_of_range("no edge");
}

TEST(EdgeLookTest, OnlyTheHumansOrderHighlightsAndTurnsTheLine) {
    // Node 1 (computer) sits between the human's node 0 and node 2.
    auto match =
        OpenMatch(MakeLevel(2, {{0, 0, Human, 0, {1}}, {4, 0, Computer, 0, {0, 2}}, {8, 0, Human, 0, {1}}}));
    EdgeController& edge = EdgeBetween(*match, 1, 2);
    auto* line = edge.Object().GetComponent<engine::LineRenderer>();
    // Kept before the first order, to compare with once all orders on this edge have been cleared.
    const engine::Color32 defaultColor = edge._defaultColor;

    // A computer player's order is no highlighted order; towards the human's node it shows as an
    // attack, which the human's own order covers.
    match->Node(1).SetTarget(&match->Node(2));
    match->Step();
    EXPECT_FALSE(edge.IsTargeted());
    EXPECT_EQ(edge.Attacker(), &match->Node(1));
    EXPECT_EQ(line->material, edge._attackedMaterial);

    match->Node(2).SetTarget(&match->Node(1)); // the human's order, from the far end
    match->Step();
    EXPECT_TRUE(edge.IsTargeted());
    EXPECT_EQ(edge.CurrentSource(), &match->Node(2));
    EXPECT_EQ(line->material, edge._targetedMaterial);
    EXPECT_EQ(line->StartColor().ToColor32(), match->Player(0).Color.ShieldOffColor);
    // The line is drawn from the source of the order to its target: its first point has moved to
    // node 2, where the human's order starts.
    EXPECT_EQ(line->WorldPosition(0), match->Node(2).Object().Position());
    EXPECT_EQ(line->WorldPosition(1), match->Node(1).Object().Position());
    // An order along another edge leaves this one alone.
    EXPECT_FALSE(EdgeBetween(*match, 0, 1).IsTargeted());

    // Node 1's order was covered, not cancelled, so it comes back once the human's order is gone.
    // The edge changes within the call, without a step.
    match->Node(2).ClearTarget();
    EXPECT_FALSE(edge.IsTargeted());
    EXPECT_EQ(edge.Attacker(), &match->Node(1)); // the attack shows again
    EXPECT_EQ(edge.CurrentSource(), &match->Node(2)); // the direction stays
    match->Node(1).ClearTarget();
    EXPECT_EQ(line->StartColor().ToColor32(), defaultColor);
    EXPECT_EQ(line->material, edge._defaultMaterial);
    // Clearing orders does not turn the line back; Reset does, and makes Node1 the source again.
    edge.Reset();
    EXPECT_EQ(edge.CurrentSource(), edge.Node1());
}

TEST(EdgeLookTest, AColourChangeTakesEffectAtTheNextOrder) {
    auto match = OpenMatch(MakeLevel(2, {{0, 0, Human, 0, {1}}, {4, 0, Neutral, 0, {0}}}));
    EdgeController& edge = EdgeBetween(*match, 0, 1);
    auto* line = edge.Object().GetComponent<engine::LineRenderer>();
    const engine::Color32 before = match->Player(0).Color.ShieldOffColor;
    match->Node(0).SetTarget(&match->Node(1));
    EXPECT_EQ(line->StartColor().ToColor32(), before);

    // A copy of player 0's colour with one field changed, so a difference in the line can come
    // from ShieldOffColor alone.
    PlayerColor other = match->Player(0).Color;
    other.ShieldOffColor = {10, 200, 30, 255};
    match->Controller().OnPlayerColorChange.Invoke(other);
    EXPECT_EQ(line->StartColor().ToColor32(), before);
    // Giving the same order again is enough to repaint the line. The event alone leaves a standing
    // order as it was, unlike a palette switch, which recolours it at once.
    match->Node(0).SetTarget(&match->Node(1));
    EXPECT_EQ(line->StartColor().ToColor32(), other.ShieldOffColor);
}

// ----- bobbing

TEST(BobbingTest, NodesOfLaterLevelsBobOnlyWhileTheMatchRuns) {
    // Level 3 has no bobbing component and level 4 has one, so the limit lies between them.
    auto early = OpenMatch(Rectangle(3));
    EXPECT_EQ(early->Node(0).Object().GetComponentsInChildren<WaterAnimation>().size(), 0u);

    auto match = OpenMatch(Rectangle(4));
    std::vector<WaterAnimation*> bobbing = match->Node(0).Object().GetComponentsInChildren<WaterAnimation>();
    ASSERT_EQ(bobbing.size(), 1u);
    // What moves is a child object that carries the graphics. The node above it keeps its place,
    // as the later check of its position shows.
    engine::SceneObject& graphics = bobbing[0]->Object();
    const engine::Vector3 rest = graphics.Position();
    const engine::Vector3 node = match->Node(0).Object().Position();
    match->RunGameSeconds(3.0);
    EXPECT_EQ(graphics.Position(), rest); // not started

    match->Controller().PlayLevel();
    float lowest = rest.y;
    float highest = rest.y;
    // 600 single frames are 10 seconds of play, enough to see the motion's extremes; looking at
    // one moment might catch the node near its resting height.
    for (int i = 0; i < 600; ++i) {
        match->Step();
        lowest = std::min(lowest, graphics.Position().y);
        highest = std::max(highest, graphics.Position().y);
        EXPECT_EQ(graphics.Position().x, rest.x);
    }
    // Proves that there is motion at all; the next two checks keep it within 0.2 units above and
    // below the rest position.
    EXPECT_GT(highest - lowest, 0.01f);
    EXPECT_LE(highest - rest.y, 0.2f + 1e-4f);
    EXPECT_GE(lowest - rest.y, -0.2f - 1e-4f);
    // The node itself, its contact shape and the units' starting point stay where the level put them.
    EXPECT_EQ(match->Node(0).Object().Position(), node);

    match->Controller().PauseGame();
    const engine::Vector3 held = graphics.Position();
    match->RunGameSeconds(2.0);
    EXPECT_EQ(graphics.Position(), held);
}

// ----- background

TEST(BackgroundTest, TheColourUnderAPointIsThePicturesUntintedPixel) {
    auto match = OpenMatch(Rectangle());
    BackgroundScript& background = Background(*match);
    const engine::SpriteRenderer& picture = *background.BackgroundRenderer();
    const engine::Texture& texture = *picture.sprite->GetTexture();
    const engine::Bounds area = picture.WorldBounds();
    // The picture covers the camera's view exactly.
    EXPECT_NEAR(area.size.y, 2.0f * MainCamera(*match).orthographicSize, 1e-3f);
    EXPECT_NEAR(area.size.x, area.size.y * 1280.0f / 720.0f, 1e-3f);

    struct Probe {
        float u;
        float v;
    };
    // The probes stay just inside the edges. A fraction of 1 would give a pixel index equal to the
    // texture's width, one past the last column.
    for (const Probe p :
         std::vector<Probe>{{0.001f, 0.001f}, {0.5f, 0.5f}, {0.25f, 0.8f}, {0.999f, 0.999f}}) {
        const engine::Vector3 at{area.Min().x + p.u * area.size.x, area.Min().y + p.v * area.size.y, 0.0f};
        const int x = static_cast<int>(p.u * static_cast<float>(texture.Width()));
        // v grows upwards from the lower edge of the picture and so does the row index, so row 0
        // is the bottom row.
        const int y = static_cast<int>(p.v * static_cast<float>(texture.Height()));
        // Compared with the raw texture pixel, so a tint on the renderer must not enter the colour
        // that is returned.
        EXPECT_EQ(background.GetPixelColorAtPosition(at).ToColor32(), texture.GetPixel32(x, y))
            << p.u << "," << p.v;
    }
    // A neutral node is underlaid with the picture's colour where it stands.
    NodeController& neutral = match->Node(2);
    EXPECT_EQ(neutral.Visual()._underlay->color.ToColor32(),
              background.GetPixelColorAtPosition(neutral.Object().Position()).ToColor32());
    // The default colour has to match as well as the one now shown, since both are expected to
    // follow the background.
    EXPECT_EQ(neutral.Visual()._defaultUnderlayColor,
              background.GetPixelColorAtPosition(neutral.Object().Position()).ToColor32());
}

TEST(BackgroundTest, ParticlesRunOnlyWhileTheMatchRuns) {
    auto match = OpenMatch(Rectangle());
    BackgroundScript& background = Background(*match);
    EXPECT_FALSE(background._backgroundParticles->IsPlaying());
    match->Controller().PlayLevel();
    EXPECT_TRUE(background._backgroundParticles->IsPlaying());
    match->Controller().PauseGame();
    // Paused, not merely stopped: the particles are held where they are.
    EXPECT_TRUE(background._backgroundParticles->IsPaused());
}

TEST(BackgroundTest, ALevelChangeResizesAndTellsTheNodes) {
    MatchFixture match;
    match.AddLevel(Rectangle(2));
    match.AddLevel(MakeLevel(3, {{0, 0, Human, 0, {1}}, {30, 0, Computer, 0, {0}}}));
    MatchFixture::Options options;
    options.openLevel = 2;
    options.unlocked = 3;
    match.Start(options);
    int inits = 0;
    // Connected after the start, so the first level's own set-up is not counted and the one call
    // expected comes from the level change.
    auto connection = Background(match).OnInit.Connect([&inits] { ++inits; });
    match.Controller().PlayNextLevel();
    match.Step(2);
    EXPECT_EQ(inits, 1);
    const engine::Bounds area = Background(match).BackgroundRenderer()->WorldBounds();
    EXPECT_NEAR(area.size.y, 2.0f * MainCamera(match).orthographicSize, 1e-3f);
    // On level 2 the picture ended at x = 4 + 23.1 = 27.1, short of the node at 30, so this holds
    // only if the background was fitted to the new level. Taking the area's own z keeps depth out
    // of the test.
    EXPECT_TRUE(area.Contains({30.0f, 0.0f, area.center.z}));
}

TEST(BackgroundTest, ADisabledNodeIsCutOutOfTheBackgroundOnEveryLevel) {
    MatchFixture match;
    const FixtureNode hole{3, 3, Neutral, 0, {}, NodeBonusType::None, true};
    match.AddLevel(MakeLevel(2, {{0, 0, Human, 0, {1}}, {8, 0, Computer, 0, {0}}, hole}));
    // The disabled node stands elsewhere on this level, and the wider level also scales the
    // picture differently, so a colour kept from level 2 would usually be wrong.
    match.AddLevel(
        MakeLevel(3, {{0, 0, Human, 0, {1}}, {20, 9, Computer, 0, {0}}, {12, 4, Neutral, 0, {}, {}, true}}));
    MatchFixture::Options options;
    options.openLevel = 2;
    options.unlocked = 3;
    match.Start(options);
    for (int level = 0; level < 2; ++level) {
        SCOPED_TRACE(level);
        // The list is held by pointer and may be null, so that is ruled out before its size is
        // read.
        ASSERT_NE(match.Controller().Graph().DisabledNodes, nullptr);
        ASSERT_EQ(match.Controller().Graph().DisabledNodes->size(), 1u);
        engine::SceneObject& disabled = *match.Controller().Graph().DisabledNodes->front();
        auto* sprite = disabled.GetComponentInChildren<engine::SpriteRenderer>();
        ASSERT_NE(sprite, nullptr);
        // With the colour of the picture at its own position, the sprite blends into the
        // background and looks like a hole.
        EXPECT_EQ(sprite->color.ToColor32(),
                  Background(match).GetPixelColorAtPosition(sprite->Object().Position()).ToColor32());
        match.Controller().PlayNextLevel();
        match.Step(2);
    }
}

// ----- conquer animation and art

TEST(ConquerAnimationTest, PlaysOnTheNodeAndFreesItsPooledObject) {
    auto match = OpenMatch(Rectangle());
    match->Controller().PlayLevel();
    match->Controller().ShowConquerAnim(match->Node(1));
    auto* pool = match->engine->Find("Node Conquer Anim Pool")->GetComponent<SceneObjectPool>();
    ASSERT_NE(pool, nullptr);
    const auto active = [&] {
        int n = 0;
        for (const engine::SceneObject* child : pool->Object().Children()) {
            // Counts the child's own active flag, since a finished animation is expected to be
            // switched off and kept in the pool, not destroyed.
            n += child->ActiveSelf() ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(active(), 1);
    // Still playing after 0.4 game seconds and gone after 1.0, so the animation may last any time
    // between the two without breaking the test.
    match->RunGameSeconds(0.4);
    EXPECT_EQ(active(), 1);
    match->RunGameSeconds(0.6);
    EXPECT_EQ(active(), 0);
}

TEST(SceneArtTest, ThePicturesAreSharedAndTakeLittleOfTheAtlas) {
    const SceneArt& art = SceneArt::Get();
    // Equal addresses mean that both calls return one shared instance, not two equal copies.
    EXPECT_EQ(&art, &SceneArt::Get());
    // The atlas is 2048 x 2048 and also holds the font.
    EXPECT_LT(art.AtlasPixels(), 2048 * 2048 / 10);
    for (const auto& background : art.backgrounds) {
        ASSERT_NE(background->GetTexture(), nullptr); // read on the CPU for the colour under a node
    }
    auto a = OpenMatch(Rectangle());
    auto* first = a->Node(0).Visual()._core;
    auto* second = a->Node(1).Visual()._core;
    // The nodes belong to different owners and still use one core sprite, so owners must be told
    // apart by the renderer's colour and not by a picture of their own.
    EXPECT_EQ(first->sprite, second->sprite);
}

} // namespace
} // namespace tarvelle
