/*
 * Builds a demonstration scene in code, with its pictures and sounds computed at start-up instead
 * of loaded. BuildTestScene makes the art, then the world through BuildWorld, then the audio mixer
 * and the interface, and connects them with raw pointers and button callbacks. After that the
 * small components do the work: each reads the engine's clock or the camera every frame and moves
 * its own part. Those pointers are set right after a component is added and are used without a
 * null check, so the wiring must be finished before the first update.
 */
#include "TestScene.h"

#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/ImmediateGui.h"
#include "engine/LineRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Slider.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "engine/TexturePainter.h"
#include "engine/UiSystem.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace tarvelle::app {

using namespace engine;

namespace {

// In world units. The node sprites take their scale from it and the liquid its travel, so changing
// it resizes a whole node, but not the places in BuildWorld or the bonus star's offset.
constexpr float NodeRadius = 0.6f;
// The world box the camera keeps in view at any aspect.
constexpr float ViewHalfWidth = 4.6f;
// Half extents around the camera's centre. The outer nodes stand at x = 3 and their glow reaches
// 1.32 further, to 4.32, which fits in the half width of 4.6.
constexpr float ViewHalfHeight = 4.4f;
// Lowered a little, so the top bar and the control panel cover less of the picture.
constexpr float ViewCentreY = -0.5f;

// Indexed by the owner numbers in BuildWorld, which must stay within 0 to 3.
const std::array<Color, 4> PlayerColors = {Color{0.25f, 0.62f, 1.0f}, Color{1.0f, 0.36f, 0.32f},
                                           Color{0.45f, 0.9f, 0.42f}, Color{0.72f, 0.72f, 0.76f}};

// The colour's own alpha is replaced, not scaled. Nothing is clamped here: the ring's factor of
// 1.2 turns a channel of 1.0 into 1.2.
Color Scaled(Color c, float s, float alpha = 1.0f) {
    return {c.r * s, c.g * s, c.b * s, alpha};
}

// ----- pictures made at start-up

struct Art {
    // Shared pointers, because the Art in BuildTestScene is a local: the renderers and images that
    // copy a pointer keep the sprite alive after it is gone.
    std::shared_ptr<const Sprite> disc;
    std::shared_ptr<const Sprite> square;
    std::shared_ptr<const Sprite> ring;
    std::shared_ptr<const Sprite> segment;
    std::shared_ptr<const Sprite> glow;
    std::shared_ptr<const Sprite> background;
    std::shared_ptr<const Sprite> star;
    std::shared_ptr<const Sprite> play;
    std::shared_ptr<const Sprite> pause;
    std::shared_ptr<const Sprite> speaker;
    std::shared_ptr<const Sprite> panel;
};

// Transparent but white, so blending between a shape's edge and the empty pixels brings in no dark
// colour.
std::shared_ptr<Texture> Blank(int w, int h) {
    return std::make_shared<Texture>(w, h, Color32{255, 255, 255, 0});
}

Art MakeArt() {
    Art art;
    constexpr float discPixels = 128.0f;
    // Pixels per world unit: 128 / 1.2 is about 106.7, which makes the disc exactly one node
    // diameter wide. The other node sprites divide their pixel width by the wanted world width in
    // the same way.
    const float ppu = discPixels / (2.0f * NodeRadius);
    art.disc = std::make_shared<Sprite>("Disc", TexturePainter::Disc(128), ppu);
    auto square = std::make_shared<Texture>(16, 16, Color32{255, 255, 255, 255});
    // 16 pixels at 16 per unit make a square of one unit, so an object's scale is directly its
    // size in the world.
    art.square = std::make_shared<Sprite>("Fill", square, 16.0f);
    // 2.6 radii make the ring 1.56 units wide, so its outer edge lies outside the disc's 1.2.
    art.ring =
        std::make_shared<Sprite>("NodeRing", TexturePainter::Ring(160, 10.0f), 160.0f / (2.6f * NodeRadius));
    {
        auto t = Blank(160, 160);
        TexturePainter(*t).FillRingSegment({80, 80}, 80, 66, 90, 250, {255, 255, 255, 255});
        // 2.9 radii give 1.74 units, so the progress arc reaches a little beyond the ring.
        art.segment = std::make_shared<Sprite>("Segment", t, 160.0f / (2.9f * NodeRadius));
    }
    art.glow =
        std::make_shared<Sprite>("NodeGlow", TexturePainter::Glow(128, 1.6f), 128.0f / (4.4f * NodeRadius));
    {
        auto t = std::make_shared<Texture>(32, 256);
        TexturePainter p(*t);
        p.VerticalGradient({14, 18, 38, 255}, {38, 22, 58, 255});
        p.FillGlow({16, 128}, 140, 2.0f, {60, 70, 120, 90});
        // 32 x 256 pixels at 32 per unit are 1 x 8 units; CoverView stretches that to the view.
        art.background = std::make_shared<Sprite>("Background", t, 32.0f);
    }
    {
        auto t = Blank(96, 96);
        std::vector<Vector2> points;
        // Ten corners, 36 degrees apart from 90 degrees on, alternate between radius 46 and 19 to
        // form five points. Corner 0 is at (48, 94) and corner 5, opposite it, at (48, 29).
        for (int i = 0; i < 10; ++i) {
            const float a = std::numbers::pi_v<float> * (0.5f + static_cast<float>(i) * 0.2f);
            const float r = i % 2 == 0 ? 46.0f : 19.0f;
            points.push_back({48.0f + r * std::cos(a), 48.0f + r * std::sin(a)});
        }
        TexturePainter(*t).FillPolygon(points, {255, 255, 255, 255});
        art.star = std::make_shared<Sprite>("Star", t, 96.0f / 0.7f);
    }
    {
        auto t = Blank(64, 64);
        const std::array<Vector2, 3> triangle = {Vector2{14, 6}, Vector2{58, 32}, Vector2{14, 58}};
        TexturePainter(*t).FillPolygon(triangle, {255, 255, 255, 255});
        // No scale is given for the play, pause and speaker icons and the panel face, because they
        // are shown on interface elements, whose rectangles set the size.
        art.play = std::make_shared<Sprite>("PlayIcon", t);
    }
    {
        auto t = Blank(64, 64);
        TexturePainter p(*t);
        // The bars cover x 12 to 26 and 38 to 52, leaving 12 pixels free on either side of the 64.
        p.FillRect(12, 6, 14, 52, {255, 255, 255, 255});
        p.FillRect(38, 6, 14, 52, {255, 255, 255, 255});
        art.pause = std::make_shared<Sprite>("PauseIcon", t);
    }
    {
        auto t = Blank(96, 64);
        TexturePainter p(*t);
        const std::array<Vector2, 6> cone = {Vector2{6, 22},  Vector2{20, 22}, Vector2{40, 6},
                                             Vector2{40, 58}, Vector2{20, 42}, Vector2{6, 42}};
        p.FillPolygon(cone, {255, 255, 255, 255});
        // Both sound waves are centred on the wide end of the cone; the larger reaches x = 86 and
        // still fits in the 96 pixels.
        p.FillRingSegment({40, 32}, 30, 24, -50, 100, {255, 255, 255, 255});
        p.FillRingSegment({40, 32}, 46, 40, -50, 100, {255, 255, 255, 255});
        art.speaker = std::make_shared<Sprite>("SpeakerIcon", t);
    }
    {
        auto t = std::make_shared<Texture>(64, 64, Color32{255, 255, 255, 255});
        // The face stays white apart from one thin tinted strip, so each user's colour decides how
        // it looks.
        TexturePainter p(*t);
        p.FillRect(0, 0, 64, 3, {200, 210, 255, 255});
        art.panel = std::make_shared<Sprite>("PanelFace", t);
    }
    return art;
}

std::shared_ptr<const AudioClip> Tone(const std::string& name, std::span<const float> notes,
                                      float noteSeconds, float amplitude) {
    constexpr int rate = 22050;
    // The fraction of a sample is dropped: 0.05 s gives 1102 samples instead of 1102.5. The buffer
    // is sized from the same number, so the notes join without a gap.
    const auto perNote = static_cast<std::size_t>(noteSeconds * rate);
    std::vector<float> samples(perNote * notes.size());
    for (std::size_t n = 0; n < notes.size(); ++n) {
        for (std::size_t i = 0; i < perNote; ++i) {
            const float t = static_cast<float>(i) / rate;
            // Time restarts with each note. The volume rises over the first 1/80 s and falls to
            // about 5 percent at the end, which avoids an audible click where notes meet.
            const float envelope = std::min(1.0f, t * 80.0f) * std::exp(-3.0f * t / noteSeconds);
            const float phase = 2.0f * std::numbers::pi_v<float> * notes[n] * t;
            // The quieter octave above makes the tone less plain. The sum stays under 1.3 times
            // the amplitude, so 0.5 peaks below 0.65 and does not leave the range of -1 to 1.
            samples[n * perNote + i] =
                amplitude * envelope * (std::sin(phase) + 0.3f * std::sin(2.0f * phase));
        }
    }
    return std::make_shared<AudioClip>(name, std::move(samples), rate);
}

// ----- behaviour of the test scene

// Keeps the world box in view whatever the window's shape.
class FitCamera final : public Component {
public:
    // Not owned; must be set before the first LateUpdate.
    Camera* camera = nullptr;

protected:
    void LateUpdate() override {
        // The half width seen is this size times the aspect. At 16:9 the width needs only 2.59, so
        // 4.4 wins; at an aspect of 0.5 it needs 9.2. The two meet at an aspect of about 1.05.
        camera->orthographicSize = std::max(ViewHalfHeight, ViewHalfWidth / camera->Aspect());
    }
};

// Stretches the background sprite over the camera's whole view.
class CoverView final : public Component {
public:
    Camera* camera = nullptr;
    SpriteRenderer* picture = nullptr;

protected:
    void LateUpdate() override {
        // The sprite's own size, without the object's scale, so the result does not build up from
        // frame to frame. For a half height of 4.4 at 16:9 the view is 15.6 x 8.8, and the 1 x 8
        // sprite is scaled by 15.6 and 1.1. It reads the size FitCamera sets, so it has to run
        // after it to match the same frame.
        const Vector2 size = picture->sprite->WorldSize();
        const float h = 2.0f * camera->orthographicSize;
        const float w = h * camera->Aspect();
        Object().SetLocalScale({w / size.x, h / size.y, 1.0f});
    }
};

// A node's moving parts: the liquid level, the turning progress arc and the count.
class NodeAnimator final : public Component {
public:
    // The three parts are children of the node and are moved in its local space; phase keeps the
    // nodes from moving in step.
    SceneObject* fill = nullptr;
    SceneObject* arc = nullptr;
    TextMesh* count = nullptr;
    float phase = 0.0f;

protected:
    void Update() override {
        const auto t = static_cast<float>(GetEngine().GetTime().GameTime());
        // Swings between 0.25 and 0.85, so the node is never quite empty or full.
        const float level = 0.55f + 0.3f * std::sin(t * 0.9f + phase);
        // The liquid is a square as tall as the node that slides down behind the mask. At level 1
        // it would not be shifted; at 0.25 it is 0.9 lower and only the bottom quarter of the disc
        // shows it.
        fill->SetLocalPosition({0.0f, -2.0f * NodeRadius * (1.0f - level), 0.0f});
        arc->SetLocalRotation(-t * 40.0f + phase * 50.0f);
        const int units = 10 + static_cast<int>(level * 40.0f);
        // The level moves every frame but the whole number rarely does, so the text is rebuilt
        // only when the number differs.
        if (units != _shown) {
            _shown = units;
            count->text = std::to_string(units);
        }
    }

private:
    // No count is negative, so the first Update always writes the text.
    int _shown = -1;
};

// Travels back and forth between two points.
class UnitMover final : public Component {
public:
    // The ends are world positions. Speed is in round trips per second of game time, so 0.5 takes
    // two seconds there and back, and offset is the part of a trip already done at time 0.
    Vector2 from;
    Vector2 to;
    float speed = 0.5f;
    float offset = 0.0f;

protected:
    void Update() override {
        const auto t = static_cast<float>(GetEngine().GetTime().GameTime()) * speed + offset;
        // The fraction of the current round trip becomes a triangle wave: 0.25 gives 0.5 on the
        // way out, 0.5 gives 1 at the far end, and 0.75 gives 0.5 on the way back.
        const float f = t - std::floor(t);
        const float along = f < 0.5f ? f * 2.0f : 2.0f - f * 2.0f;
        Object().SetPosition(Vector3(Vector2::Lerp(from, to, along)));
    }
};

// The back key closes the window; a label shows the frame rate.
class SceneDriver final : public Component {
public:
    // Both are set by BuildTestScene, canvasScale only once the canvas exists, and Update needs
    // both.
    ImmediateGui* gui = nullptr;
    const Canvas* canvasScale = nullptr;

protected:
    void Update() override {
        Engine& engine = GetEngine();
        if (engine.GetInput().BackKeyDown()) {
            engine.GetPlatform().Quit();
        }
        // Unscaled, so slowing or stopping game time does not change the rate shown.
        const float dt = engine.GetTime().UnscaledDeltaTime();
        // The first frame sets the average, and each later one counts for 5 percent. A single
        // frame of 0.116 s moves an average of 0.016 to only 0.021, so the number stays readable.
        _smoothed = _smoothed <= 0.0f ? dt : _smoothed * 0.95f + dt * 0.05f;
        _label.clear();
        _label += "frame ";
        _label += std::to_string(engine.GetTime().FrameCount());
        _label += "  ";
        // The average is still 0 if no time has passed yet, and dividing by it must be avoided.
        _label += std::to_string(_smoothed > 0.0f ? static_cast<int>(std::lround(1.0f / _smoothed)) : 0);
        _label += " fps";
        // Just below the top bar, whose height follows the canvas scale.
        gui->Label({12.0f, 64.0f * canvasScale->ScaleFactor() + 6.0f, 400.0f, 30.0f}, _label);
    }

private:
    float _smoothed = 0.0f;
    std::string _label;
};

// ----- building blocks

SceneObject& SpriteObject(Engine& engine, const std::string& name, SceneObject* parent,
                          const std::shared_ptr<const Sprite>& sprite, Color color, int order) {
    SceneObject& object = engine.CreateObject(name, parent);
    auto& renderer = object.AddComponent<SpriteRenderer>();
    renderer.sprite = sprite;
    renderer.color = color;
    renderer.sortingOrder = order;
    return object;
}

// Position places the pivot relative to the anchors. Size is the full size where the anchors
// coincide, and is added to the distance between them where they are apart, which is why the top
// bar passes a width of 0.
RectTransform& Rect(SceneObject& object, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                    Vector2 position, Vector2 size) {
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

Text& Label(Engine& engine, SceneObject& parent, const std::string& text, int size, TextAnchor alignment,
            Color color = Color::White()) {
    SceneObject& object = engine.CreateObject("Label", &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.StretchToParent();
    // Leaves a margin of 12 at the left and right and 6 at the top and bottom of the parent.
    rect.sizeDelta = {-24.0f, -12.0f};
    auto& label = object.AddComponent<Text>();
    label.text = text;
    label.fontSize = size;
    label.alignment = alignment;
    label.color = color;
    // The text covers the button it labels, so it must let presses through to the face below.
    label.raycastTarget = false;
    return label;
}

Button& MakeButton(Engine& engine, SceneObject& parent, const std::string& name, const std::string& caption,
                   Vector2 position, const Art& art) {
    SceneObject& object = engine.CreateObject(name, &parent);
    // Anchored at the middle of the parent's top edge, so a negative y in position moves the
    // button down.
    Rect(object, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, position, {200.0f, 58.0f});
    auto& face = object.AddComponent<Image>();
    face.sprite = art.panel;
    face.color = {0.30f, 0.42f, 0.78f, 1.0f};
    auto& button = object.AddComponent<Button>();
    // The button tints this image with its state colours, which is how pressed and disabled become
    // visible.
    button.targetGraphic = &face;
    button.colors.pressedColor = {0.55f, 0.55f, 0.55f, 1.0f};
    button.colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.45f};
    Label(engine, object, caption, 24, TextAnchor::MiddleCenter);
    return button;
}

// The particle system is handed back through sparks, because the buttons that control it are made
// later.
void BuildWorld(Engine& engine, const Art& art, ParticleSystem*& sparks) {
    SceneObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.tag = std::string(Camera::MainCameraTag);
    cameraObject.SetPosition({0.0f, ViewCentreY, -10.0f});
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.backgroundColor = {0.05f, 0.05f, 0.1f, 1.0f};
    cameraObject.AddComponent<FitCamera>().camera = &camera;
    SceneObject& background =
        SpriteObject(engine, "Background", &cameraObject, art.background, Color::White(), -100);
    // The camera is at z = -10, so the background ends at world z = 10, behind everything placed
    // at 0. As its child it follows the camera, and order -100 draws it first.
    background.SetLocalPosition({0.0f, 0.0f, 20.0f});
    auto& cover = background.AddComponent<CoverView>();
    cover.camera = &camera;
    cover.picture = background.GetComponent<SpriteRenderer>();

    const std::array<Vector2, 5> places = {Vector2{-3.0f, 1.6f}, Vector2{3.0f, 1.6f}, Vector2{0.0f, 0.0f},
                                           Vector2{-3.0f, -1.9f}, Vector2{3.0f, -1.9f}};
    // Node i belongs to owners[i], and edges holds pairs of indices into places. The three lists
    // must be kept in step when a node is added.
    const std::array<int, 5> owners = {0, 1, 2, 3, 0};
    const std::array<std::pair<int, int>, 6> edges = {std::pair{0, 2}, std::pair{1, 2}, std::pair{2, 3},
                                                      std::pair{2, 4}, std::pair{0, 3}, std::pair{1, 4}};
    for (const auto& [a, b] : edges) {
        SceneObject& edge = engine.CreateObject("Edge");
        auto& line = edge.AddComponent<LineRenderer>();
        line.SetPosition(0, Vector3(places[a]));
        line.SetPosition(1, Vector3(places[b]));
        line.startWidth = 0.12f;
        line.endWidth = 0.04f;
        // The colour runs from one end's owner to the other's, and the opacity drops from 0.9 to
        // 0.35 halfway.
        line.colorGradient = Gradient({{PlayerColors[owners[a]], 0.0f}, {PlayerColors[owners[b]], 1.0f}},
                                      {{0.9f, 0.0f}, {0.35f, 0.5f}, {0.9f, 1.0f}});
        line.sortingOrder = 1;
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Color color = PlayerColors[owners[i]];
        SceneObject& node = engine.CreateObject("Node " + std::to_string(i));
        node.SetPosition(Vector3(places[i]));
        // The orders build up a node: glow 0, edges 1, body 2, liquid 3, ring 4, arc 5, count 6.
        // The edges run from centre to centre and lie under the body, which hides their ends.
        SpriteObject(engine, "Glow", &node, art.glow, Scaled(color, 1.0f, 0.45f), 0);
        SpriteObject(engine, "Body", &node, art.disc, Scaled(color, 0.28f), 2);
        auto& mask = node.AddComponent<SpriteMask>();
        mask.sprite = art.disc;
        SceneObject& fill = SpriteObject(engine, "Liquid", &node, art.square, Scaled(color, 0.95f, 0.95f), 3);
        fill.SetLocalScale({2.0f * NodeRadius, 2.0f * NodeRadius, 1.0f});
        // Without this the square would show its corners outside the disc and hang below the node
        // as the level falls.
        fill.GetComponent<SpriteRenderer>()->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
        SpriteObject(engine, "Ring", &node, art.ring, Scaled(color, 1.2f, 0.9f), 4);
        SceneObject& arc =
            SpriteObject(engine, "Progress", &node, art.segment, Color{1.0f, 1.0f, 1.0f, 0.75f}, 5);
        SceneObject& label = engine.CreateObject("Count", &node);
        auto& text = label.AddComponent<TextMesh>();
        text.fontSize = 48;
        text.characterSize = 0.011f;
        text.anchor = TextAnchor::MiddleCenter;
        text.alignment = TextAlignment::Center;
        text.sortingOrder = 6;
        auto& animator = node.AddComponent<NodeAnimator>();
        animator.fill = &fill;
        animator.arc = &arc;
        animator.count = &text;
        animator.phase = static_cast<float>(i) * 1.3f;
        if (i == 1) {
            SceneObject& star = SpriteObject(engine, "Bonus", &node, art.star, Color{1.0f, 0.85f, 0.2f}, 7);
            // 0.62 on both axes is 0.88 from the centre, so the star sits on the upper right just
            // outside the ring.
            star.SetLocalPosition({0.62f, 0.62f, 0.0f});
        }
    }
    // Units on the edges; drawn above the nodes by their sorting order.
    for (int u = 0; u < 36; ++u) {
        // The remainder deals the 36 units out evenly, six to each of the six edges.
        const auto& [a, b] = edges[static_cast<std::size_t>(u) % edges.size()];
        SceneObject& unit = SpriteObject(engine, "Unit", nullptr, art.disc, PlayerColors[owners[a]], 8);
        unit.SetLocalScale({0.16f, 0.16f, 1.0f});
        auto& mover = unit.AddComponent<UnitMover>();
        mover.from = places[a];
        mover.to = places[b];
        // Five speeds from 0.08 to 0.12, or round trips of 12.5 down to 8.3 seconds, so units on
        // one edge drift apart.
        mover.speed = 0.08f + 0.01f * static_cast<float>(u % 5);
        mover.offset = static_cast<float>(u) * 0.173f;
    }
    // Sparks rising from the centre node.
    SceneObject& effect = engine.CreateObject("Sparks");
    effect.SetPosition({0.0f, 0.0f, 0.0f});
    auto& particles = effect.AddComponent<ParticleSystem>();
    particles.rateOverTime = 45.0f;
    particles.startSpeed = 0.9f;
    particles.startLifetime = 1.4f;
    particles.startSize = 0.22f;
    particles.shapeRadius = NodeRadius;
    // At 45 a second for 1.4 seconds about 63 sparks are alive. The limit leaves room for five
    // bursts of 60 on top of them.
    particles.maxParticles = 400;
    particles.simulationSpace = ParticleSimulationSpace::World;
    particles.startColor = Gradient(Color{1.0f, 0.9f, 0.35f}, Color{1.0f, 0.45f, 0.15f});
    // The opacity reaches 0 at the end of a spark's life, so it fades out instead of vanishing.
    particles.colorOverLifetime = Gradient({{Color::White(), 0.0f}, {Color{1.0f, 0.6f, 0.6f}, 1.0f}},
                                           {{1.0f, 0.0f}, {0.8f, 0.4f}, {0.0f, 1.0f}});
    particles.sortingOrder = 9;
    sparks = &particles;

    // Sorting: made blue, green, red, but drawn red, green, blue by their orders.
    const std::array<Color, 3> sortColors = {Color{0.2f, 0.4f, 1.0f}, Color{0.2f, 0.85f, 0.3f},
                                             Color{1.0f, 0.25f, 0.25f}};
    for (int k = 0; k < 3; ++k) {
        // Orders 12, 11 and 10. The discs are 0.66 wide and 0.45 apart, so they overlap and the
        // order can be seen.
        SceneObject& disc = SpriteObject(engine, "Sorted", nullptr, art.disc,
                                         sortColors[static_cast<std::size_t>(k)], 12 - k);
        disc.SetPosition({-0.45f + 0.45f * static_cast<float>(k), 2.55f, 0.0f});
        disc.SetLocalScale({0.55f, 0.55f, 1.0f});
    }
    SceneObject& caption = engine.CreateObject("World caption");
    caption.SetPosition({0.0f, 2.1f, 0.0f});
    auto& text = caption.AddComponent<TextMesh>();
    text.text = "world text: sorted sprites";
    text.fontSize = 32;
    text.characterSize = 0.008f;
    text.anchor = TextAnchor::UpperCenter;
    text.alignment = TextAlignment::Center;
    text.color = {0.85f, 0.85f, 0.95f, 1.0f};
    text.sortingOrder = 12;
}

} // namespace

// Needs an engine whose scene can take new objects. The pieces refer to each other by pointer and
// reference, so the sparks, labels and sound sources must exist as long as the buttons that use
// them.
void BuildTestScene(Engine& engine) {
    const Art art = MakeArt();
    SceneObject& system = engine.CreateObject("UI System");
    auto& driver = system.AddComponent<SceneDriver>();
    system.AddComponent<UiSystem>();
    driver.gui = &system.AddComponent<ImmediateGui>();
    driver.gui->fontSize = 18;
    driver.gui->labelColor = {0.8f, 0.9f, 1.0f, 0.9f};

    ParticleSystem* sparks = nullptr;
    BuildWorld(engine, art, sparks);

    // Sound: a looping tune through the background group and clicks through the effects group.
    auto mixer = std::make_shared<AudioMixer>();
    // The parameters come before the groups that name them, and a parent group before its
    // children. Effects has no parameter of its own and follows only Master.
    mixer->ExposeParameter("MasterVolume", 0.0f);
    mixer->ExposeParameter("BackgroundVolume", -8.0f);
    mixer->AddGroup("Master", {}, "MasterVolume");
    mixer->AddGroup("Background", "Master", "BackgroundVolume");
    mixer->AddGroup("Effects", "Master");
    const std::array<float, 8> tune = {261.6f, 329.6f, 392.0f, 523.3f, 392.0f, 329.6f, 293.7f, 349.2f};
    const std::array<float, 2> blip = {880.0f, 1318.5f};
    SceneObject& music = engine.CreateObject("Music");
    auto& musicSource = music.AddComponent<AudioSource>();
    // Eight notes of 0.3 s make a loop of 2.4 seconds.
    musicSource.clip = Tone("Tune", tune, 0.3f, 0.35f);
    musicSource.loop = true;
    musicSource.outputMixer = mixer;
    musicSource.outputGroup = "Background";
    // A second source on the same object. It has no clip of its own and sounds only through
    // PlayOneShot, so it must not start by itself.
    auto& effects = music.AddComponent<AudioSource>();
    effects.playOnAwake = false;
    effects.outputMixer = mixer;
    effects.outputGroup = "Effects";
    auto click = Tone("Click", blip, 0.05f, 0.5f);

    // The interface: a bar across the top, a control panel at the bottom, stacked panels top right.
    SceneObject& canvasObject = engine.CreateObject("Canvas");
    auto& canvas = canvasObject.AddComponent<Canvas>();
    canvas.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas.referenceResolution = {1280.0f, 720.0f};
    canvas.matchWidthOrHeight = 0.5f;
    driver.canvasScale = &canvas;

    SceneObject& bar = engine.CreateObject("Top bar", &canvasObject);
    // SceneDriver puts its label below this bar using the same height of 64, so change both
    // together.
    Rect(bar, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {}, {0.0f, 64.0f});
    auto& barFace = bar.AddComponent<Panel>();
    barFace.color = {0.06f, 0.07f, 0.14f, 0.85f};
    Label(engine, bar, "Tarvelle \xE2\x80\x94 drawing test", 30, TextAnchor::MiddleLeft);
    Label(engine, bar, "Esc quits \xC2\xB7 F11 fullscreen", 18, TextAnchor::MiddleRight,
          {0.7f, 0.75f, 0.9f, 1.0f});

    SceneObject& controls = engine.CreateObject("Controls", &canvasObject);
    Rect(controls, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 14.0f}, {680.0f, 150.0f});
    auto& controlsFace = controls.AddComponent<Panel>();
    controlsFace.sprite = art.panel;
    controlsFace.color = {0.10f, 0.12f, 0.24f, 0.92f};
    // Buttons 200 wide and 220 apart leave gaps of 20, and the three fill 640 of the panel's 680.
    Button& toggle = MakeButton(engine, controls, "Pause button", "Pause sparks", {-220.0f, -12.0f}, art);
    Button& burst = MakeButton(engine, controls, "Burst button", "Burst", {0.0f, -12.0f}, art);
    Button& locked = MakeButton(engine, controls, "Locked button", "Locked", {220.0f, -12.0f}, art);
    locked.interactable = false;
    // Finds the caption MakeButton put under the button, so the callback can change it.
    Text* toggleLabel = toggle.Object().GetComponentInChildren<Text>();
    // The sound source is captured by reference and the click by shared pointer, so the callback
    // keeps the clip alive but not the source.
    toggle.onClick.Add([sparks, toggleLabel, &effects, click] {
        // The particle system itself is asked, so there is no second flag to keep in step. The
        // caption names what the next press will do.
        if (sparks->IsPaused()) {
            sparks->Play();
            toggleLabel->text = "Pause sparks";
        } else {
            sparks->Pause();
            toggleLabel->text = "Play sparks";
        }
        effects.PlayOneShot(click);
    });
    burst.onClick.Add([sparks, &effects, click] {
        sparks->Emit(60);
        effects.PlayOneShot(click, 0.8f);
    });

