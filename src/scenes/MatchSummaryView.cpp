/*
 * Shows the figures and the two history plots of a match in one shared block, which moves to
 * whichever host panel is open. LateUpdate drives it: a newly opened host or a new match number
 * leads to Show, which reparents the block, fills it and restarts the reveal, and later frames
 * uncover the plot columns from left to right. Fill must run before Reveal, because it decides
 * which players are present and Reveal reads that. Placement is separate from content and is
 * redone when the host, the match or the screen's orientation changes.
 */
#include "scenes/MatchSummaryView.h"

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/Text.h"
#include "match/LevelController.h"
#include "match/MatchSummary.h"
#include "match/PlayerController.h"
#include "presentation/PlayerPalette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarvelle {

namespace {

void Place(engine::RectTransform& rect, const panels::Placement& p) {
    rect.anchorMin = p.anchorMin;
    rect.anchorMax = p.anchorMax;
    rect.anchoredPosition = p.position;
    rect.sizeDelta = p.size;
}

// A line's value at a moment of the match: units change smoothly between samples, nodes by whole
// steps (drawn where the next sample finds the change).
float ValueAt(std::span<const MatchSample> samples, std::size_t player, bool nodes, float seconds) {
    // Samples must be in time order. Times before the first sample or after the last take that
    // sample's value.
    auto value = [&](const MatchSample& s) {
        return static_cast<float>(nodes ? s.Nodes[player] : s.Units[player]);
    };
    if (samples.empty()) {
        return 0.0f;
    }
    if (seconds <= samples.front().Seconds) {
        return value(samples.front());
    }
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (seconds <= samples[i].Seconds) {
            // The loop gets here only when seconds is past sample i - 1. With 10 units at 4 s and
            // 20 at 6 s, 5 s gives t = 0.5 and so 15; for nodes the same samples give 10 until 6 s
            // is reached.
            const float span = samples[i].Seconds - samples[i - 1].Seconds;
            if (nodes) {
                return seconds < samples[i].Seconds ? value(samples[i - 1]) : value(samples[i]);
            }
            const float t = span > 0.0f ? (seconds - samples[i - 1].Seconds) / span : 1.0f;
            return value(samples[i - 1]) + (value(samples[i]) - value(samples[i - 1])) * t;
        }
    }
    return value(samples.back());
}

} // namespace

std::string MatchSummaryView::DurationText(double seconds) {
    // Part seconds are dropped and negative times become 0, so 59.9 reads 0:59. Only fields after
    // the first are padded: 65 gives 1:05 and 3725 gives 1:02:05.
    const long long total = std::max(0LL, static_cast<long long>(std::floor(seconds)));
    char text[32];
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, (total / 60) % 60, total % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
    }
    return text;
}

std::string MatchSummaryView::CountText(std::int64_t count) {
    std::string digits = std::to_string(count < 0 ? -count : count);
    // The sign is left off until the end so that only digits are counted. Working from the right
    // keeps the remaining positions valid: 1234567 becomes 1234,567 and then 1,234,567. Stopping
    // at 0 avoids a leading comma for 123.
    for (std::ptrdiff_t at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), ",");
    }
    return count < 0 ? "-" + digits : digits;
}

// Rounds the peak up to 1, 2, 5 or 10 times a power of ten. For 37 the power is 10, and 10 and 20
// are too small, so the top is 50; a peak of 100 stays 100. The result is at least 1 even for an
// empty match, which matters because FillPlot divides by it.
std::int32_t MatchSummaryView::ScaleTop(std::int32_t peak) {
    if (peak <= 1) {
        return 1;
    }
    std::int64_t power = 1;
    while (power * 10 < peak) {
        power *= 10;
    }
    for (const std::int64_t step : {1, 2, 5, 10}) {
        if (step * power >= peak) {
            return static_cast<std::int32_t>(step * power);
        }
    }
    return static_cast<std::int32_t>(10 * power);
}

// Runs one pass at once, so a host that is already open is filled and laid out without waiting for
// the next late update.
void MatchSummaryView::Start() {
    LateUpdate();
}

