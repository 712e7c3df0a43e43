/*
 * Runs sync cycles on a lazily made worker thread and feeds their local changes back to the UI
 * thread. The single-shot timer m_next fires startCycle, which snapshots the host's tasks and the
 * pending change times and queues SyncWorker::run. The worker builds or reuses an engine, runs it,
 * and posts progress and the result back. Local changes go through applyOnUi in chunks while the
 * worker waits in a nested event loop. Every cross-thread message carries the cycle number, so
 * messages from a cycle that is no longer current are dropped; unsent change times survive a quit
 * through a side file.
 */
#include "sync/SyncController.h"

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/SecretStore.h"
#include "store/DateTimeNumber.h"
#include "sync/SyncApply.h"
#include "sync/SyncHost.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>

namespace {

// Changes applied per turn of the UI's event loop: a first sync of thousands of tasks keeps
// the window answering.
constexpr qsizetype ApplyChunk = 500;
// Delay before asking again whether the user is still editing, while a chunk of changes waits to
// be applied.
constexpr int EditingRecheckMs = 250;

// Any difference makes run() throw the old engine away and build a new one, so an engine is
// rebuilt only when something it was made from changes.
bool sameConfig(const SyncConfig &a, const SyncConfig &b)
{
    return a.server == b.server && a.user == b.user && a.password == b.password &&
           a.statePath == b.statePath && a.collection == b.collection &&
           a.useSyncCollection == b.useSyncCollection && a.limits.maxBytes == b.limits.maxBytes &&
           a.limits.idleTimeoutMs == b.limits.idleTimeoutMs &&
           a.limits.totalTimeoutMs == b.limits.totalTimeoutMs;
}

QString inWords(int ms)
{
    // Both steps round up, so a delay is never shown shorter than it is: 1500 ms gives 2 seconds,
    // and 61000 ms gives 61 seconds and then 2 minutes.
    const int seconds = (ms + 999) / 1000;
    if (seconds < 60)
        return seconds == 1 ? QCoreApplication::translate("Sync", "1 second")
                            : QCoreApplication::translate("Sync", "%1 seconds").arg(seconds);
    const int minutes = (seconds + 59) / 60;
    return minutes == 1 ? QCoreApplication::translate("Sync", "1 minute")
                        : QCoreApplication::translate("Sync", "%1 minutes").arg(minutes);
}

} // namespace

// Lives on the sync thread and runs the engine there. The controller outlives it: its
// destructor stops the thread before anything else goes.
class SyncWorker : public QObject {
public:
    // Only the pointer is kept; the controller stops this thread in its destructor, so the pointer
    // outlives every call made here.
    explicit SyncWorker(SyncController *controller) : m_controller(controller) {}

    // Runs on the worker thread. It ends by posting exactly one cycleFinished for this cycle, also
    // when no engine could be made.
    void run(quint64 cycle, const SyncConfig &config, const QList<TaskRecord> &tasks,
             const QHash<qint32, qint64> &changedAt, bool userAsked)
    {
        SyncRunner *engine = nullptr;
        QString why;
        bool remake = false;
        // The replaced engine is moved out under the lock and destroyed just after, outside it, so
        // a concurrent cancel() never waits on its teardown.
        std::unique_ptr<SyncRunner> old;
        {
            QMutexLocker lock(&m_mutex);
            // No engine exists on the first run and after a cancelled one; otherwise it is kept
            // while the config is unchanged.
            remake = !m_engine || !sameConfig(m_config, config);
            if (remake)
                old = std::move(m_engine);
        }
        old.reset();
        // Outside the lock: the first engine loads the module, and a cancel from the UI
        // thread must not wait for that.
        std::unique_ptr<SyncRunner> made = remake ? m_controller->m_engines(config, &why) : nullptr;
        {
            QMutexLocker lock(&m_mutex);
            if (remake) {
                m_engine = std::move(made);
                m_config = config;
            }
            // Only this thread replaces or resets m_engine, so the raw pointer stays valid for the
            // rest of run once the lock is released.
            engine = m_engine.get();
        }
        // The factory failed: only its reason is reported, and the next cycle tries to make an
        // engine again.
        if (!engine) {
            SyncResult result;
            result.message = why;
            QMetaObject::invokeMethod(
                m_controller,
                [c = m_controller, cycle, result] { c->cycleFinished(cycle, result); },
                Qt::QueuedConnection);
            return;
        }
        // A cancel that arrived while the engine was being made found no engine to stop; the cycle
        // number catches it here.
        if (cycle <= m_cancelledCycle)
            engine->cancel();
        // Progress goes to the UI thread tagged with the cycle, so reports from an earlier cycle
        // are ignored there.
        engine->onProgress = [this, cycle](int done, int total) {
            QMetaObject::invokeMethod(
                m_controller,
                [c = m_controller, cycle, done, total] { c->progress(cycle, done, total); },
                Qt::QueuedConnection);
        };
        engine->userAsked = userAsked;
        const SyncResult result =
            engine->run(tasks, changedAt, [this, cycle](const QList<LocalChange> &changes) {
                return applyOnUi(cycle, changes);
            });
        if (result.outcome == SyncResult::Cancelled) {
            // A cancelled engine stays cancelled: the next sync makes a new one.
            QMutexLocker lock(&m_mutex);
            // Reset under the lock, since cancel() on the UI thread reads m_engine under the same
            // lock.
            m_engine.reset();
        }
        QMetaObject::invokeMethod(
            m_controller, [c = m_controller, cycle, result] { c->cycleFinished(cycle, result); },
            Qt::QueuedConnection);
    }

