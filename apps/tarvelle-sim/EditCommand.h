// tarvelle-sim edit: changes a level file in place of a hand edit (difficulty, start shields,
// owners, bonuses, links, extra start nodes) and writes it back in the packaged form.
#pragma once

#include "levels/LevelData.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tarvelle::sim {

enum class LevelEditKind { Difficulty, Shields, Owner, Bonus, Link, Unlink, ExtraStart, NoExtraStart };

struct LevelEdit {
    LevelEditKind Kind = LevelEditKind::Difficulty;
    std::int32_t Node = 0;  // the node, or the first end of a link
    std::int32_t Value = 0; // difficulty, shields, player number, bonus, or the other end of a link
};

// Applies the edits in order. Throws std::invalid_argument naming an edit that refers to a
// node the level does not have or a value out of range; the level's rules are not checked here.
void ApplyLevelEdits(LevelData& level, const std::vector<LevelEdit>& edits);

int RunEdit(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace tarvelle::sim
