#pragma once

#include "platform/SecretStore.h"
#include "sync/SyncRunner.h"

#include <QByteArrayView>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

// The sync as the program has it: the engine (Qt Network, libical) and the desktop's secret
// store (QtKeychain) live in the module karvel_sync, loaded with the first sync or the first
// password asked for, so that starting the program loads none of those libraries (some
// fifteen with what they pull in). Without the module, or with one of another build (an
// upgrade while Karvel ran), the sync fails with a message saying so and tries the module again
// next time, and the secret store is Unavailable: the password then lasts the session.
class LoadedSync : public SecretStore {
public:
    // Looks for the module at each path in turn.
    explicit LoadedSync(QStringList modulePaths = defaultModulePaths());
    ~LoadedSync() override;

    // Makes engines from the module, loading it first; callable from any thread.
    SyncRunnerFactory engines();

    // The next occurrence of a reminder under a rule the program does not repeat by itself,
    // computed by the module (libical's recurrence iterator), loaded first; callable from any
    // thread. Day numbers on the local wall clock: the first occurrence strictly after `after`
    // of a reminder now at `current`, 0 when there is none, the rule cannot be read or the
    // module is not there (the reminder then rings once).
    std::function<double(QByteArrayView rule, double current, double after)> recurrence();

    // The module's secret store.
    void read(const QString &key,
              std::function<void(Status status, const QString &secret)> done) override;
    void write(const QString &key, const QString &secret,
               std::function<void(Status status)> done) override;

    // Whether the module is loaded (after the first sync or password, when it was found).
    bool loaded() const;

    // Beside the executable (the build tree), then in the installed
    // <prefix>/lib/<multiarch>/karvel.
    static QStringList defaultModulePaths();

private:
    using MakeEngine = SyncRunner *(*)(const SyncConfig &);
    using MakeSecretStore = SecretStore *(*)();
    using NextOccurrence = double (*)(const char *rule, qsizetype size, double current,
                                      double after);
    // Loads the module once; false, with the reason, when it is not there.
    bool load(QString *why);
    SecretStore *secrets();

    const QStringList m_paths;
    mutable std::mutex m_mutex;
    MakeEngine m_makeEngine = nullptr;
    MakeSecretStore m_makeSecretStore = nullptr;
    NextOccurrence m_nextOccurrence = nullptr;
    std::unique_ptr<SecretStore> m_secrets; // made on the UI thread, on first use
};