void MatchSummaryView::LateUpdate() {
    Host* open = nullptr;
    // The order of _hosts is the priority: if several roots are active, the first one gets the
    // block.
    for (Host& host : _hosts) {
        if (host.root != nullptr && host.root->ActiveSelf()) {
            open = &host;
            break;
        }
    }
    if (open == nullptr) {
        // Forgetting the host makes its next opening count as new, so the figures are refreshed
        // and the reveal plays again even for the same panel.
        _shown = nullptr;
        return;
    }
    const engine::Screen& screen = GetEngine().GetScreen();
    // A square screen counts as landscape.
    const int landscape = screen.width >= screen.height ? 1 : 0;
    // Catches a match that changes while the same host stays open, which the host comparison alone
    // would miss.
    const bool newMatch = _summary != nullptr && _summary->MatchNumber() != _shownMatch;
    if (open != _shown || newMatch) {
        Show(*open);
        // -1 matches neither orientation, so the check below applies the layout even if the screen
        // has not turned. The newly opened host's own boxes and button row need it.
        _appliedLandscape = -1;
    }
    if (landscape != _appliedLandscape) {
        _appliedLandscape = landscape;
        ApplyLayout(landscape == 1);
    }
    // Unscaled time lets the reveal run while game time is slowed or stopped. The cap makes the
    // fraction land on exactly 1, which ends these calls and lets the end marks appear.
    if (_revealed < 1.0f) {
        Reveal(std::min(1.0f, _revealed + GetEngine().GetTime().UnscaledDeltaTime() / RevealSeconds));
    }
}

void MatchSummaryView::Show(Host& host) {
    _shown = &host;
    _shownMatch = _summary != nullptr ? _summary->MatchNumber() : 0;
    if (_block != nullptr && _block->Parent() != host.card) {
        _block->SetParent(host.card, false);
    }
    if (_block != nullptr && !_block->ActiveSelf()) {
        _block->SetActive(true);
    }
    Fill();
    Reveal(0.0f);
}

// The block's boxes are placed for whichever host is open, the host's own boxes only for the one
// shown. A box with no sprite for the new orientation keeps the one it has.
void MatchSummaryView::ApplyLayout(bool landscape) {
    auto apply = [landscape](const Placed& placed) {
        Place(*placed.rect, landscape ? placed.landscape : placed.portrait);
        if (placed.image != nullptr) {
            const SpritePtr& sprite = landscape ? placed.landscapeSprite : placed.portraitSprite;
            if (sprite) {
                placed.image->sprite = sprite;
            }
        }
    };
    for (const Placed& placed : _blockBoxes) {
        apply(placed);
    }
    if (_shown != nullptr) {
        for (const Placed& placed : _shown->boxes) {
            apply(placed);
        }
        LayOutRow(*_shown);
    }
}

// Centres the buttons that are active at this moment, so a hidden one leaves no hole. With three
// buttons of width w and gap g the row is 3w + 2g wide, and the centres fall at -(w + g), 0 and w
// + g.
void MatchSummaryView::LayOutRow(const Host& host) const {
    if (host.row == nullptr) {
        return;
    }
    std::vector<engine::RectTransform*> buttons;
    for (engine::SceneObject* child : host.row->Object().Children()) {
        if (child->ActiveSelf()) {
            if (auto* rect = child->GetComponent<engine::RectTransform>()) {
                buttons.push_back(rect);
            }
        }
    }
    const float count = static_cast<float>(buttons.size());
    // Without the lower bound an empty row would count minus one gaps.
    const float width = count * RowSlotSize.x + std::max(0.0f, count - 1.0f) * RowGap;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const float x = -0.5f * width + RowSlotSize.x * (static_cast<float>(i) + 0.5f) +
                        RowGap * static_cast<float>(i);
        Place(*buttons[i], panels::Offset({x, 0.0f}, RowSlotSize));
    }
}

