// The end-of-match cards as scene content: a card for the win or the fail panel with its title,
// line, main action and row of smaller actions, and the summary that the open card shows.
#pragma once

#include "engine/EngineFwd.h"
#include "engine/Math.h"

#include <string>

namespace tarvelle::engine {
class Button;
class Engine;
class SceneObject;
} // namespace tarvelle::engine

namespace tarvelle {

class LevelController;
class MatchSummary;
class MatchSummaryView;

namespace summary {

// The summary and the view that moves it to the open card; built once per menu canvas.
MatchSummaryView& BuildSummaryView(engine::Engine& engine, engine::SceneObject& canvas, MatchSummary* summary,
                                   LevelController& controller);

// An end card: its root shows and hides it; the main action goes on the card, the smaller ones
// into the row (in slots of MatchSummaryView::RowSlotSize, room for three).
struct EndCard {
    engine::SceneObject& root;
    engine::SceneObject& card;
    engine::SceneObject& row;
    MatchSummaryView& view;

    // Places the card's main action for both screen shapes.
    void PlaceMain(engine::Button& button) const;
};

EndCard AddEndCard(engine::Engine& engine, engine::SceneObject& canvas, MatchSummaryView& view,
                   const std::string& name, const std::string& title, engine::Color titleColor,
                   const std::string& line);

} // namespace summary
} // namespace tarvelle
