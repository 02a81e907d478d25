#include "services/GpgsAuthenticator.h"

#include "engine/Engine.h"
#include "match/SingleInstance.h"

namespace tarvelle {

GpgsAuthenticator* GpgsAuthenticator::Instance() {
    return SingleInstance<GpgsAuthenticator>::Get();
}

void GpgsAuthenticator::Awake() {
    if (GpgsAuthenticator* live = Instance(); live != nullptr && live != this) {
        GetEngine().Destroy(Object());
        return;
    }
    SingleInstance<GpgsAuthenticator>::Set(*this);
    GetEngine().DontDestroyOnLoad(Object());
}

void GpgsAuthenticator::OnDestroy() {
    SingleInstance<GpgsAuthenticator>::ClearIf(*this);
}

} // namespace tarvelle
