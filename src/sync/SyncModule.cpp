// The module karvel_sync: the program loads it with its first sync or password (LoadedSync).
#include "platform/Clock.h"
#include "platform/KeychainSecretStore.h"
#include "sync/SyncEngine.h"

// The module keeps the program's one clock: its own asks the program's, once loaded.
extern "C" Q_DECL_EXPORT void karvel_sync_use_clock(QDateTime (*now)())
{
    Clock::setSource(now);
}

extern "C" Q_DECL_EXPORT SyncRunner *karvel_sync_engine(const SyncConfig &config)
{
    return new SyncEngine(config);
}

extern "C" Q_DECL_EXPORT SecretStore *karvel_secret_store()
{
    return new KeychainSecretStore;
}
