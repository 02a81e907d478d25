// The identifiers and addresses the game is registered under with outside services, in one place.
// Every value here is a placeholder until the product is registered; each says so in its text.
#pragma once

#include <string_view>

namespace tarvelle::ProductSettings {

// The outside addresses. The .invalid domain never resolves, so a link left unreplaced fails
// visibly instead of opening someone else's page.
inline constexpr std::string_view RateGameLinkGooglePlay = "https://example.invalid/placeholder-store-page";
inline constexpr std::string_view MoreGamesLink = "https://example.invalid/placeholder-developer-page";
inline constexpr std::string_view WebLink = "https://example.invalid/placeholder-web-site";
inline constexpr std::string_view MusicWebLink = "https://example.invalid/placeholder-music-author";

// The ad service's game identifiers of the Android and the iOS app, and whether it runs in test mode.
inline constexpr std::string_view AdGameIdAndroid = "placeholder-ad-game-id-android";
inline constexpr std::string_view AdGameIdIos = "placeholder-ad-game-id-ios";
inline constexpr bool AdTestMode = false;

// ----- game service console (Android): achievements and the top-level leaderboard
inline constexpr std::string_view GameServiceMasteryI = "placeholder-achievement-mastery-i";
inline constexpr std::string_view GameServiceMasteryII = "placeholder-achievement-mastery-ii";
inline constexpr std::string_view GameServiceMasteryIII = "placeholder-achievement-mastery-iii";
inline constexpr std::string_view GameServiceMasteryIV = "placeholder-achievement-mastery-iv";
inline constexpr std::string_view GameServiceMasteryV = "placeholder-achievement-mastery-v";
inline constexpr std::string_view GameServiceUltimateChampion = "placeholder-achievement-ultimate-champion";
inline constexpr std::string_view GameServiceTopLevelLeaderboard = "placeholder-leaderboard-top-level-unlocked";

// ----- game centre (iOS): the same items under that service's identifiers
inline constexpr std::string_view GameCentreMasteryI = "placeholder.gamecentre.mastery_i";
inline constexpr std::string_view GameCentreMasteryII = "placeholder.gamecentre.mastery_ii";
inline constexpr std::string_view GameCentreMasteryIII = "placeholder.gamecentre.mastery_iii";
inline constexpr std::string_view GameCentreMasteryIV = "placeholder.gamecentre.mastery_iv";
inline constexpr std::string_view GameCentreMasteryV = "placeholder.gamecentre.mastery_v";
inline constexpr std::string_view GameCentreUltimateChampion = "placeholder.gamecentre.ultimate_champion";
inline constexpr std::string_view GameCentreTopLevelLeaderboard = "placeholder.gamecentre.top_level_unlocked";

} // namespace tarvelle::ProductSettings
