/*
 * Keeps one process-wide pointer to a store it does not own, with a do-nothing store as fallback.
 */
#include "SecretStore.h"

namespace Morvane {

namespace {

SecretStore *installedStore = nullptr;

} // namespace

void installSecretStore(SecretStore *store) {
    installedStore = store;
}

SecretStore &secretStore() {
    static AbsentSecretStore absentStore;
    return installedStore ? *installedStore : absentStore;
}

} // namespace Morvane
