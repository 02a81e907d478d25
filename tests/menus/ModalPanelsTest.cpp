// What each modal panel of the game scene puts between the player and what lies behind it: a
// backdrop over the whole screen dark enough that nothing behind can be read, and a card that
// hides everything behind it and holds every control and text of the panel. The cover is worked
// out from the panel's own graphics as they are drawn: colour, state tint and picture alpha.
#include "engine/Image.h"
#include "engine/Selectable.h"
#include "engine/Text.h"
#include "menus/MenuTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarvelle::testing {
namespace {

struct ScreenSize {
    int width;
    int height;
};
constexpr ScreenSize Screens[] = {{1280, 720}, {720, 1280}, {1080, 2400}, {2400, 1080}};

// Every modal screen of the game scene but the options card, whose layout is its own.
constexpr const char* Modals[] = {
    "Pause Panel",
    "Win Panel",
    "Fail Panel",
    "Quit Game Panel",
    "Network Not Reachable Panel",
    "SkipLevelPanel",
    "Skip Level Not Available",
    "RateGamePopup",
    "Game Mode Confirm Panel",
    "Bonus Nodes Confirm Panel",
    "Color Change Confirm Popup",
    "Color Panel",
    "Dual Start Unlocked Popup",
    "Bonus Nodes Unlocked Popup",
    "Bonus Node Tutorial Panel",
    "Progress Load Question Panel",
    "Sign In Offer Popup",
    "Sign-in Prompt",
    "Achievements Screen",
    "Leaderboard Screen",
    "Saved Games Screen",
};

// At most this share of what lies behind reaches the eye around a card: white text behind comes
// out within a few levels of the backdrop's own dark.
constexpr float MinBackdropCover = 0.97f;
// Behind a card nothing at all may show.
constexpr float MinCardCover = 0.995f;

// The rectangle an image's picture fills, as the renderer fits it.
engine::Rect DrawnRect(const engine::Image& image) {
    engine::Rect r = image.GetRectTransform()->ScreenRect();
    if (image.preserveAspect && image.sprite && r.width > 0.0f && r.height > 0.0f) {
        const float aspect =
            static_cast<float>(image.sprite->Width()) / static_cast<float>(image.sprite->Height());
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
        } else {
            const float h = r.width / aspect;
            r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
        }
    }
    return r;
}

// How opaque one image is at a screen point: its drawn alpha times its picture's there.
float OpacityAt(const engine::Image& image, engine::Vector2 point) {
    const engine::Rect r = DrawnRect(image);
    if (!r.Contains(point)) {
        return 0.0f;
    }
    float picture = 1.0f;
    if (image.sprite) {
        const engine::Texture* texture = image.sprite->GetTexture();
        // A picture drawn by name has no pixels to judge; it counts for nothing.
        picture = texture == nullptr
                      ? 0.0f
                      : texture->GetPixelBilinear((point.x - r.x) / r.width, (point.y - r.y) / r.height).a;
    }
    return std::clamp(engine::DrawnColor(image).a * picture, 0.0f, 1.0f);
}

// How much of what lies behind the panel it hides at a screen point (texts not counted).
float CoverAt(const engine::SceneObject& panel, engine::Vector2 point) {
    float through = 1.0f;
    for (const engine::Image* image : panel.GetComponentsInChildren<engine::Image>()) {
        if (image->IsActiveAndEnabled()) {
            through *= 1.0f - OpacityAt(*image, point);
        }
    }
    return 1.0f - through;
}

// The panel's card: the largest of its images that does not fill the screen.
engine::Rect CardOf(const engine::SceneObject& panel, const engine::Rect& screen) {
    engine::Rect card;
    for (const engine::Image* image : panel.GetComponentsInChildren<engine::Image>()) {
        const engine::Rect r = DrawnRect(*image);
        const bool fillsScreen = r.width >= screen.width && r.height >= screen.height;
        if (!fillsScreen && r.width * r.height > card.width * card.height) {
            card = r;
        }
    }
    return card;
}