void MatchSummaryView::Fill() {
    if (_summary == nullptr) {
        return;
    }
    const MatchTally& tally = _summary->Tally();
    // The position in this array picks the text in _values, so both must keep the same order.
    // Entry 0 is reused below as the label at the end of the time axis.
    const std::array<std::string, 5> values{DurationText(_summary->RealSeconds()), CountText(tally.NodesTaken),
                                            CountText(tally.NodesLost), CountText(tally.UnitsProduced),
                                            CountText(tally.UnitsLost)};
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (_values[i] != nullptr) {
            _values[i]->text = values[i];
        }
    }
    if (_startTime != nullptr) {
        _startTime->text = DurationText(0.0);
    }
    if (_endTime != nullptr) {
        _endTime->text = values[0];
    }

    const MatchHistory& history = _summary->History();
    _present = {};
    // A player is present if any sample shows a unit or a node, so one who was wiped out midway
    // still gets a line.
    for (const MatchSample& sample : history.Samples()) {
        for (std::size_t p = 0; p < PlayerCount; ++p) {
            _present[p] = _present[p] || sample.Units[p] > 0 || sample.Nodes[p] > 0;
        }
    }
    // Player 0 is shown whenever there is any sample, even with nothing held in all of them.
    _present[0] = !history.Samples().empty();

    // Every player's colour, and shape while the colour-blind palette is on.
    const PlayerPalette* palette = PlayerPalette::Instance();
    const bool shapes = palette != nullptr && palette->ColorBlind();
    std::array<engine::Color, PlayerCount> colors{};
    std::array<SpritePtr, PlayerCount> marks{};
    // Defaults for indices that no player in the controller's list claims, and for all of them
    // when there is no controller.
    for (std::size_t p = 0; p < PlayerCount; ++p) {
        colors[p] = engine::Color::White();
        marks[p] = _dot;
    }
    if (_levelController != nullptr) {
        for (const PlayerController* player : _levelController->Players()) {
            // IDs index the fixed-size arrays, so anything outside 0 to PlayerCount - 1 is
            // skipped.
            if (player == nullptr || player->ID < 0 || player->ID >= static_cast<int>(PlayerCount)) {
                continue;
            }
            const auto p = static_cast<std::size_t>(player->ID);
            colors[p] = engine::Color(player->Color.CoreColor);
            if (shapes) {
                // A player without an owner mark keeps the dot.
                if (const SpritePtr& mark = palette->OwnerMarkSprite(player)) {
                    marks[p] = mark;
                }
            }
        }
    }
    // The owner marks carry a margin around their shape: they are drawn larger than the dot.
    const float markScale = shapes ? MarkScale : 1.0f;
    for (Plot* plot : {&_units, &_nodes}) {
        for (std::size_t p = 0; p < PlayerCount; ++p) {
            Line& line = plot->lines[p];
            if (line.end != nullptr) {
                // Scaled from the stored size rather than the current one; otherwise each refill
                // with the colour-blind palette on would enlarge the mark again.
                line.end->GetRectTransform()->sizeDelta = line.endSize * markScale;
            }
            for (engine::RectTransform* column : line.columns) {
                if (auto* image = column->Object().GetComponent<engine::Image>()) {
                    image->color = colors[p];
                }
            }
            if (line.end != nullptr) {
                line.end->color = colors[p];
                line.end->sprite = marks[p];
            }
        }
    }
    // The centre of the next free rival swatch. It advances only for rivals that are present, so
    // if only players 1 and 3 took part they get the first and second places. After the loop it is
    // one step past the last swatch, which is why the label's position takes a step off.
    float rivalX = _rivalsLeft + 0.5f * _swatchSize.x;
    for (std::size_t p = 0; p < PlayerCount; ++p) {
        if (_swatches[p] != nullptr) {
            engine::RectTransform& rect = *_swatches[p]->GetRectTransform();
            rect.sizeDelta = _swatchSize * markScale;
            _swatches[p]->color = colors[p];
            _swatches[p]->sprite = marks[p];
            _swatches[p]->Object().SetActive(_present[p]);
            if (p > 0 && _present[p]) {
                rect.anchoredPosition.x = rivalX;
                rivalX += _swatchStep;
            }
        }
    }
    if (_rivalsLabel != nullptr) {
        // The label follows the last rival's swatch as "You" follows the player's.
        const float left = rivalX - _swatchStep + 0.5f * _swatchSize.x + _labelGap;
        _rivalsLabel->anchoredPosition.x = left + 0.5f * _rivalsLabel->sizeDelta.x;
    }
    FillPlot(_units, false, ScaleTop(history.PeakUnits()));
    // Nodes are few: the scale's top is the most any player held.
    FillPlot(_nodes, true, std::max(1, history.PeakNodes()));
}

