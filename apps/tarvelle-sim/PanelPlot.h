// balance --plot: the curve of a panel run as an SVG picture, one line per member and a heavier
// one for the panel mean, win % over the level number.
#pragma once

#include "BalancePanel.h"

#include <string>
#include <vector>

namespace tarvelle::sim {

// The picture's SVG text; `title` heads it.
[[nodiscard]] std::string PanelPlotSvg(const std::vector<PanelLevelResult>& results,
                                       const std::string& title);

} // namespace tarvelle::sim
