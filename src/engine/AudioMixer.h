// The mixer sources play through: a tree of named groups whose volumes are exposed decibel
// parameters ("MasterVolume", "BackgroundVolume") that the game sets by name.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelle::engine {

class AudioMixer {
public:
    // At or below this level a volume is silence.
    static constexpr float SilenceDecibels = -80.0f;

    // 10^(dB / 20); silence (0) at or below -80 dB.
    [[nodiscard]] static float DecibelsToGain(float decibels);
    // The inverse; gains at or below the one of -80 dB give -80.
    [[nodiscard]] static float GainToDecibels(float gain);

    // Makes a parameter settable by name; exposing a name twice is a programming error and throws.
    void ExposeParameter(std::string name, float decibels = 0.0f);
    // False, changing nothing, when no parameter has the name.
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& value) const;

    // A group under a parent group (empty: under no group), whose volume is the named exposed
    // parameter (empty: 0 dB). Unknown parents or parameters and duplicate names throw.
    void AddGroup(std::string name, std::string_view parent = {}, std::string_view volumeParameter = {});
    [[nodiscard]] bool HasGroup(std::string_view name) const { return FindGroup(name) >= 0; }
    // The gain of a group: the product of its own and its ancestors' volumes. The empty name (a
    // source routed to no group) has gain 1; an unknown group throws.
    [[nodiscard]] float GroupGain(std::string_view group) const;

private:
    struct Group {
        std::string name;
        int parent = -1;
        std::string volumeParameter;
    };
    [[nodiscard]] int FindGroup(std::string_view name) const;

    std::map<std::string, float, std::less<>> _parameters;
    std::vector<Group> _groups;
};

} // namespace tarvelle::engine
