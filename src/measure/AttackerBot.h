// A bot that plays the human side like an impatient player: it keeps no reserve, and a front
// node that holds more units than its weakest foreign neighbour shows sends all of them there,
// and keeps sending until it is empty. It does not answer attacks; back nodes feed the front.
#pragma once

#include "measure/BoardBot.h"

namespace tarvelle::sim {

class AttackerBot final : public BoardBot {
protected:
    void Decide() override;
};

} // namespace tarvelle::sim
