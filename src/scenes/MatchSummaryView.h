// Shows the summary of the match just played on whichever end-of-match card is open: the time it
// took, the nodes and units the player won and lost, and a graph of every player's units and
// nodes in their colours (and shapes, with the colour-blind palette). The graph draws itself in
// from the left once as the card opens, then stays still. It also lays the card out for the
// screen's shape: one column on a portrait screen, two side by side on a landscape one.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Sprite.h"
#include "match/MatchHistory.h"
#include "scenes/PanelKit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarvelle::engine {
class Image;
class RectTransform;
class SceneObject;
class Text;
} // namespace tarvelle::engine

namespace tarvelle {

class LevelController;
class MatchSummary;
class PlayerPalette;

class MatchSummaryView final : public engine::Component {
public:
    using SpritePtr = std::shared_ptr<const engine::Sprite>;
    static constexpr std::size_t PlayerCount = MatchSample::PlayerCount;
    static constexpr float RevealSeconds = 0.9f;
    static constexpr float MarkScale = 1.7f;

    // A box placed one way on portrait screens and another on landscape ones; a picture that
    // must not be stretched out of shape gets its own sprite for each.
    struct Placed {
        engine::RectTransform* rect = nullptr;
        panels::Placement portrait;
        panels::Placement landscape;
        engine::Image* image = nullptr;
        SpritePtr portraitSprite;
        SpritePtr landscapeSprite;
    };

    // One end-of-match card the summary can show on.
    struct Host {
        engine::SceneObject* root = nullptr;
        engine::SceneObject* card = nullptr;
        // The card's own boxes: the card, its backing, the title and line, the main action.
        std::vector<Placed> boxes;
        // The row of smaller actions: its buttons are spread over it in the order they were added,
        // each in a slot of the same width, with room for RowSlots of them.
        engine::RectTransform* row = nullptr;
    };

    // A line of the graph drawn as thin columns side by side, each spanning the line's rise or
    // fall over its width; a dot (or the owner's shape) marks where it ends.
    struct Line {
        std::vector<engine::RectTransform*> columns;
        engine::Image* end = nullptr;
        engine::Vector2 endSize;
    };

    // The units graph, or the nodes graph.
    struct Plot {
        std::array<Line, PlayerCount> lines;
        engine::Text* scale = nullptr;
    };

    static constexpr int RowSlots = 3;
    static constexpr engine::Vector2 RowSlotSize{176.0f, 96.0f};
    static constexpr float RowGap = 6.0f;

    // ----- set when the scene is built
    MatchSummary* _summary = nullptr;
    LevelController* _levelController = nullptr;
    // The summary itself; it moves to the card that is open.
    engine::SceneObject* _block = nullptr;
    std::vector<Host> _hosts;
    std::vector<Placed> _blockBoxes;
    // By tile: the time, nodes taken, nodes lost, units produced, units lost.
    std::array<engine::Text*, 5> _values{};
    Plot _units;
    Plot _nodes;
    engine::Text* _startTime = nullptr;
    engine::Text* _endTime = nullptr;
    // The legend: the player's swatch before "You", and those of the computer players in the
    // match before "Rivals", side by side from the left of the rivals' place.
    std::array<engine::Image*, PlayerCount> _swatches{};
    engine::Vector2 _swatchSize;
    engine::RectTransform* _rivalsLabel = nullptr;
    float _rivalsLeft = 0.0f;
    float _swatchStep = 0.0f;
    float _labelGap = 0.0f;
    SpritePtr _dot;

    // The text of a match's length: "0:42", "12:05", "1:02:03".
    [[nodiscard]] static std::string DurationText(double seconds);
    // A count with thousands apart: "1,234".
    [[nodiscard]] static std::string CountText(std::int64_t count);
    // The top of a graph's scale: the peak rounded up to 1, 2 or 5 times a power of ten.
    [[nodiscard]] static std::int32_t ScaleTop(std::int32_t peak);

    // The card showing the summary now; null while none is open.
    [[nodiscard]] const Host* Shown() const { return _shown; }
    // Whether the graph is still drawing itself in.
    [[nodiscard]] bool Revealing() const { return _revealed < 1.0f; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Show(Host& host);
    void ApplyLayout(bool landscape);
    void LayOutRow(const Host& host) const;
    void Fill();
    void FillPlot(Plot& plot, bool nodes, std::int32_t top);
    void Reveal(float fraction);

    Host* _shown = nullptr;
    int _appliedLandscape = -1;
    std::uint32_t _shownMatch = 0;
    float _revealed = 1.0f;
    std::array<bool, PlayerCount> _present{};
};

} // namespace tarvelle
