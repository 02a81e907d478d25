#include "scenes/TutorialArt.h"

#include "engine/Texture.h"
#include "engine/TexturePainter.h"

#include <array>

namespace tarvelle {

namespace {

using engine::Color32;
using engine::TexturePainter;
using engine::Vector2;

constexpr int HandTexels = 256;
constexpr Vector2 Fingertip{110.0f, 250.0f};

// A straight stroke with round ends.
void FillCapsule(TexturePainter& p, Vector2 a, Vector2 b, float radius, Color32 color) {
    const Vector2 along = (b - a).Normalized();
    const Vector2 side{-along.y * radius, along.x * radius};
    const std::array<Vector2, 4> corners{a + side, b + side, b - side, a - side};
    p.FillPolygon(corners, color);
    p.FillCircle(a, radius, color);
    p.FillCircle(b, radius, color);
}

void FillRoundedRect(TexturePainter& p, Vector2 min, Vector2 max, float radius, Color32 color) {
    p.FillRect(min.x + radius, min.y, max.x - min.x - 2.0f * radius, max.y - min.y, color);
    p.FillRect(min.x, min.y + radius, max.x - min.x, max.y - min.y - 2.0f * radius, color);
    for (const Vector2 c :
         {Vector2{min.x + radius, min.y + radius}, Vector2{max.x - radius, min.y + radius},
          Vector2{min.x + radius, max.y - radius}, Vector2{max.x - radius, max.y - radius}}) {
        p.FillCircle(c, radius, color);
    }
}

// The hand's shapes grown by the given width: drawn once dark as its outline, once light as itself.
void FillHand(TexturePainter& p, float grow, Color32 color) {
    FillCapsule(p, {110.0f, 226.0f}, {110.0f, 128.0f}, 24.0f + grow, color);
    FillCapsule(p, {96.0f, 92.0f}, {54.0f, 136.0f}, 19.0f + grow, color);
    FillRoundedRect(p, {84.0f - grow, 14.0f - grow}, {198.0f + grow, 140.0f + grow}, 34.0f + grow, color);
    p.FillCircle({150.0f, 138.0f}, 23.0f + grow, color);
    p.FillCircle({181.0f, 128.0f}, 20.0f + grow, color);
}

std::shared_ptr<const engine::Sprite> PaintHand() {
    auto texture = engine::Texture::Deferred(HandTexels, HandTexels, Color32{255, 255, 255, 0}, [](engine::Texture& t) {
        TexturePainter p(t);
        // A soft shadow under the hand lifts it off the level.
        p.FillGlow({146.0f, 92.0f}, 112.0f, 1.4f, {6, 8, 22, 90});
        FillHand(p, 8.0f, {16, 20, 40, 235});
        FillHand(p, 0.0f, {246, 248, 255, 255});
        // The folded fingers' creases and a shade on the far side give the hand some volume.
        p.FillRect(128.0f, 112.0f, 66.0f, 4.0f, {196, 204, 224, 255});
        FillCapsule(p, {178.0f, 30.0f}, {184.0f, 104.0f}, 9.0f, {222, 228, 242, 255});
    });
    texture->name = "Tutorial Hand";
    const Vector2 pivot{Fingertip.x / HandTexels, Fingertip.y / HandTexels};
    return std::make_shared<const engine::Sprite>("Tutorial Hand", std::move(texture),
                                                  static_cast<float>(HandTexels), pivot);
}

} // namespace

const TutorialArt& TutorialArt::Get() {
    thread_local const TutorialArt art{PaintHand()};
    return art;
}

} // namespace tarvelle
