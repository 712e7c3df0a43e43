// The module karvel_sync: the program loads it with its first sync or password (LoadedSync).
#include "platform/Clock.h"
#include "platform/KeychainSecretStore.h"
#include "sync/RuleOccurrence.h"
#include "sync/SyncEngine.h"

#ifndef KARVEL_VERSION
#error "KARVEL_VERSION is the program's version; the program checks it before using the module"
#endif

// The build this module belongs to: the program uses only a module of its own build.
extern "C" Q_DECL_EXPORT const char *karvel_sync_build()
{
    return KARVEL_VERSION;
}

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

// The next occurrence of a reminder under a rule Karvel does not repeat by itself (see
// IcalNextOccurrence): the rule's `size` bytes at `rule`, day numbers in and out.
extern "C" Q_DECL_EXPORT double karvel_sync_next_occurrence(const char *rule, qsizetype size,
                                                            double current, double after)
{
    return IcalNextOccurrence(QByteArrayView(rule, size), current, after);
}
