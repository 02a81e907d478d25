// Tints its own sprite with the colour of the level background under it, so a piece of the scene
// can look cut out of the background.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"

namespace tarvelle {

class NodeBackground final : public engine::Component {
public:
    void SetBackgroundColor();

protected:
    void Start() override;

private:
    engine::EventConnection _initConnection;
};

} // namespace tarvelle
