// Small checks about the device the game runs on.
#pragma once

namespace tarvelle {

class MorvaneUtils {
public:
    MorvaneUtils() = delete;
    // The network always counts as reachable; services report their own failures.
    [[nodiscard]] static bool IsNetworkNotReachable() { return false; }
};

} // namespace tarvelle
