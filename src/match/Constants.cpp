#include "match/Constants.h"

namespace tarvelle {

// PLACEHOLDERS: the publisher replaces these four addresses before a release.
// The .invalid domain can never resolve, so an unreplaced link fails visibly instead of
// opening someone else's page.
const std::string_view Constants::RateGameLinkGooglePlay = "https://example.invalid/placeholder-store-page";
const std::string_view Constants::MoreGamesLink = "https://example.invalid/placeholder-developer-page";
const std::string_view Constants::WebLink = "https://example.invalid/placeholder-web-site";
const std::string_view Constants::MusicWebLink = "https://example.invalid/placeholder-music-author";

} // namespace tarvelle
