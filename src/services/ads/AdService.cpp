/*
 * Translates a show result into its report name.
 */
#include "services/ads/AdService.h"

#include <stdexcept>

namespace tarvelle {

std::string_view ShowResultName(ShowResult result) {
    switch (result) {
    case ShowResult::Failed:
        return "Failed";
    case ShowResult::Skipped:
        return "Skipped";
    case ShowResult::Finished:
        return "Finished";
    }
    // Reached only by a number cast to ShowResult, such as 3; the named values return above.
    throw std::invalid_argument("ShowResultName: a show result outside Failed, Skipped and Finished");
}

} // namespace tarvelle
