/*
 * Builds the summary part of a match report: the totals of the match and, per player, how units
 * and nodes developed over time. The history is turned from a list of samples into parallel
 * arrays, so entry i of each player's arrays belongs to entry i of the sample times.
 */
#include "measure/SummaryJson.h"

#include "engine/Engine.h"
#include "match/MatchSummary.h"

#include <cmath>

namespace tarvelle::sim {

namespace {

using nlohmann::ordered_json;

// Thousandths of a second are plenty for a report and keep both reports' texts alike.
double Rounded(double seconds) {
    // Rounds to the nearest thousandth: 12.34567 becomes 12.346.
    return std::round(seconds * 1000.0) / 1000.0;
}

} // namespace

ordered_json SummaryJson(const engine::Engine& engine) {
    const MatchSummary* summary = engine.FindObjectOfType<MatchSummary>();
    if (summary == nullptr) {
        // Without a summary object in the scene the result is JSON null, not an empty object.
        return nullptr;
    }
    const MatchTally& tally = summary->Tally();
    const MatchHistory& history = summary->History();
    ordered_json seconds = ordered_json::array();
    for (const MatchSample& sample : history.Samples()) {
        seconds.push_back(Rounded(sample.Seconds));
    }
    ordered_json players = ordered_json::array();
    for (std::size_t p = 0; p < MatchSample::PlayerCount; ++p) {
        ordered_json units = ordered_json::array();
        ordered_json nodes = ordered_json::array();
        bool present = false;
        for (const MatchSample& sample : history.Samples()) {
            units.push_back(sample.Units[p]);
            nodes.push_back(sample.Nodes[p]);
            // One sample with a unit or a node is enough to list the player, even if everything
            // was lost later.
            present = present || sample.Units[p] > 0 || sample.Nodes[p] > 0;
        }
        // Player 0 is listed even with nothing in any sample; other players without units or nodes
        // throughout are left out.
        if (present || p == 0) {
            players.push_back({{"id", p}, {"units", std::move(units)}, {"nodes", std::move(nodes)}});
        }
    }
    ordered_json json;
    json["running"] = summary->Running();
    json["finished"] = summary->Finished();
    json["realSeconds"] = Rounded(summary->RealSeconds());
    json["gameSeconds"] = Rounded(summary->GameSeconds());
    json["nodesTaken"] = tally.NodesTaken;
    json["nodesLost"] = tally.NodesLost;
    json["unitsProduced"] = tally.UnitsProduced;
    json["unitsLost"] = tally.UnitsLost;
    json["sampleSpacing"] = history.SpacingSeconds();
    json["sampleSeconds"] = std::move(seconds);
    json["players"] = std::move(players);
    return json;
}

} // namespace tarvelle::sim