// Points spread over a rectangle, `steps` along each side, inset by a share of its size.
std::vector<engine::Vector2> Grid(const engine::Rect& r, int steps, float inset) {
    std::vector<engine::Vector2> points;
    for (int i = 0; i < steps; ++i) {
        for (int j = 0; j < steps; ++j) {
            const float fx = inset + (1.0f - 2.0f * inset) * static_cast<float>(i) / static_cast<float>(steps - 1);
            const float fy = inset + (1.0f - 2.0f * inset) * static_cast<float>(j) / static_cast<float>(steps - 1);
            points.push_back({r.x + r.width * fx, r.y + r.height * fy});
        }
    }
    return points;
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    constexpr float Slack = 0.5f;
    return inner.x >= outer.x - Slack && inner.y >= outer.y - Slack &&
           inner.x + inner.width <= outer.x + outer.width + Slack &&
           inner.y + inner.height <= outer.y + outer.height + Slack;
}

class ModalPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        match.AddLevel(DuelLevel(12));
        MatchFixture::Options options;
        options.openLevel = 12;
        options.unlocked = 12;
        match.Start(options);
    }

    // Shows the modal on a screen of that size, runs the check, and hides it again.
    template <typename Check>
    void WithEachModalShown(Check check) {
        for (const ScreenSize& size : Screens) {
            match.engine->GetScreen() = {size.width, size.height, 320.0f};
            const engine::Rect screen{0.0f, 0.0f, static_cast<float>(size.width),
                                      static_cast<float>(size.height)};
            for (const char* name : Modals) {
                SCOPED_TRACE(std::string(name) + " at " + std::to_string(size.width) + "x" +
                             std::to_string(size.height));
                engine::SceneObject& panel = Widget(*match.engine, name);
                const bool wasActive = panel.ActiveSelf();
                panel.SetActive(true);
                match.Step();
                ASSERT_TRUE(panel.ActiveInHierarchy());
                check(panel, screen);
                panel.SetActive(wasActive);
            }
        }
    }

    MatchFixture match;
};

TEST_F(ModalPanelsTest, EveryModalDarkensTheWholeScreenAndItsCardHidesWhatLiesBehind) {
    WithEachModalShown([](const engine::SceneObject& panel, const engine::Rect& screen) {
        float weakest = 1.0f;
        for (const engine::Vector2 point : Grid(screen, 25, 0.002f)) {
            weakest = std::min(weakest, CoverAt(panel, point));
        }
        EXPECT_GE(weakest, MinBackdropCover) << "around the card, what lies behind shows through";

        const engine::Rect card = CardOf(panel, screen);
        ASSERT_GT(card.width, 0.0f) << "no card";
        // Inset a little, past the rounded corners.
        float weakestOnCard = 1.0f;
        for (const engine::Vector2 point : Grid(card, 15, 0.05f)) {
            weakestOnCard = std::min(weakestOnCard, CoverAt(panel, point));
        }
        EXPECT_GE(weakestOnCard, MinCardCover) << "what lies behind shows through the card";
    });
}

TEST_F(ModalPanelsTest, EveryControlAndTextOfAModalSitsOnItsCard) {
    WithEachModalShown([](const engine::SceneObject& panel, const engine::Rect& screen) {
        const engine::Rect card = CardOf(panel, screen);
        std::vector<const engine::SceneObject*> parts;
        for (const engine::Selectable* control : panel.GetComponentsInChildren<engine::Selectable>()) {
            parts.push_back(&control->Object());
        }
        for (const engine::Text* text : panel.GetComponentsInChildren<engine::Text>()) {
            parts.push_back(&text->Object());
        }
        EXPECT_FALSE(parts.empty());
        for (const engine::SceneObject* part : parts) {
            EXPECT_TRUE(Inside(part->GetComponent<engine::RectTransform>()->ScreenRect(), card))
                << part->name << " lies off the card";
        }
    });
}

} // namespace
} // namespace tarvelle::testing
