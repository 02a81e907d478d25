/*
 * Registers the first service to awake as the shared instance; a later one leaves that
 * registration alone, and destruction withdraws its own.
 */
#include "analytics/AnalyticsService.h"

#include "match/SingleInstance.h"

namespace tarvelle {

AnalyticsService* AnalyticsService::Instance() {
    return SingleInstance<AnalyticsService>::Get();
}

void AnalyticsService::Awake() {
    if (Instance() == nullptr) {
        SingleInstance<AnalyticsService>::Set(*this);
    }
}

void AnalyticsService::OnDestroy() {
    SingleInstance<AnalyticsService>::ClearIf(*this);
}

} // namespace tarvelle
