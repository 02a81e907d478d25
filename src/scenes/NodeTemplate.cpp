#include "scenes/NodeTemplate.h"

#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "match/Constants.h"
#include "presentation/NodeBackground.h"
#include "presentation/NodeVisualizer.h"
#include "presentation/PulseAnimation.h"
#include "presentation/UprightInView.h"
#include "scenes/ColorTable.h"
#include "scenes/SceneArt.h"
#include "scenes/SceneOrder.h"

#include <array>
#include <string>

namespace tarvelle {

namespace {

using engine::Color32;
using engine::SceneObject;
using engine::SpriteRenderer;

constexpr Color32 NeutralIcon{206, 214, 234, 255};
// Where the bonus badge sits, clear of the shield ring.
constexpr engine::Vector3 BadgePosition{0.64f, 0.64f, 0.0f};
constexpr float BadgeSize = 0.5f;
// The owner's shape mark hangs just outside the shield ring, opposite the bonus badge, on a dark
// medallion that keeps it apart from the units, which fly as bare shapes. It grows with the ring.
constexpr engine::Vector3 OwnerMarkPosition{-0.66f, -0.66f, 0.0f};
constexpr float OwnerMedallionSize = 0.64f;
constexpr float OwnerMarkSize = 0.58f;
constexpr Color32 OwnerMedallion{8, 10, 24, 240};
// The number on a node: the font's line height in world units (digits take about 0.63 of it, 28
// pixels on a 720x1280 screen for the smallest nodes of the packaged levels), the white of the
// digits and the offset of the copies that thicken them, their dark rim drawn as offset copies,
// and the soft patch behind.
constexpr float NumberFontSize = 0.98f;
constexpr float NumberWeight = 0.018f;
constexpr engine::Color NumberColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color NumberOutline{0.02f, 0.03f, 0.09f, 0.9f};
constexpr float NumberRim = 0.045f;
constexpr std::array<engine::Vector2, 4> NumberOutlineOffsets{
    {{NumberRim, NumberRim}, {-NumberRim, NumberRim}, {NumberRim, -NumberRim}, {-NumberRim, -NumberRim}}};
constexpr float NumberBackdropSize = 1.1f;
constexpr Color32 NumberBackdrop{6, 8, 22, 170};
// Neutral nodes of the packaged levels start with up to ten shields.
constexpr int NeutralShieldMarks = 10;

SpriteRenderer& AddSprite(engine::Engine& engine, const char* name, SceneObject& parent,
                          const SceneArt::SpritePtr& sprite, float size, int order,
                          Color32 color = {255, 255, 255, 255}) {
    SceneObject& object = engine.CreateObject(name, &parent);
    object.SetLocalScale({size, size, 1.0f});
    auto& renderer = object.AddComponent<SpriteRenderer>();
    renderer.sprite = sprite;
    renderer.sortingOrder = order;
    renderer.color = color;
    return renderer;
}

std::vector<SpriteRenderer*> AddShieldRing(engine::Engine& engine, SceneObject& ring, int marks) {
    const SceneArt& art = SceneArt::Get();
    std::vector<SpriteRenderer*> out;
    for (int i = 0; i < marks; ++i) {
        SpriteRenderer& mark = AddSprite(engine, "Mark", ring, art.ShieldMark(marks),
                                         SceneArt::ShieldRingDiameter, SceneOrder::ShieldMarks);
        // Clockwise from the top, as a clock fills.
        mark.Object().SetLocalRotation(-360.0f * static_cast<float>(i) / static_cast<float>(marks));
        out.push_back(&mark);
    }
    return out;
}

int MarksFor(NodeBonusType bonus) {
    return MaxShieldsFor(bonus);
}

engine::Gradient FadeOut() {
    return engine::Gradient({{engine::Color::White(), 0.0f}, {engine::Color::White(), 1.0f}},
                            {{1.0f, 0.0f}, {0.8f, 0.5f}, {0.0f, 1.0f}});
}

engine::ParticleSystem& AddParticles(engine::Engine& engine, const char* name, SceneObject& parent) {
    SceneObject& object = engine.CreateObject(name, &parent);
    auto& particles = object.AddComponent<engine::ParticleSystem>();
    particles.playOnAwake = false;
    particles.sortingOrder = SceneOrder::NodeParticles;
    particles.colorOverLifetime = FadeOut();
    return particles;
}

} // namespace

void BuildNodeVisuals(engine::Engine& engine, SceneObject& node) {
    const SceneArt& art = SceneArt::Get();
    auto& visual = node.AddComponent<NodeVisualizer>();
    // Everything drawn hangs under one object, so bobbing moves the look and not the node itself.
    SceneObject& graphics = engine.CreateObject("Graphics", &node);
    visual._bobbingTarget = &graphics;
    // A wide level on a portrait screen is shown turned; its nodes still fill from the bottom up.
    graphics.AddComponent<UprightInView>();

    SceneObject& winAnimation = engine.CreateObject("Win Animation", &graphics);
    winAnimation.SetLocalScale({2.0f, 2.0f, 1.0f});
    visual._levelWinAnimation = &winAnimation.AddComponent<SpriteRenderer>();
    visual._levelWinAnimation->sprite = art.softRing;
    visual._levelWinAnimation->sortingOrder = SceneOrder::NodeGlow;
    auto& winPulse = winAnimation.AddComponent<PulseAnimation>();
    winPulse.PulseAmount = 0.1f;
    winPulse.PulseFrequency = 0.7f;
    winAnimation.SetActive(false);

    visual._underlay = &AddSprite(engine, "Underlay", graphics, art.disc, 1.12f, SceneOrder::Underlay);

    // ----- an owned node
    SceneObject& player = engine.CreateObject("Player Graphic", &graphics);
    visual._playerGraphic = &player;
    visual._gradient = &AddSprite(engine, "Gradient", player, art.glow, 2.5f, SceneOrder::NodeGlow);
    SceneObject& maskObject = engine.CreateObject("Mask", &player);
    // The liquid's top edge meets the bottom of this disc when empty and its top when full.
    const float maskDiameter = NodeVisualizer::_maxFillOffset - NodeVisualizer::_minFillOffset;
    maskObject.SetLocalScale({maskDiameter, maskDiameter, 1.0f});
    visual._spriteMask = &maskObject.AddComponent<engine::SpriteMask>();
    visual._spriteMask->sprite = art.disc;
    visual._spriteMask->sortingOrder = SceneOrder::Mask;
    SceneObject& fill = engine.CreateObject("Fill Container", &player);
    fill.SetLocalPosition({0.0f, NodeVisualizer::_minFillOffset, 0.0f});
    visual._nodeFillContainer = &fill;
    visual._liquid = &AddSprite(engine, "Liquid", fill, art.liquid, maskDiameter * 1.2f, SceneOrder::Liquid);
    // The liquid's surface (its wave's middle, a tenth below the sprite's top) sits this far above
    // the container: at the bottom of the mask when empty, at its top when full.
    const float surface = -NodeVisualizer::_minFillOffset - maskDiameter * 0.5f;
    visual._liquid->Object().SetLocalPosition({0.0f, surface + maskDiameter * 1.2f * 0.1f, 0.0f});
    visual._liquid->maskInteraction = engine::SpriteMaskInteraction::VisibleInsideMask;
    visual._core = &AddSprite(engine, "Core", player, art.coreRing, 1.0f, SceneOrder::Core);

    SceneObject& normal = engine.CreateObject("Normal Shields", &player);
    visual._playerNormalShieldsObj = &normal;
    visual._playerShields = AddShieldRing(engine, normal, MarksFor(NodeBonusType::None));
    SceneObject& bonus = engine.CreateObject("Bonus Shields", &player);
    visual._playerBonusShieldsObj = &bonus;
    visual._playerBonusShields = AddShieldRing(engine, bonus, MarksFor(NodeBonusType::Shields));
    SceneObject& speed = engine.CreateObject("Speed Shields", &player);
    visual._playerSpeedObj = &speed;
    visual._playerSpeedShields = AddShieldRing(engine, speed, MarksFor(NodeBonusType::Speed));
    visual._playerProductionShield =
        &AddSprite(engine, "Production Shield", player, art.dashRing, 1.42f, SceneOrder::ShieldMarks);
    auto& spin = visual._playerProductionShield->Object().AddComponent<PulseAnimation>();
    spin.RotationSpeed = -45.0f;
    visual._playerProductionShieldAnimation = &spin;

    // Drawn in a quarter-size frame: the particles' speed of 6 carries them a short way out.
    auto& overflow = AddParticles(engine, "Overflow Particles", player);
    overflow.Object().SetLocalScale({0.25f, 0.25f, 1.0f});
    overflow.startSpeed = NodeVisualizer::NormalOverflowSpeed;
    overflow.startLifetime = NodeVisualizer::NormalOverflowLifetime;
    overflow.rateOverTime = NodeVisualizer::NormalOverflowRate;
    overflow.startSize = 0.16f;
    overflow.shapeRadius = 1.9f;
    overflow.maxParticles = 40;
    visual._overflowParticles = &overflow;

    // ----- a neutral node
    SceneObject& neutral = engine.CreateObject("Neutral Graphic", &graphics);
    visual._neutralGraphic = &neutral;
    visual._neutralCore =
        &AddSprite(engine, "Neutral Core", neutral, art.coreRing, 1.0f, SceneOrder::Core, NeutralNodeColor);
    SceneObject& neutralRing = engine.CreateObject("Neutral Shields", &neutral);
    visual._neutralShields = AddShieldRing(engine, neutralRing, NeutralShieldMarks);
    SceneObject& neutralBadge = engine.CreateObject("Neutral Badge", &neutral);
    neutralBadge.SetLocalPosition(BadgePosition);
    visual._neutralNodeBonusIcon = &AddSprite(engine, "Neutral Bonus Icon", neutralBadge, nullptr, BadgeSize,
                                              SceneOrder::BonusIcon + 1, NeutralIcon);

    // ----- shared by both looks
    SceneObject& badge = engine.CreateObject("Bonus Icon", &graphics);
    badge.SetLocalPosition(BadgePosition);
    visual._bonusIconOutline =
        &AddSprite(engine, "Outline", badge, nullptr, BadgeSize, SceneOrder::BonusOutline);
    visual._bonusIconBackground =
        &AddSprite(engine, "Background", badge, nullptr, BadgeSize, SceneOrder::BonusIcon);
    for (std::size_t i = 0; i < visual._bonusIconBackgrounds.size(); ++i) {
        visual._bonusIconBackgrounds[i] = art.bonusBackgrounds[i];
        visual._bonusIconOutlines[i] = art.bonusOutlines[i];
    }

    SceneObject& ownerMark = engine.CreateObject("Owner Mark", &player);
    ownerMark.SetLocalPosition(OwnerMarkPosition);
    visual._ownerMarkBackdrop = &AddSprite(engine, "Medallion", ownerMark, art.disc, OwnerMedallionSize,
                                           SceneOrder::BonusOutline, OwnerMedallion);
    visual._ownerMark =
        &AddSprite(engine, "Mark", ownerMark, art.ownerMarks.front(), OwnerMarkSize, SceneOrder::BonusIcon);
    visual._ownerMarkBackdrop->Object().SetActive(false);
    visual._ownerMark->Object().SetActive(false);

    visual._nodeInitAnimation =
        &AddSprite(engine, "Init Animation", graphics, art.softRing, 1.75f, SceneOrder::Core);
    auto& breathe = visual._nodeInitAnimation->Object().AddComponent<PulseAnimation>();
    breathe.PulseAmount = 0.07f;
    breathe.PulseFrequency = 0.8f;

    auto& kill = AddParticles(engine, "Kill Particles", node);
    kill.looping = false;
    kill.duration = 0.8f;
    kill.rateOverTime = 0.0f;
    kill.bursts.push_back(engine::ParticleBurst{0.0f, 28});
    kill.startSpeed = 3.2f;
    kill.startLifetime = 0.7f;
    kill.startSize = 0.2f;
    kill.shapeRadius = 0.35f;
    kill.maxParticles = 32;
    visual._playerKillParticles = &kill;

    auto& win = AddParticles(engine, "Win Particles", node);
    win.rateOverTime = 10.0f;
    win.startSpeed = 1.2f;
    win.startLifetime = 1.6f;
    win.startSize = 0.2f;
    win.shapeRadius = 0.5f;
    win.maxParticles = 24;
    visual._levelWinParticles = &win;

    // The strength, in white on a dark rim and a soft dark patch, readable on the lightest liquid
    // and the darkest background; large enough for a phone held upright.
    SceneObject& text = engine.CreateObject("Units Text", &graphics);
    auto addDigits = [](SceneObject& object, engine::Color color, int order) -> engine::TextMesh& {
        auto& digits = object.AddComponent<engine::TextMesh>();
        digits.anchor = engine::TextAnchor::MiddleCenter;
        digits.alignment = engine::TextAlignment::Center;
        digits.characterSize = NumberFontSize / 48.0f;
        digits.sortingOrder = order;
        digits.color = color;
        return digits;
    };
    visual._text = &addDigits(text, NumberColor, SceneOrder::NodeText);
    AddSprite(engine, "Text Backdrop", text, art.glow, NumberBackdropSize, SceneOrder::NodeText - 2,
              NumberBackdrop);
    auto addCopy = [&](const char* name, engine::Vector2 offset, engine::Color color, int order) {
        SceneObject& copy = engine.CreateObject(name, &text);
        copy.SetLocalPosition({offset.x, offset.y, 0.0f});
        visual._textCopies.push_back(&addDigits(copy, color, order));
    };
    for (const float x : {-NumberWeight, NumberWeight}) {
        addCopy("Units Text Weight", {x, 0.0f}, NumberColor, SceneOrder::NodeText);
    }
    for (const engine::Vector2 offset : NumberOutlineOffsets) {
        addCopy("Units Text Outline", offset, NumberOutline, SceneOrder::NodeText - 1);
    }
    text.SetActive(false);
}

SceneObject& MakeDisabledNodeObject(engine::Engine& engine) {
    const SceneArt& art = SceneArt::Get();
    SceneObject& node = engine.CreateObject("Disabled Node");
    SpriteRenderer& hole =
        AddSprite(engine, "Hole", node, art.disc, 0.96f, SceneOrder::DisabledNode, {8, 11, 26, 255});
    hole.Object().AddComponent<NodeBackground>();
    AddSprite(engine, "Rim", node, art.disabledRing, 1.0f, SceneOrder::DisabledNode + 1,
              {120, 132, 168, 130});
    return node;
}

} // namespace tarvelle