    // From the UI thread.
    void cancel(quint64 cycle)
    {
        // Stored before taking the lock, so a run that is still making its engine sees the cancel
        // at its cycle check.
        m_cancelledCycle = cycle;
        {
            QMutexLocker lock(&m_mutex);
            if (m_engine)
                m_engine->cancel();
        }
        // m_wait belongs to the worker thread, so the quit is queued there; if no wait is under
        // way the call does nothing.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_wait)
                    m_wait->quit();
            },
            Qt::QueuedConnection);
    }

private:
    // Hands the changes to the UI thread and waits for its answer; a cancel ends the wait.
    ApplyResult applyOnUi(quint64 cycle, const QList<LocalChange> &changes)
    {
        // Clears the last cycle's answer, so a cancelled wait returns an empty ApplyResult rather
        // than a stale one.
        m_answer.reset();
        QEventLoop wait;
        m_wait = &wait;
        // The UI thread applies the changes and answers by posting back to this object, which
        // lands in the nested loop below.
        QMetaObject::invokeMethod(
            m_controller,
            [this, c = m_controller, cycle, changes] {
                c->applyOnUi(changes, cycle, [this](ApplyResult result) {
                    QMetaObject::invokeMethod(
                        this,
                        [this, result] {
                            m_answer = result;
                            if (m_wait)
                                m_wait->quit();
                        },
                        Qt::QueuedConnection);
                });
            },
            Qt::QueuedConnection);
        // A cycle cancelled already does not wait at all; the UI side may still apply the changes,
        // but its answer is no longer read.
        if (cycle > m_cancelledCycle)
            wait.exec();
        m_wait = nullptr;
        return m_answer.value_or(ApplyResult());
    }

    SyncController *m_controller;
    QMutex m_mutex;
    std::unique_ptr<SyncRunner> m_engine;
    SyncConfig m_config;
    // Written on the UI thread and read on the worker thread, hence atomic; cycles only grow, so
    // "<=" covers earlier cycles too.
    std::atomic<quint64> m_cancelledCycle{0};
    // Touched only on the worker thread: set for the length of a wait and null otherwise.
    QEventLoop *m_wait = nullptr;
    std::optional<ApplyResult> m_answer;
};

SyncController::SyncController(SyncHost &host, SecretStore &secrets, Paths paths,
                               SyncRunnerFactory engines, QObject *parent)
    : QObject(parent), m_host(host), m_secrets(secrets), m_paths(std::move(paths)),
      m_engines(std::move(engines))
{
    // Single-shot: each cycle or schedule() arms it again.
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, &SyncController::startCycle);
    // The host may call the handler after the controller is gone; the QPointer turns those calls
    // into nothing.
    QPointer<SyncController> self(this);
    m_host.setTaskChangedHandler([self](qint32 sid) {
        if (self)
            self->taskChanged(sid);
    });
}

