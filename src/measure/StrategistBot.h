// A bot that plays the human side the way a careful player does: it takes the cheapest node it
// can surely conquer with massed force, feeds the front from the back along its own nodes and
// answers attacks.
#pragma once

#include "measure/BoardBot.h"

namespace tarvelle::sim {

class StrategistBot final : public BoardBot {
protected:
    void Decide() override;

private:
    void Attack();
};

} // namespace tarvelle::sim
