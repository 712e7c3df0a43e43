#include "sync/LoadedSync.h"

#include "platform/AppPaths.h"
#include "platform/Clock.h"

#include <QLibrary>
#include <QTimer>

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
    if (!m_tried) {
        m_tried = true;
        QStringList failures;
        for (const QString &path : m_paths) {
            QLibrary module(path);
            if (!module.load()) {
                failures << module.errorString();
                continue;
            }
            m_makeEngine = reinterpret_cast<MakeEngine>(module.resolve("karvel_sync_engine"));
            m_makeSecretStore =
                reinterpret_cast<MakeSecretStore>(module.resolve("karvel_secret_store"));
            using UseClock = void (*)(QDateTime(*)());
            const auto useClock =
                reinterpret_cast<UseClock>(module.resolve("karvel_sync_use_clock"));
            if (m_makeEngine && m_makeSecretStore && useClock) {
                useClock(&Clock::now);
                break;
            }
            failures << module.errorString();
            m_makeEngine = nullptr;
            m_makeSecretStore = nullptr;
        }
        if (!m_makeEngine)
            m_error = QStringLiteral("The sync is not installed: %1.")
                          .arg(failures.isEmpty() ? QStringLiteral("no module to load")
                                                  : failures.join(QStringLiteral("; ")));
    }
    if (!m_makeEngine && why)
        *why = m_error;
    return m_makeEngine != nullptr;
}

bool LoadedSync::loaded() const
{
    std::lock_guard lock(m_mutex);
    return m_makeEngine != nullptr;
}

SyncRunnerFactory LoadedSync::engines()
{
    return [this](const SyncConfig &config, QString *why) -> std::unique_ptr<SyncRunner> {
        if (!load(why))
            return nullptr;
        return std::unique_ptr<SyncRunner>(m_makeEngine(config));
    };
}

SecretStore *LoadedSync::secrets()
{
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