    SceneObject& speakerIcon = engine.CreateObject("Speaker", &controls);
    Rect(speakerIcon, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.5f}, {24.0f, 40.0f}, {48.0f, 40.0f});
    auto& speakerImage = speakerIcon.AddComponent<Image>();
    speakerImage.sprite = art.speaker;
    speakerImage.preserveAspect = true;
    speakerImage.raycastTarget = false;

    SceneObject& sliderObject = engine.CreateObject("Volume", &controls);
    // Stretched across the panel less 150, so 530 wide, and moved 20 right. It starts at x = 95,
    // clear of the speaker icon that ends at 72.
    Rect(sliderObject, {0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.5f}, {20.0f, 40.0f}, {-150.0f, 22.0f});
    auto& track = sliderObject.AddComponent<Image>();
    track.color = {0.03f, 0.04f, 0.09f, 1.0f};
    SceneObject& fillArea = engine.CreateObject("Fill", &sliderObject);
    auto& fillRect = fillArea.AddComponent<RectTransform>();
    fillRect.anchorMin = {0.0f, 0.0f};
    fillRect.anchorMax = {1.0f, 1.0f};
    fillRect.sizeDelta = {};
    auto& fillImage = fillArea.AddComponent<Image>();
    fillImage.color = {0.35f, 0.8f, 0.95f, 1.0f};
    // Presses on the filled part fall through to the track, which belongs to the slider's own
    // object.
    fillImage.raycastTarget = false;
    SceneObject& handle = engine.CreateObject("Handle", &sliderObject);
    auto& handleRect = handle.AddComponent<RectTransform>();
    handleRect.anchorMin = {0.0f, 0.5f};
    handleRect.anchorMax = {0.0f, 0.5f};
    handleRect.sizeDelta = {34.0f, 34.0f};
    auto& handleImage = handle.AddComponent<Image>();
    handleImage.sprite = art.disc;
    auto& slider = sliderObject.AddComponent<Slider>();
    slider.fillRect = &fillRect;
    slider.handleRect = &handleRect;
    slider.targetGraphic = &handleImage;
    // Sets the start value without calling listeners, so the mixer is set by hand on the next
    // line; the two numbers must agree. A gain of 0.8 is about -1.9 dB.
    slider.SetValueWithoutNotify(0.8f);
    mixer->SetFloat("MasterVolume", AudioMixer::GainToDecibels(0.8f));
    slider.onValueChanged.Add(
        [mixer](float value) { mixer->SetFloat("MasterVolume", AudioMixer::GainToDecibels(value)); });

    // Two panels, the second over the first: presses on the overlap reach only the top one.
    SceneObject& back = engine.CreateObject("Info panel", &canvasObject);
    Rect(back, {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {-16.0f, -80.0f}, {300.0f, 150.0f});
    auto& backFace = back.AddComponent<Panel>();
    backFace.color = {0.92f, 0.93f, 0.98f, 0.95f};
    Label(engine, back, "Stacked panels: the one on top takes the press.", 17, TextAnchor::UpperLeft,
          {0.1f, 0.12f, 0.25f, 1.0f});
    const std::array<std::shared_ptr<const Sprite>, 3> icons = {art.play, art.pause, art.star};
    for (std::size_t k = 0; k < icons.size(); ++k) {
        SceneObject& icon = engine.CreateObject("Icon", &back);
        // The icons start at 14, 68 and 122 and the last ends at 166, two short of the badge
        // panel's left edge at 168 in this panel.
        Rect(icon, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {14.0f + 54.0f * static_cast<float>(k), 12.0f},
             {44.0f, 44.0f});
        auto& image = icon.AddComponent<Image>();
        image.sprite = icons[k];
        image.preserveAspect = true;
        image.color = {0.2f, 0.3f, 0.7f, 1.0f};
    }
    // Made after the info panel under the same canvas, which puts it on top. The two share an area
    // 132 wide and 40 high.
    SceneObject& front = engine.CreateObject("Badge panel", &canvasObject);
    Rect(front, {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {-8.0f, -190.0f}, {140.0f, 64.0f});
    auto& frontFace = front.AddComponent<Panel>();
    frontFace.color = {0.95f, 0.55f, 0.15f, 1.0f};
    Label(engine, front, "on top", 22, TextAnchor::MiddleCenter, {0.1f, 0.05f, 0.0f, 1.0f});
}

Button* HeldDemoButton(Engine& engine) {
    // Looks the button up by the name BuildTestScene gives it, so the two strings must match. The
    // result is null when no such object is found, and the scene keeps ownership.
    SceneObject* object = engine.Find("Burst button");
    return object != nullptr ? object->GetComponent<Button>() : nullptr;
}

} // namespace tarvelle::app
