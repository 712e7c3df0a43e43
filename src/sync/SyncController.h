#pragma once

#include "sync/SyncRunner.h"
#include "sync/SyncSettings.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QThread;
class SecretStore;
class SyncHost;
class SyncWorker;

// Runs the sync for the window that owns the tasks: when (at start, every interval, a few
// seconds after a local change, on "Sync now"), on which thread (its own worker thread with
// its own network access; the UI thread only hands over a copy of the tasks and applies the
// changes that come back), with which password (from the desktop's secret store, else kept
// for this session only), and what the status line says. With sync off it creates nothing:
// no thread, no network, no file.
class SyncController : public QObject {
    Q_OBJECT
public:
    struct Paths {
        QString settings; // karvel.ini
        QString state;    // sync-state, beside the task file (and sync-state.times)
    };

    // `engines` makes the engine at the first sync (and again when the settings change).
    SyncController(SyncHost &host, SecretStore &secrets, Paths paths, SyncRunnerFactory engines,
                   QObject *parent = nullptr);
    ~SyncController() override;

    // Reads the settings; with a server set, gets the password and syncs. Called once the
    // window is shown.
    void start();

    SyncSettings settings() const { return m_settings; }
    // The password in memory (shown on the Sync page); empty until read or entered.
    QString password() const { return m_password; }
    // False once the secret store turned out to be missing: the password lives for this
    // session only.
    bool secretStoreAvailable() const { return m_secretsAvailable; }

    // Takes the Sync page's values: writes the settings file (only keys that changed; throws
    // Failure when it cannot), keeps the password in the secret store, and syncs soon when
    // anything changed. An empty server turns sync off.
    void configure(const SyncSettings &settings, const QString &password);
    // Syncs now, also after a refused password or while backing off.
    void syncNow();
    // Stops the sync under way; what it finished is kept.
    void cancel();
    // The user's choice among several task lists.
    void chooseCollection(const QString &url);

    bool running() const { return m_running; }
    QString statusText() const { return m_status; }
    int progressDone() const { return m_progressDone; }
    int progressTotal() const { return m_progressTotal; }
    QList<SyncCollection> choices() const { return m_choices; }
    QString chosenCollection() const { return m_choice; }
    // Whether a worker thread exists (it is made at the first sync).
    bool hasThread() const { return m_thread != nullptr; }

    // Tests: network limits and timings.
    DavLimits limits;
    int coalesceMs = 3000;       // a local change waits this long for more
    int firstBackoffMs = 30'000; // after the first failure; doubles up to maxBackoffMs
    int maxBackoffMs = 30 * 60'000;

Q_SIGNALS:
    // The status, the progress, running or the choices changed.
    void changed();
    // A sync ended (tests).
    void finished(int outcome);

private:
    friend class SyncWorker;
    void taskChanged(qint32 sid);
    void readPassword();
    void schedule(int ms);
    void startCycle();
    void applyOnUi(const QList<LocalChange> &changes, quint64 cycle,
                   std::function<void(ApplyResult)> answer);
    void progress(quint64 cycle, int done, int total);
    void cycleFinished(quint64 cycle, const SyncResult &result);
    void stopThread();
    void setStatus(const QString &text);
    QString secretKey() const;
    // Beside the sync state: the times of local changes a quit left unsynced.
    QString timesPath() const;
    void readChangeTimes();
    QString lastSyncText() const;

    SyncHost &m_host;
    SecretStore &m_secrets;
    Paths m_paths;
    const SyncRunnerFactory m_engines; // called on the worker thread
    SyncSettings m_settings;
    QString m_password;
    QString m_choice;
    QList<SyncCollection> m_choices;
    bool m_started = false;
    bool m_secretsAvailable = true;
    bool m_needPassword = false;
    bool m_authFailed = false;
    bool m_running = false;
    bool m_again = false;
    bool m_applying = false;
    bool m_userAsked = false; // the next sync follows the user's "Sync now"
    int m_failures = 0;
    int m_progressDone = 0;
    int m_progressTotal = 0;
    quint64 m_cycle = 0;
    double m_lastSuccess = 0; // day number
    QString m_status;
    QHash<qint32, qint64> m_changedAt;
    QTimer m_next;
    QThread *m_thread = nullptr;
    SyncWorker *m_worker = nullptr;
};
