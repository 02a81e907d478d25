/*
 * Defines the link constants as string views taken from the product settings; a view does not own
 * its text, which must outlive it.
 */
#include "match/Constants.h"

#include "services/ProductSettings.h"

namespace tarvelle {

// The publisher's values; see ProductSettings.
const std::string_view Constants::RateGameLinkGooglePlay = ProductSettings::RateGameLinkGooglePlay;
const std::string_view Constants::MoreGamesLink = ProductSettings::MoreGamesLink;
const std::string_view Constants::WebLink = ProductSettings::WebLink;
const std::string_view Constants::MusicWebLink = ProductSettings::MusicWebLink;

} // namespace tarvelle
