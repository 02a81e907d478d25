/*
 * Each reference adds itself to its owner's list while it is constructed. Check walks that list
 * and puts every gap into one exception, while Missing throws for a single reference read before
 * it was set.
 */
#include "scenes/SceneReferences.h"

namespace tarvelle {

SceneRefBase::SceneRefBase(SceneReferences* owner, const char* name, bool required)
    : _name(name), _required(required) {
    owner->_all.push_back(this);
}

void SceneRefBase::Missing() const {
    throw std::logic_error(std::string("The game scene has no ") + _name +
                           "; the builder that makes it must run before the scene is wired.");
}

void SceneReferences::Check() const {
    std::string missing;
    for (const SceneRefBase* ref : _all) {
        if (ref->Required() && !ref->Present()) {
            missing += missing.empty() ? "" : ", ";
            missing += ref->Name();
        }
    }
    // The players and the mixer are plain members that never join the list, so they need tests of
    // their own.
    if (players.empty()) {
        missing += missing.empty() ? "players" : ", players";
    }
    if (!mixer) {
        missing += missing.empty() ? "audio mixer" : ", audio mixer";
    }
    if (!missing.empty()) {
        throw std::logic_error("The game scene was built without: " + missing +
                               ". Each is made by one of the scene's builders; call it before wiring.");
    }
}

} // namespace tarvelle