// Draws a line as thin slices of time, each column reaching from the lowest to the highest value
// within its slice. With 4 columns over 80 s, column 1 covers 20 to 40 s; values of 10 and 30 at
// its edges and a sample of 45 between them, against a top of 50, give vertical anchors 0.2 and
// 0.9. It reads _summary unchecked and relies on Fill having returned early when there is none.
void MatchSummaryView::FillPlot(Plot& plot, bool nodes, std::int32_t top) {
    if (plot.scale != nullptr) {
        plot.scale->text = CountText(top);
    }
    const std::span<const MatchSample> samples = _summary->History().Samples();
    // With no samples the end is 0 and each value is 0, so the columns lie flat on the base line.
    const float end = samples.empty() ? 0.0f : samples.back().Seconds;
    const float height = static_cast<float>(top);
    for (std::size_t p = 0; p < PlayerCount; ++p) {
        Line& line = plot.lines[p];
        const std::size_t count = line.columns.size();
        for (std::size_t c = 0; c < count; ++c) {
            engine::RectTransform& column = *line.columns[c];
            const float f0 = static_cast<float>(c) / static_cast<float>(count);
            const float f1 = static_cast<float>(c + 1) / static_cast<float>(count);
            float lo = ValueAt(samples, p, nodes, f0 * end);
            float hi = lo;
            const float v1 = ValueAt(samples, p, nodes, f1 * end);
            lo = std::min(lo, v1);
            hi = std::max(hi, v1);
            // The edge values alone would miss a peak or dip inside the slice. Samples exactly on
            // an edge are already covered by the two values above.
            for (const MatchSample& sample : samples) {
                if (sample.Seconds > f0 * end && sample.Seconds < f1 * end) {
                    const float v = static_cast<float>(nodes ? sample.Nodes[p] : sample.Units[p]);
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
            }
            column.anchorMin = {f0, std::clamp(lo / height, 0.0f, 1.0f)};
            column.anchorMax = {f1, std::clamp(hi / height, 0.0f, 1.0f)};
        }
        if (line.end != nullptr) {
            auto* rect = line.end->GetRectTransform();
            // The mark sits on the plot's right edge at the height of the final sample.
            const float last = ValueAt(samples, p, nodes, end);
            rect->anchorMin = rect->anchorMax = {1.0f, std::clamp(last / height, 0.0f, 1.0f)};
        }
    }
}

// Only switches objects on and off; the shapes are already set by FillPlot. With 40 columns and a
// fraction of 0.5, the eased value is 0.75 and the first 30 columns show. At 0 none do, and at 1
// all columns of the present players do.
void MatchSummaryView::Reveal(float fraction) {
    _revealed = fraction;
    for (Plot* plot : {&_units, &_nodes}) {
        for (std::size_t p = 0; p < PlayerCount; ++p) {
            Line& line = plot->lines[p];
            const std::size_t count = line.columns.size();
            // Ease out: quick at first, settling at the end.
            const float eased = 1.0f - (1.0f - fraction) * (1.0f - fraction);
            const auto shown = static_cast<std::size_t>(std::ceil(eased * static_cast<float>(count)));
            for (std::size_t c = 0; c < count; ++c) {
                const bool active = _present[p] && c < shown;
                engine::SceneObject& object = line.columns[c]->Object();
                // Most columns keep their state from one frame to the next, so SetActive is called
                // just for those that change.
                if (object.ActiveSelf() != active) {
                    object.SetActive(active);
                }
            }
            if (line.end != nullptr) {
                // The end mark stands at the far right, so it waits until the line has reached it.
                const bool active = _present[p] && fraction >= 1.0f;
                if (line.end->Object().ActiveSelf() != active) {
                    line.end->Object().SetActive(active);
                }
            }
        }
    }
}

} // namespace tarvelle
