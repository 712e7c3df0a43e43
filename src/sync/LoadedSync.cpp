/*
 * Loads the sync module on demand and hands the rest of the program its engines, its recurrence
 * computation and its secret store, all reached through function pointers resolved from the
 * module. load() runs under m_mutex and is the gate: every entry point calls it first, and it
 * succeeds only once all five symbols resolve and the module's build string equals KARVEL_VERSION.
 * A failed load stores nothing, so the next call searches the paths again.
 */
#include "sync/LoadedSync.h"

#include "platform/AppPaths.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QTimer>

#ifndef KARVEL_VERSION
#error "KARVEL_VERSION is the program's version; the module must be of the same build"
#endif

namespace {
const QLatin1String ModuleName("karvel_sync.so");
} // namespace

LoadedSync::LoadedSync(QStringList modulePaths) : m_paths(std::move(modulePaths)) {}

// The module stays loaded for the rest of the process: what it made lives until here.
LoadedSync::~LoadedSync() = default;

QStringList LoadedSync::defaultModulePaths()
{
    return AppPaths::modulePaths(ModuleName);
}

bool LoadedSync::load(QString *why)
{
    std::lock_guard lock(m_mutex);
    // A failure is tried again next time: the module may have been installed since.
    if (m_makeEngine)
        return true;
    // The default message names the directory of the last path, e.g. "/usr/lib/x/karvel" for
    // ".../karvel/karvel_sync.so"; a later failure overwrites it, so the reason reported is the
    // last one met.
    QString error =
        QCoreApplication::translate("Sync",
                                    "The sync is not installed: no %1 beside Karvel or in %2.")
            .arg(ModuleName,
                 m_paths.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(m_paths.last()).path()));
    for (const QString &path : m_paths) {
        if (!QFileInfo::exists(path))
            continue;
        // QLibrary's destructor does not unload the library, so the pointers resolved below stay
        // valid after `module` goes out of scope.
        QLibrary module(path);
        if (!module.load()) {
            error = QCoreApplication::translate("Sync", "The sync could not be loaded: %1")
                        .arg(module.errorString());
            continue;
        }
        // Shared structures must have the same shape on both sides: a module of another
        // build (an upgrade while Karvel ran) is not used.
        using Build = const char *(*)();
        const auto build = reinterpret_cast<Build>(module.resolve("karvel_sync_build"));
        const auto makeEngine = reinterpret_cast<MakeEngine>(module.resolve("karvel_sync_engine"));
        const auto makeSecretStore =
            reinterpret_cast<MakeSecretStore>(module.resolve("karvel_secret_store"));
        using UseClock = void (*)(QDateTime(*)());
        const auto useClock = reinterpret_cast<UseClock>(module.resolve("karvel_sync_use_clock"));
        const auto nextOccurrence =
            reinterpret_cast<NextOccurrence>(module.resolve("karvel_sync_next_occurrence"));
        if (!build || !makeEngine || !makeSecretStore || !useClock || !nextOccurrence) {
            error = QCoreApplication::translate(
                        "Sync", "The sync could not be loaded: %1 lacks its entry points.")
                        .arg(path);
            continue;
        }
        if (qstrcmp(build(), KARVEL_VERSION) != 0) {
            error = QCoreApplication::translate(
                        "Sync", "The sync was updated to version %1: restart Karvel to use it.")
                        .arg(QString::fromUtf8(build()));
            continue;
        }
        // The module is handed the program's Clock::now before any of its pointers are published.
        useClock(&Clock::now);
        m_makeEngine = makeEngine;
        m_makeSecretStore = makeSecretStore;
        m_nextOccurrence = nextOccurrence;
        return true;
    }
    if (why)
        *why = error;
    return false;
}

bool LoadedSync::loaded() const
{
    std::lock_guard lock(m_mutex);
    return m_makeEngine != nullptr;
}

SyncRunnerFactory LoadedSync::engines()
{
    // The lambda captures this, so the LoadedSync must outlive every factory handed out.
    return [this](const SyncConfig &config, QString *why) -> std::unique_ptr<SyncRunner> {
        if (!load(why))
            return nullptr;
        // m_makeEngine is non-null here, because load returned true only after setting it.
        return std::unique_ptr<SyncRunner>(m_makeEngine(config));
    };
}

std::function<double(QByteArrayView, double, double)> LoadedSync::recurrence()
{
    return [this](QByteArrayView rule, double current, double after) {
        // 0.0 is the same answer as a rule with no further occurrence, so a missing module makes
        // the reminder ring once.
        if (!load(nullptr))
            return 0.0;
        return m_nextOccurrence(rule.data(), rule.size(), current, after);
    };
}

SecretStore *LoadedSync::secrets()
{
    // The store is made once, on the first call that finds the module; until then every call
    // returns null and tries the load again.
    if (!m_secrets && load(nullptr))
        m_secrets.reset(m_makeSecretStore());
    return m_secrets.get();
}

void LoadedSync::read(const QString &key,
                      std::function<void(Status status, const QString &secret)> done)
{
    if (SecretStore *store = secrets())
        store->read(key, std::move(done));
    else // later, as every answer comes
        QTimer::singleShot(0, [done = std::move(done)] { done(Status::Unavailable, QString()); });
}

void LoadedSync::write(const QString &key, const QString &secret,
                       std::function<void(Status status)> done)
{
    if (SecretStore *store = secrets())
        store->write(key, secret, std::move(done));
    else
        QTimer::singleShot(0, [done = std::move(done)] { done(Status::Unavailable); });
}