SyncController::~SyncController()
{
    // First, so that no worker callback reaches a controller whose members are being destroyed.
    stopThread();
    // Changes not yet handed to a sync keep their times for the next start: "the newer change
    // wins" must not turn on a quick quit.
    if (!m_changedAt.isEmpty() && !m_paths.state.isEmpty()) {
        QByteArray text;
        // One line per task, "sid milliseconds", for example "12 5000".
        for (auto it = m_changedAt.cbegin(); it != m_changedAt.cend(); ++it)
            text += QByteArray::number(it.key()) + ' ' + QByteArray::number(*it) + '\n';
        AtomicFile::tryWrite(timesPath(), text, AtomicFile::MissingFolder::CreatePrivate);
    }
}

QString SyncController::timesPath() const
{
    return m_paths.state + QStringLiteral(".times");
}

// Empty lines and lines without exactly two numbers are skipped; where memory already has a later
// time for a task, that time stays.
void SyncController::readChangeTimes()
{
    QFile file(timesPath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        bool sidOk = false;
        bool timeOk = false;
        const qint32 sid = parts.value(0).toInt(&sidOk);
        const qint64 at = parts.value(1).toLongLong(&timeOk);
        if (parts.size() == 2 && sidOk && timeOk && at > m_changedAt.value(sid))
            m_changedAt.insert(sid, at);
    }
    file.close();
    // Handed to the first sync, which keeps them in its state.
    file.remove();
}

void SyncController::start()
{
    m_started = true;
    m_settings = SyncSettings::read(m_paths.settings);
    if (!m_settings.enabled()) {
        setStatus(QCoreApplication::translate("Sync", "Sync is off."));
        return;
    }
    // Only with sync on: otherwise the times file is left for a later start.
    readChangeTimes();
    readPassword();
}

QString SyncController::secretKey() const
{
    // The same key is used to read and write, and readPassword's callback compares it to spot an
    // account changed meanwhile.
    return m_settings.user + QLatin1Char('@') + m_settings.server;
}

void SyncController::readPassword()
{
    // Without a user name no password is asked for, and the first sync starts at once.
    if (m_settings.user.isEmpty()) {
        m_needPassword = false;
        schedule(0);
        return;
    }
    setStatus(QCoreApplication::translate("Sync", "Reading the password…"));
    QPointer<SyncController> self(this);
    const QString key = secretKey();
    m_secrets.read(key, [self, key](SecretStore::Status status, const QString &secret) {
        // The store answers later: an answer for another account, or one that arrives after sync
        // was turned off, is dropped.
        if (!self || key != self->secretKey() || !self->m_settings.enabled())
            return;
        if (status == SecretStore::Status::Ok) {
            self->m_password = secret;
            self->m_needPassword = false;
            self->schedule(0);
            return;
        }
        // A missing store is remembered; the password then lives only in memory for this session.
        if (status == SecretStore::Status::Unavailable)
            self->m_secretsAvailable = false;
        if (!self->m_password.isEmpty()) { // entered on the page meanwhile
            self->schedule(0);
            return;
        }
        self->m_needPassword = true;
        self->setStatus(
            QCoreApplication::translate("Sync", "Enter the password on the Sync page."));
    });
}

