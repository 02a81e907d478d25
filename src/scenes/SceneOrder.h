// The drawing order of the game scene's world: lower numbers are drawn first, under the rest.
#pragma once

namespace tarvelle {

struct SceneOrder {
    static constexpr int Background = -100;
    static constexpr int Decorations = -90;
    static constexpr int BackgroundParticles = -80;
    static constexpr int Edges = 0;
    static constexpr int DisabledNode = 1;
    static constexpr int NodeGlow = 2;
    static constexpr int Underlay = 3;
    static constexpr int Mask = 4;
    static constexpr int Liquid = 5;
    static constexpr int Core = 6;
    static constexpr int ShieldMarks = 7;
    static constexpr int BonusOutline = 8;
    static constexpr int BonusIcon = 9;
    static constexpr int NodeText = 11;
    static constexpr int NodeParticles = 12;
    static constexpr int Units = 13;
    static constexpr int UnitParticles = 14;
    static constexpr int ConquerAnimation = 15;
};

} // namespace tarvelle