void SyncController::configure(const SyncSettings &settings, const QString &password)
{
    SyncSettings next = settings;
    next.server = next.server.trimmed();
    // Out-of-range intervals are pulled into the allowed range before being written and compared.
    next.interval = std::clamp(next.interval, SyncSettings::MinInterval, SyncSettings::MaxInterval);
    next.write(m_paths.settings);
    // Compared against the old settings before they are replaced.
    const bool accountChanged = next.server != m_settings.server || next.user != m_settings.user;
    const bool passwordChanged = password != m_password;
    const bool intervalChanged = next.interval != m_settings.interval;
    m_settings = next;
    // Nothing that affects syncing changed, and sync is already running: only the file was
    // written.
    if (!accountChanged && !passwordChanged && !intervalChanged && m_started)
        return;
    m_started = true;
    // A different account makes the chosen task list, the offered choices and the last success
    // time meaningless.
    if (accountChanged) {
        m_choice.clear();
        m_choices.clear();
        m_lastSuccess = 0;
    }
    m_password = password;
    m_authFailed = false;
    m_failures = 0;
    m_needPassword = false;
    if (!m_settings.enabled()) {
        stopThread();
        m_next.stop();
        setStatus(QCoreApplication::translate("Sync", "Sync is off."));
        return;
    }
    // The store is written only when something it holds changed, and only when a user name exists.
    if ((passwordChanged || accountChanged) && !m_settings.user.isEmpty()) {
        QPointer<SyncController> self(this);
        m_secrets.write(secretKey(), password, [self](SecretStore::Status status) {
            if (self && status == SecretStore::Status::Unavailable) {
                self->m_secretsAvailable = false;
                Q_EMIT self->changed();
            }
        });
    }
    // A running cycle is not disturbed; a new one follows soon after it ends. A change of interval
    // alone waits a whole interval.
    if (m_running)
        m_again = true;
    else
        schedule(accountChanged || passwordChanged ? 0 : m_settings.interval * 60'000);
}

void SyncController::syncNow()
{
    if (!m_settings.enabled())
        return;
    // Clears the refused-password and back-off states, which otherwise keep taskChanged from
    // scheduling.
    m_authFailed = false;
    m_failures = 0;
    // The user's press: it confirms removals the last sync held back (a timed sync never does).
    m_userAsked = true;
    if (m_running) {
        m_again = true;
        return;
    }
    schedule(0);
}

void SyncController::cancel()
{
    if (!m_running || !m_worker)
        return;
    // Tagged with the current cycle, so the worker treats this cycle and any earlier one as
    // cancelled.
    m_worker->cancel(m_cycle);
}

void SyncController::chooseCollection(const QString &url)
{
    m_choice = url;
    // Emptied so that startCycle no longer waits for a choice.
    m_choices.clear();
    syncNow();
}

void SyncController::taskChanged(qint32 sid)
{
    // While the sync writes tasks itself, the host reports them too; those are not the user's
    // changes.
    if (m_applying || !m_settings.enabled())
        return;
    // A later change to the same task overwrites the earlier time.
    m_changedAt.insert(sid, Clock::now().toMSecsSinceEpoch());
    if (m_running) {
        m_again = true;
        return;
    }
    // While backing off, after a refused password or before a choice, the change waits.
    if (m_failures == 0 && !m_authFailed && !m_needPassword && m_choices.isEmpty())
        schedule(coalesceMs);
}

void SyncController::schedule(int ms)
{
    // The timer is only ever brought forward: with 60000 ms left, schedule(3000) fires in 3 s,
    // while schedule(300000) keeps the 60000.
    if (!m_next.isActive() || m_next.remainingTime() > ms)
        m_next.start(ms);
}

void SyncController::startCycle()
{
    // Waits for a password or a choice of task list.
    if (!m_settings.enabled() || m_needPassword || !m_choices.isEmpty())
        return;
    if (m_running) {
        m_again = true;
        return;
    }
    // The thread is made at the first sync only, so with sync off none exists.
    if (!m_thread) {
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("karvel-sync"));
        m_worker = new SyncWorker(this);
        m_worker->moveToThread(m_thread);
        // The worker is deleted on its own thread once the thread's loop ends.
        connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
        m_thread->start(QThread::LowPriority);
    }
    m_running = true;
    m_again = false;
    m_progressDone = m_progressTotal = 0;
    // A new cycle number makes every message still queued from the previous cycle stale.
    ++m_cycle;
    m_next.stop();

    SyncConfig config;
    config.server = m_settings.server;
    config.user = m_settings.user;
    config.password = m_password;
    config.statePath = m_paths.state;
    config.collection = m_choice;
    config.limits = limits;
    const QList<TaskRecord> tasks = m_host.syncTasks();
    // Hands the change times over and empties the map; changes made during this cycle collect for
    // the next one.
    const QHash<qint32, qint64> changedAt = std::exchange(m_changedAt, {});
    const bool userAsked = std::exchange(m_userAsked, false);
    SyncWorker *worker = m_worker;
    const quint64 cycle = m_cycle;
    QMetaObject::invokeMethod(
        m_worker,
        [worker, cycle, config, tasks, changedAt, userAsked] {
            worker->run(cycle, config, tasks, changedAt, userAsked);
        },
        Qt::QueuedConnection);
    setStatus(QStringLiteral("Syncing…"));
}

// Runs on the UI thread. Steps are chained through timers, so the window keeps answering between
// chunks.
void SyncController::applyOnUi(const QList<LocalChange> &changes, quint64 cycle,
                               std::function<void(ApplyResult)> answer)
{
    struct Job {
        QList<LocalChange> changes;
        qsizetype next = 0;
        ApplyResult result;
        std::function<void(ApplyResult)> answer;
    };
    auto job = std::make_shared<Job>();
    job->changes = changes;
    job->answer = std::move(answer);
    // The step holds itself through a shared pointer, so the timers it posts can call it again.
    auto step = std::make_shared<std::function<void()>>();
    QPointer<SyncController> self(this);
    *step = [self, job, step, cycle] {
        // A stale or stopped cycle drops the job without answering.
        if (!self || cycle != self->m_cycle || !self->m_running)
            return;
        if (self->m_host.userIsEditing()) {
            // Checked again a little later; nothing else waits on it but the sync itself.
            QTimer::singleShot(EditingRecheckMs, self, [step] { (*step)(); });
            return;
        }
        // Up to ApplyChunk changes per turn: 1200 changes go as 500, 500 and 200. With no changes,
        // one call on an empty chunk answers at once with the current tasks.
        const QList<LocalChange> chunk = job->changes.mid(job->next, ApplyChunk);
        job->next += chunk.size();
        self->m_applying = true;
        const ApplyResult part = ApplyLocalChanges(self->m_host, chunk);
        self->m_applying = false;
        job->result.added.insert(part.added);
        // Replaced, not merged: after the last chunk it holds the tasks with every change applied.
        job->result.tasks = part.tasks;
        if (job->next < job->changes.size()) {
            // A zero timer gives the event loop a turn before the next chunk.
            QTimer::singleShot(0, self, [step] { (*step)(); });
            return;
        }
        job->answer(job->result);
        *step = nullptr; // ends the cycle of shared pointers
    };
    (*step)();
}

void SyncController::progress(quint64 cycle, int done, int total)
{
    if (cycle != m_cycle || !m_running)
        return;
    m_progressDone = done;
    m_progressTotal = total;
    setStatus(
        QCoreApplication::translate("Sync", "Sending %1 of %2 changes…").arg(done).arg(total));
}

QString SyncController::lastSyncText() const
{
    // m_lastSuccess is 0 until a sync has succeeded, and then no text is shown.
    return m_lastSuccess > 0 ? QCoreApplication::translate("Sync", "Last sync: %1.")
                                   .arg(DateTimeText(m_lastSuccess))
                             : QString();
}

void SyncController::cycleFinished(quint64 cycle, const SyncResult &result)
{
    // A result from an abandoned cycle changes nothing.
    if (cycle != m_cycle)
        return;
    m_running = false;
    m_progressDone = m_progressTotal = 0;
    const auto join = [](const QString &a, const QString &b) {
        return a.isEmpty() ? b : b.isEmpty() ? a : a + QLatin1Char(' ') + b;
    };
    switch (result.outcome) {
    case SyncResult::Done:
        m_failures = 0;
        m_lastSuccess = Now();
        setStatus(join(lastSyncText(), result.message));
        // Changes made during the sync go out shortly, rather than after a whole interval.
        schedule(m_again ? coalesceMs : m_settings.interval * 60'000);
        break;
    case SyncResult::NeedsChoice:
        // Nothing is scheduled: startCycle refuses until chooseCollection clears the choices.
        m_choices = result.choices;
        setStatus(result.message);
        break;
    case SyncResult::AuthFailed:
        // No retry on its own: the same password would be refused again.
        m_authFailed = true;
        setStatus(join(result.message,
                       QCoreApplication::translate(
                           "Sync", "Check the user name and password, then press Sync now.")));
        break;
    case SyncResult::Failed: {
        ++m_failures;
        const int delay = int(
            std::min<qint64>(qint64(firstBackoffMs) << std::min(m_failures - 1, 16), maxBackoffMs));
        setStatus(join(join(lastSyncText(), result.message),
                       QCoreApplication::translate("Sync", "Next try in %1.").arg(inWords(delay))));
        schedule(delay);
        break;
    }
    case SyncResult::Cancelled:
        setStatus(join(lastSyncText(), QCoreApplication::translate("Sync", "Sync cancelled.")));
        schedule(m_settings.interval * 60'000);
        break;
    }
    Q_EMIT finished(int(result.outcome));
}

void SyncController::stopThread()
{
    if (!m_thread)
        return;
    // Cancel first, so a run blocked in the engine or in its nested wait returns and the thread
    // can end.
    m_worker->cancel(m_cycle);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    // The worker is not deleted here; its own thread deleted it when it finished.
    m_worker = nullptr; // deleted on its own thread when that finished
    m_running = false;
}

void SyncController::setStatus(const QString &text)
{
    // Every status change emits changed, which the page uses to refresh.
    m_status = text;
    Q_EMIT changed();
}
