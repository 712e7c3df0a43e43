#include "sync/SyncEngine.h"

#include "platform/Clock.h"
#include "store/DateTimeNumber.h"
#include "sync/DavXml.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMultiHash>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace {

const QByteArray IcsType = "text/calendar; charset=utf-8";
constexpr int MultigetBatch = 200;
constexpr int MaxRounds = 3;
// A write the server failed on waits this long before its next try, doubling up to the most.
constexpr qint64 FirstBackoffMs = 30'000;
constexpr qint64 MaxBackoffMs = 30 * 60'000;
// Server errors in a row that end the sync's writes.
constexpr int MaxServerErrors = 3;
// Pages of one listing a server that cuts its answers short may send.
constexpr int MaxPages = 100;
// One sync removes at most this share of the synced tasks here (and more than MinHeld) before
// the user confirms.
constexpr int MinHeld = 3;
constexpr qint64 CheckpointMs = 10'000;
const QByteArray ConflictSuffix = " (conflict)";
// Written as the ETag of a resource the server did not tell us the ETag of: any condition on
// it fails, which fetches the resource and merges again.
const QByteArray UnknownEtag = "\"karvel-unknown\"";

qint64 nowMs()
{
    return Clock::now().toMSecsSinceEpoch();
}

QByteArray newUid()
{
    return QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
}

// A SID the file held before a restart can be given to a new task after it: the create time
// tells them apart.
bool sameTask(const TaskRecord &record, const SyncEntry &entry)
{
    return entry.localCreateTime == 0 ||
           std::fabs(record.CreateTime - entry.localCreateTime) < 1.5 / 86400.0;
}

// Tells a task that is already on the server (uploaded, or applied here, by a sync that was
// cut off before it could record so) from a new one.
QByteArray matchKey(const SyncFields &fields, qint64 created)
{
    return fields.title + '\0' + fields.content + '\0' + QByteArray::number(created);
}

QString withSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QUrl withPath(QUrl url, const QString &decodedPath)
{
    url.setPath(decodedPath, QUrl::DecodedMode);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

// An href of an answer (a decoded path, or a whole address) against the address it came from.
QUrl resolveHref(const QUrl &base, const QString &href)
{
    if (href.startsWith(QLatin1Char('/')))
        return withPath(base, href);
    QUrl url(href, QUrl::TolerantMode);
    return url.isRelative() ? base.resolved(url) : url;
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// Whether an entry was changed; shared texts compare without reading them.
bool sameEntry(const SyncEntry &a, const SyncEntry &b)
{
    return a.sid == b.sid && a.localCreateTime == b.localCreateTime && a.etag == b.etag &&
           a.href == b.href && a.created == b.created && a.localModified == b.localModified &&
           a.base == b.base && sameBytes(a.ical, b.ical) && a.uid == b.uid;
}

// The server does not take a sync token: it no longer knows it (403, 409, 410, 412, 400 and
// 404 are all seen), or has no room to answer from it (507). A full listing follows.
bool refusesToken(const DavResponse &response)
{
    if (response.outcome != DavResponse::Answered)
        return false;
    const int s = response.status;
    return (s >= 400 && s < 500 && s != 401 && s != 407 && s != 408 && s != 429) || s == 507;
}

DavRequest davRequest(const QByteArray &method, const QUrl &url, const QByteArray &body,
                      const QByteArray &depth = {})
{
    DavRequest request;
    request.method = method;
    request.url = url;
    request.body = body;
    request.depth = depth;
    return request;
}

} // namespace

SyncEngine::SyncEngine(Config config) : m_config(std::move(config))
{
    m_server = QUrl::fromUserInput(m_config.server.trimmed());
    m_client =
        std::make_unique<DavClient>(m_server, m_config.user, m_config.password, m_config.limits);
}

SyncEngine::~SyncEngine() = default;

std::unique_ptr<SyncRunner> MakeSyncEngine(const SyncConfig &config, QString *)
{
    return std::make_unique<SyncEngine>(config);
}

void SyncEngine::cancel()
{
    m_cancelled = true;
    m_client->cancel();
}

int SyncEngine::requestCount() const
{
    return m_client->requestCount();
}

DavResponse SyncEngine::send(DavRequest request)
{
    return m_client->send(request);
}

SyncEngine::Step SyncEngine::fail(const QString &message)
{
    m_error = message;
    // A cancel stops the reading of an answer: that is no fault of the answer.
    return m_cancelled ? Step::Cancelled : Step::Failed;
}

SyncEngine::Step SyncEngine::fail(const DavResponse &response)
{
    m_error = response.failureText();
    if (response.outcome == DavResponse::Cancelled || m_cancelled)
        return Step::Cancelled;
    if (response.outcome == DavResponse::Answered && response.status == 401)
        return Step::AuthFailed;
    return Step::Failed;
}

QString SyncEngine::collectionPath() const
{
    return withSlash(QUrl(m_state.collection).path(QUrl::FullyDecoded));
}

QUrl SyncEngine::urlOf(const QString &path) const
{
    return withPath(QUrl(m_state.collection), path);
}

QString SyncEngine::memberPath(const QString &href) const
{
    const QUrl collection(m_state.collection);
    const QUrl url = resolveHref(collection, href).adjusted(QUrl::NormalizePathSegments);
    if (!DavClient::sameOrigin(url, collection))
        return {};
    const QString path = url.path(QUrl::FullyDecoded);
    const QString prefix = collectionPath();
    // Only the collection's own members: nothing above it, nothing deeper, not itself.
    if (!path.startsWith(prefix) || path.size() == prefix.size() ||
        path.indexOf(QLatin1Char('/'), prefix.size()) >= 0)
        return {};
    return path;
}

void SyncEngine::touch(const QByteArray &uid)
{
    m_state.touch(uid);
    m_dirty = true;
}

void SyncEngine::saveState()
{
    if (!m_dirty)
        return;
    const QString failure = m_state.save(m_config.statePath);
    if (!failure.isEmpty()) {
        if (m_error.isEmpty())
            m_error = failure;
        return;
    }
    m_dirty = false;
}

const SyncFields &SyncEngine::fieldsOf(const TaskRecord &record)
{
    // Worked out once per version of a task: most tasks are the same from one sync to the
    // next, and the conversions through the time zone are not free.
    auto it = m_fields.find(record.SID);
    if (it == m_fields.end() || !(it->first == record))
        it = m_fields.insert(record.SID, {record, FieldsOf(record)});
    return it->second;
}

void SyncEngine::rebase()
{
    // What the entries knew of the old task list's resources no longer holds; the tasks
    // themselves are the same: the next listing finds them again by UID, and an entry whose
    // task it does not hold lets it go, to be matched by value or uploaded anew.
    m_state.syncToken.clear();
    m_state.ignored.clear();
    m_state.unreadable.clear();
    m_state.written.clear();
    m_state.held.clear();
    for (SyncEntry &e : m_state.entries)
        e.etag.clear();
    m_state.touchAll();
    m_dirty = true;
    m_clean = false;
}

SyncEngine::Result SyncEngine::run(const QList<TaskRecord> &tasks,
                                   const QHash<qint32, qint64> &changedAt,
                                   const ApplyFunction &apply)
{
    Result result;
    m_error.clear();
    m_notes.clear();
    m_deferred = false;
    m_choices.clear();
    m_userAsked = std::exchange(userAsked, false);
    QString why;
    if (!DavClient::allowedUrl(m_server, &why)) {
        result.message = why;
        return result;
    }
    if (!m_stateLoaded) {
        if (m_state.load(m_config.statePath) == SyncState::Load::Unreadable)
            m_stateNote = QCoreApplication::translate(
                "Sync", "The sync state could not be read and was started afresh.");
        m_stateLoaded = true;
    }
    if (m_state.server != m_config.server || m_state.user != m_config.user) {
        m_state.collection.clear();
        rebase();
        m_state.server = m_config.server;
        m_state.user = m_config.user;
        m_collectionChecked = false;
    }
    if (!m_config.collection.isEmpty() && withSlash(m_config.collection) != m_state.collection) {
        const QUrl chosen(withSlash(m_config.collection));
        if (DavClient::sameOrigin(chosen, m_server)) {
            rebase();
            m_state.collection = chosen.toString();
            m_collectionChecked = false;
        }
    }
    if (!changedAt.isEmpty()) {
        bool later = false;
        for (SyncEntry &e : m_state.entries) {
            const auto it = changedAt.constFind(e.sid);
            if (it != changedAt.constEnd() && *it > e.localModified) {
                e.localModified = *it;
                touch(e.uid);
                later = true;
            }
        }
        // On disk at once: a sync that fails or is cut off must not lose them.
        if (later)
            saveState();
    }
    m_changedAt = changedAt;

    const auto finish = [&](Step step) {
        switch (step) {
        case Step::Ok:
            result.outcome = Result::Done;
            break;
        case Step::Failed:
            result.outcome = Result::Failed;
            break;
        case Step::AuthFailed:
            result.outcome = Result::AuthFailed;
            break;
        case Step::Cancelled:
            result.outcome = Result::Cancelled;
            m_error = QCoreApplication::translate("Sync", "Cancelled.");
            break;
        case Step::NeedsChoice:
            result.outcome = Result::NeedsChoice;
            result.choices = m_choices;
            m_error = QCoreApplication::translate(
                "Sync", "This server has several task lists: choose one.");
            break;
        }
        if (step == Step::Ok && !m_state.unreadable.isEmpty()) {
            const auto first = m_state.unreadable.constKeyValueBegin();
            const qsizetype n = m_state.unreadable.size();
            m_notes << (n == 1 ? QCoreApplication::translate(
                                     "Sync", "1 task on the server could not be read: %1: %2")
                                     .arg(first->first, first->second)
                               : QCoreApplication::translate(
                                     "Sync", "%1 tasks on the server could not be read, among "
                                             "them %2: %3")
                                     .arg(n)
                                     .arg(first->first, first->second));
        }
        QStringList parts;
        for (const QString &part : QStringList{m_error} + m_notes + QStringList{m_stateNote})
            if (!part.isEmpty() && !parts.contains(part))
                parts << part;
        result.message = parts.join(QLatin1Char(' '));
        if (step == Step::Ok || step == Step::Failed)
            m_stateNote.clear();
        return result;
    };

    Step step = ensureCollection();
    if (step != Step::Ok)
        return finish(step);
    Delta delta;
    step = fetchDelta(&delta);
    if (step == Step::Failed && !m_collectionChecked) {
        // The listing found no task list there: look at it again, once.
        m_error.clear();
        step = ensureCollection();
        if (step == Step::Ok) {
            delta = Delta();
            step = fetchDelta(&delta);
        }
    }
    if (step != Step::Ok)
        return finish(step);

    // Nothing changed on either side since a sync that left nothing to do: nothing to decide.
    if (m_clean && delta.changed.isEmpty() && delta.removed.isEmpty() && tasks == m_lastTasks) {
        if (delta.token != m_state.syncToken) {
            m_state.syncToken = delta.token;
            m_state.written.clear();
            m_dirty = true;
        }
        saveState();
        return finish(Step::Ok);
    }

    m_clean = false;
    QList<TaskRecord> current = tasks;
    bool leftOver = false;
    bool held = false;
    m_confirmable = std::exchange(m_state.held, {});
    if (!m_confirmable.isEmpty())
        m_dirty = true;
    for (int round = 0;; ++round) {
        Plan plan = reconcile(current, delta, &result);
        if (!plan.local.isEmpty()) {
            const ApplyResult applied = apply(plan.local);
            // Whether a cut-off apply reached the task file is unknown: record nothing; the
            // next sync finds the same changes, and the tasks that did land, by their values.
            if (m_cancelled)
                return finish(Step::Cancelled);
            afterApply(applied);
            current = applied.tasks;
        }
        if (plan.held)
            held = true;
        if (!held && delta.token != m_state.syncToken) {
            m_state.syncToken = delta.token;
            m_state.written.clear(); // a token from after them
            m_dirty = true;
        }
        saveState();
        QStringList conflicts;
        step = push(plan.writes, &conflicts, &result);
        saveState();
        if (step != Step::Ok)
            return finish(step);
        if (conflicts.isEmpty())
            break;
        if (round + 1 == MaxRounds) {
            leftOver = true;
            break;
        }
        // Changed on the server meanwhile: fetch those, decide again with the tasks as
        // they are now, write again.
        delta = Delta();
        delta.token = m_state.syncToken;
        step = fetchData(conflicts, &delta);
        if (step != Step::Ok)
            return finish(step);
        for (const QString &path : std::as_const(conflicts))
            if (!delta.changed.contains(path))
                delta.removed.insert(path);
        current = apply({}).tasks;
        if (m_cancelled)
            return finish(Step::Cancelled);
    }
    // Clean: the next sync may skip deciding when nothing changes meanwhile.
    m_clean =
        !leftOver && !held && !m_deferred && m_error.isEmpty() &&
        std::none_of(m_state.entries.cbegin(), m_state.entries.cend(), [](const SyncEntry &e) {
            return e.sid == 0 || e.etag.isEmpty() || e.etag == UnknownEtag;
        });
    m_lastTasks = current;
    return finish(Step::Ok);
}

SyncEngine::Step SyncEngine::ensureCollection()
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_state.collection.isEmpty()) {
            const Step step = findCollection();
            if (step != Step::Ok)
                return step;
        }
        if (m_collectionChecked)
            return Step::Ok;
        const DavResponse response = send(
            davRequest("PROPFIND", QUrl(m_state.collection), DavXml::propfindDiscovery(), "0"));
        if (response.outcome == DavResponse::Answered &&
            (response.status == 404 || response.status == 410) && attempt == 0) {
            // The address the user gave or chose is the task list: it stays, and so does
            // what is known of it (a 404 may pass). A task list found from the server's root
            // is looked for again; one found elsewhere takes over the known tasks by UID.
            const bool given = !m_config.collection.isEmpty() ||
                               (DavClient::sameOrigin(m_server, QUrl(m_state.collection)) &&
                                withSlash(m_server.path(QUrl::FullyDecoded)) == collectionPath());
            if (given)
                return fail(response);
            const Step step = findCollection();
            if (step != Step::Ok)
                return step;
            continue;
        }
        if (!response.ok())
            return fail(response);
        const DavXml::Multistatus ms = DavXml::parseMultistatus(response.body, &m_cancelled);
        if (!ms.ok || ms.resources.isEmpty())
            return fail(
                QCoreApplication::translate("Sync", "The server's answer could not be read."));
        const DavXml::Resource &self = ms.resources.first();
        if (!self.isCalendar)
            return fail(
                QCoreApplication::translate("Sync", "The chosen address is not a task list."));
        m_syncCollection = m_config.useSyncCollection && self.offersSyncCollection;
        m_collectionChecked = true;
        return Step::Ok;
    }
    return fail(QCoreApplication::translate("Sync", "No task list was found at this address."));
}

SyncEngine::Step SyncEngine::findCollection()
{
    const QString before = m_state.collection;
    m_state.collection.clear();
    m_collectionChecked = false;
    m_made = false;
    const Step step = discover();
    if (step != Step::Ok) {
        // Nothing found this time: what is known stays for the next try.
        m_state.collection = before;
        m_collectionChecked = false;
        return step;
    }
    if (m_state.collection != before || m_made)
        rebase();
    m_dirty = true;
    return Step::Ok;
}

SyncEngine::Step SyncEngine::discover()
{
    const auto propfind = [&](const QUrl &url, const QByteArray &depth, DavXml::Multistatus *ms,
                              QUrl *at) {
        const DavResponse response =
            send(davRequest("PROPFIND", url, DavXml::propfindDiscovery(), depth));
        *at = response.url;
        *ms = DavXml::Multistatus();
        if (!response.ok())
            return response;
        *ms = DavXml::parseMultistatus(response.body, &m_cancelled);
        return response;
    };
    // Not found or not allowed at one address is a reason to look at the next; anything
    // else ends the search.
    const auto hardFailure = [](const DavResponse &r) {
        return r.outcome != DavResponse::Answered || r.status == 401 || r.status >= 500;
    };
    const auto unreadable = [](const DavResponse &r, const DavXml::Multistatus &ms) {
        return r.ok() && !ms.ok;
    };
    const auto isTaskList = [](const DavXml::Resource &r) {
        return r.isCalendar &&
               (r.components.isEmpty() || r.components.contains(QLatin1String("VTODO")));
    };

    DavXml::Multistatus ms;
    QUrl at;
    DavResponse response = propfind(m_server, "0", &ms, &at);
    if (hardFailure(response))
        return fail(response);
    if (unreadable(response, ms))
        return fail(QCoreApplication::translate("Sync", "The server's answer could not be read."));
    DavXml::Resource self = ms.ok ? ms.resources.value(0) : DavXml::Resource();
    if (isTaskList(self)) {
        m_state.collection = withPath(at, withSlash(at.path(QUrl::FullyDecoded))).toString();
        // The same answer tells what the collection offers: no second look needed.
        m_syncCollection = m_config.useSyncCollection && self.offersSyncCollection;
        m_collectionChecked = true;
        return Step::Ok;
    }
    QString principal = self.principal;
    QStringList homes = self.calendarHomes;
    QUrl base = at;
    if (principal.isEmpty() && homes.isEmpty()) {
        response =
            propfind(withPath(m_server, QStringLiteral("/.well-known/caldav")), "0", &ms, &at);
        if (hardFailure(response))
            return fail(response);
        if (ms.ok && !ms.resources.isEmpty()) {
            principal = ms.resources.first().principal;
            homes = ms.resources.first().calendarHomes;
            base = at;
        }
    }
    if (homes.isEmpty() && !principal.isEmpty()) {
        response = propfind(resolveHref(base, principal), "0", &ms, &at);
        if (hardFailure(response))
            return fail(response);
        if (ms.ok && !ms.resources.isEmpty()) {
            homes = ms.resources.first().calendarHomes;
            base = at;
        }
    }
    QUrl home;
    if (!homes.isEmpty())
        home = resolveHref(base, homes.first());
    else if (self.isCollection)
        home = at;
    else
        return fail(QCoreApplication::translate("Sync", "No task list was found at this address."));
    home = withPath(home, withSlash(home.path(QUrl::FullyDecoded)));
    if (!DavClient::sameOrigin(home, m_server))
        return fail(QCoreApplication::translate(
            "Sync", "The task lists are on another server: enter its address."));

    response = propfind(home, "1", &ms, &at);
    if (!response.ok())
        return fail(response);
    if (!ms.ok)
        return fail(QCoreApplication::translate("Sync", "The server's answer could not be read."));
    const QString homePath = home.path(QUrl::FullyDecoded);
    for (const DavXml::Resource &r : std::as_const(ms.resources)) {
        const QUrl url = resolveHref(home, r.href);
        const QString path = withSlash(url.path(QUrl::FullyDecoded));
        if (path == homePath || !isTaskList(r) || !DavClient::sameOrigin(url, m_server))
            continue;
        QString name = r.displayName;
        if (name.isEmpty())
            name = path.section(QLatin1Char('/'), -2, -2);
        m_choices.append({withPath(url, path).toString(), name});
    }
    if (m_choices.size() == 1) {
        m_state.collection = m_choices.first().url;
        m_choices.clear();
        return Step::Ok;
    }
    if (!m_choices.isEmpty())
        return Step::NeedsChoice;

    // No task list yet: make one.
    for (const QString &name :
         {QStringLiteral("karvel/"),
          QStringLiteral("karvel-%1/").arg(QString::fromLatin1(newUid().left(8)))}) {
        const QUrl url = withPath(home, homePath + name);
        response =
            send(davRequest("MKCALENDAR", url, DavXml::mkcalendar(QStringLiteral("Karvel"))));
        if (response.ok()) {
            m_state.collection = url.toString();
            m_made = true;
            return Step::Ok;
        }
        if (hardFailure(response) || response.status != 405)
            return fail(response);
    }
    return fail(response);
}

SyncEngine::Step SyncEngine::fetchDelta(Delta *delta)
{
    QHash<QString, int> byHref;
    for (int i = 0; i < m_state.entries.size(); ++i)
        byHref.insert(m_state.entries.at(i).href, i);
    const auto known = [&](const QString &path, const QByteArray &etag) {
        const auto it = byHref.constFind(path);
        if (it != byHref.constEnd())
            return m_state.entries.at(*it).etag == etag;
        const auto ig = m_state.ignored.constFind(path);
        return ig != m_state.ignored.constEnd() && *ig == etag;
    };
    QSet<QString> &listed = delta->listed;
    QStringList needData;
    const auto take = [&](const DavXml::Multistatus &ms) {
        for (const DavXml::Resource &r : ms.resources) {
            // The server cut its answer short (RFC 6578 3.6): what is not listed may still
            // be there.
            if (r.status == 507) {
                delta->truncated = true;
                continue;
            }
            const QString path = memberPath(r.href);
            if (path.isEmpty())
                continue;
            if (r.status == 404) {
                delta->removed.insert(path);
                continue;
            }
            listed.insert(path);
            if (known(path, r.etag))
                continue;
            if (r.hasCalendarData && !r.etag.isEmpty())
                delta->changed.insert(path, {r.etag, r.calendarData, {}, false});
            else
                needData << path;
        }
    };
    const auto report = [&](const QByteArray &body, const QByteArray &depth,
                            DavXml::Multistatus *ms) {
        const DavResponse response =
            send(davRequest("REPORT", QUrl(m_state.collection), body, depth));
        if (!response.ok())
            return response;
        *ms = DavXml::parseMultistatus(response.body, &m_cancelled);
        return response;
    };
    const QString unreadableText =
        QCoreApplication::translate("Sync", "The server's answer could not be read.");

    // A task list that is not there (any more) is looked for again before the next listing.
    const auto listingFailed = [&](const DavResponse &response) {
        if (response.outcome == DavResponse::Answered &&
            (response.status == 404 || response.status == 410))
            m_collectionChecked = false;
        return fail(response);
    };
    // sync-collection from `token`, page after page while the server cuts its answers short
    // and gives a token to go on from. `refused`: the server does not take the token.
    DavResponse refusal;
    const auto syncCollection = [&](QByteArray token, bool withData, bool *refused) {
        for (int page = 0; page < MaxPages; ++page) {
            DavXml::Multistatus ms;
            const DavResponse response = report(DavXml::syncCollection(token, withData), "0", &ms);
            if (refusesToken(response)) {
                // After the first page: the listing stays cut short.
                *refused = page == 0;
                refusal = response;
                return Step::Ok;
            }
            if (!response.ok())
                return listingFailed(response);
            if (!ms.ok)
                return fail(unreadableText);
            delta->truncated = false;
            take(ms);
            delta->token = ms.syncToken;
            if (!delta->truncated || ms.syncToken.isEmpty() || ms.syncToken == token)
                break;
            token = ms.syncToken;
        }
        return Step::Ok;
    };

    if (m_syncCollection && !m_state.syncToken.isEmpty()) {
        // What changed since the last token, with the data of each change. Any refusal of
        // the token (one the server no longer knows, or will not page from): list everything.
        bool refused = false;
        const Step step = syncCollection(m_state.syncToken, true, &refused);
        if (step != Step::Ok)
            return step;
        if (refused) {
            m_state.syncToken.clear();
            m_dirty = true;
        } else if (!delta->truncated) {
            // The changes since a token taken before Karvel's last writes may leave out a
            // resource written then and deleted elsewhere since (RFC 6578 allows it): what was
            // written after the token must be among them, else it is gone.
            for (const QString &path : std::as_const(m_state.written))
                if (!listed.contains(path) && !delta->removed.contains(path))
                    delta->removed.insert(path);
        }
    }
    if (m_state.syncToken.isEmpty()) {
        delta->full = true;
        if (m_syncCollection && !m_state.entries.isEmpty()) {
            // Tasks are known: their ETags tell what to fetch, and the listing brings a token.
            bool refused = false;
            const Step step = syncCollection({}, false, &refused);
            if (step != Step::Ok)
                return step;
            if (refused)
                return listingFailed(refusal);
        } else {
            // Nothing known yet: everything with its data in one answer, the cheapest listing
            // a server gives. The token comes with the next sync's listing.
            DavXml::Multistatus ms;
            const DavResponse response =
                report(DavXml::calendarQuery(m_state.entries.isEmpty()), "1", &ms);
            if (!response.ok())
                return listingFailed(response);
            if (!ms.ok)
                return fail(unreadableText);
            take(ms);
        }
    }
    // What could not be read is read again, whether the listing names it or not.
    if (!m_state.unreadable.isEmpty()) {
        const QSet<QString> listedForData(needData.cbegin(), needData.cend());
        for (auto it = m_state.unreadable.cbegin(); it != m_state.unreadable.cend(); ++it)
            if (!delta->changed.contains(it.key()) && !delta->removed.contains(it.key()) &&
                !listedForData.contains(it.key()))
                needData << it.key();
    }
    const Step step = fetchData(needData, delta);
    if (step != Step::Ok)
        return step;
    if (delta->full && delta->truncated) {
        // Part of the list only: nothing is taken as gone, and the next sync lists it all
        // again rather than going on from this listing's token.
        delta->token.clear();
    } else if (delta->full) {
        for (const SyncEntry &e : std::as_const(m_state.entries))
            if (!e.etag.isEmpty() && !listed.contains(e.href))
                delta->removed.insert(e.href);
        for (auto it = m_state.ignored.begin(); it != m_state.ignored.end();) {
            if (listed.contains(it.key())) {
                ++it;
            } else {
                it = m_state.ignored.erase(it);
                m_dirty = true;
            }
        }
    }
    return Step::Ok;
}

SyncEngine::Step SyncEngine::fetchData(const QStringList &paths, Delta *delta)
{
    for (qsizetype start = 0; start < paths.size(); start += MultigetBatch) {
        const QStringList batch = paths.mid(start, MultigetBatch);
        const DavResponse response = send(
            davRequest("REPORT", QUrl(m_state.collection), DavXml::calendarMultiget(batch), "1"));
        if (!response.ok())
            return fail(response);
        const DavXml::Multistatus ms = DavXml::parseMultistatus(response.body, &m_cancelled);
        if (!ms.ok)
            return fail(
                QCoreApplication::translate("Sync", "The server's answer could not be read."));
        for (const DavXml::Resource &r : ms.resources) {
            const QString path = memberPath(r.href);
            if (path.isEmpty() || !batch.contains(path))
                continue;
            if (r.status == 404)
                delta->removed.insert(path);
            else if (r.hasCalendarData)
                delta->changed.insert(
                    path, {r.etag.isEmpty() ? UnknownEtag : r.etag, r.calendarData, {}, false});
        }
    }
    readTasks(delta);
    // A cancel leaves tasks unread: nothing may be decided from them.
    return m_cancelled ? Step::Cancelled : Step::Ok;
}

void SyncEngine::readTasks(Delta *delta)
{
    std::vector<Remote *> todo;
    for (Remote &r : delta->changed)
        if (!r.read)
            todo.push_back(&r);
    const auto work = [&todo, this](size_t from, size_t to) {
        for (size_t i = from; i < to && !m_cancelled; ++i) {
            todo[i]->task = ReadIcalTask(todo[i]->ical);
            todo[i]->read = true;
        }
    };
    // A first sync reads thousands of tasks: on every core (libical keeps no shared state
    // while parsing).
    const size_t n = todo.size();
    const size_t threads =
        n < 512 ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    const size_t step = (n + threads - 1) / threads;
    std::vector<std::thread> others;
    for (size_t t = 1; t < threads; ++t)
        others.emplace_back(work, std::min(n, t * step), std::min(n, (t + 1) * step));
    work(0, std::min(n, step));
    for (std::thread &t : others)
        t.join();
}

SyncEngine::Plan SyncEngine::reconcile(const QList<TaskRecord> &tasks, const Delta &delta,
                                       Result *result)
{
    Plan plan;
    const qint64 now = nowMs();
    QHash<qint32, qsizetype> localIndex;
    localIndex.reserve(tasks.size());
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        // Tasks without a proper SID, and second tasks with the same SID, are not synced.
        if (tasks.at(i).SID > 0 && !localIndex.contains(tasks.at(i).SID))
            localIndex.insert(tasks.at(i).SID, i);
    }
    QSet<qint32> claimed;
    QSet<QString> entryPaths;

    const auto addChange = [&](SyncEntry &e) {
        if (e.created == 0)
            e.created = now / 1000;
        LocalChange c;
        c.kind = LocalChange::Add;
        c.uid = e.uid;
        c.fields = e.base;
        c.createTime = UtcToDayNumber(e.created);
        plan.local.append(c);
        ++result->downloaded;
    };
    const auto updateChange = [&](const TaskRecord &record, const SyncFields &fields) {
        LocalChange c;
        c.kind = LocalChange::Update;
        c.sid = record.SID;
        c.expected = record;
        c.fields = fields;
        c.mask = DifferingFields(fieldsOf(record), fields);
        plan.local.append(c);
        ++result->downloaded;
    };
    const auto newEntry = [&](const TaskRecord &record, const SyncFields &fields) {
        SyncEntry e;
        e.sid = record.SID;
        e.localCreateTime = record.CreateTime;
        e.uid = newUid();
        e.href = collectionPath() + QString::fromLatin1(e.uid) + QStringLiteral(".ics");
        e.base = fields;
        e.created = DayNumberToUtc(record.CreateTime);
        if (e.created == 0)
            e.created = now / 1000;
        e.localModified = m_changedAt.value(record.SID, now);
        plan.writes.append({Write::Create, e.uid, fields, {}});
        return e;
    };

    // Entries of a task list used before (moved, or made anew): found again by UID in this
    // one; once a whole listing has not found one, it lets its task go, to be matched by value
    // or uploaded anew.
    const QString prefix = collectionPath();
    const auto elsewhere = [&prefix](const SyncEntry &e) { return !e.href.startsWith(prefix); };
    if (std::any_of(m_state.entries.cbegin(), m_state.entries.cend(), elsewhere)) {
        QSet<QString> atEntries;
        for (const SyncEntry &e : std::as_const(m_state.entries))
            atEntries.insert(e.href);
        QHash<QByteArray, QString> byUid;
        for (auto it = delta.changed.cbegin(); it != delta.changed.cend(); ++it)
            if (it->task.kind == IcalTask::Task && !atEntries.contains(it.key()))
                byUid.insert(it->task.uid, it.key());
        const bool complete = delta.full && !delta.truncated;
        QList<SyncEntry> entries;
        entries.reserve(m_state.entries.size());
        for (SyncEntry &e : m_state.entries) {
            if (elsewhere(e)) {
                const auto found = byUid.constFind(e.uid);
                if (found != byUid.constEnd()) {
                    e.href = *found;
                    byUid.erase(found);
                    touch(e.uid);
                } else if (complete) {
                    touch(e.uid);
                    continue;
                }
            }
            entries.append(std::move(e));
        }
        m_state.entries = std::move(entries);
    }

    QList<SyncEntry> kept;
    kept.reserve(m_state.entries.size());
    QList<SyncEntry> added;
    // Synced tasks the server no longer holds (mostly: no longer lists). What becomes of each
    // rests on that absence alone, so all of them are decided together below, under the
    // deletion guard.
    struct Gone {
        qsizetype entry = 0;               // in m_state.entries
        const TaskRecord *local = nullptr; // null: deleted here too
        bool changed = false;              // changed here: the change wins, the task goes back
    };
    QList<Gone> gone;
    qsizetype deciding = 0; // the entry decide() is given
    // Decides one entry; false drops it.
    const auto decide = [&](SyncEntry &e) -> bool {
        const TaskRecord *local = nullptr;
        if (e.sid != 0) {
            const auto it = localIndex.constFind(e.sid);
            if (it != localIndex.constEnd() && !claimed.contains(e.sid) &&
                sameTask(tasks.at(*it), e)) {
                local = &tasks.at(*it);
                claimed.insert(e.sid);
            }
        }
        if (elsewhere(e))
            return true; // not found yet: its task stays as it is, claimed by it
        const bool pending = e.etag.isEmpty();
        const Remote *remote = nullptr;
        bool removed = delta.removed.contains(e.href);
        if (const auto it = delta.changed.constFind(e.href); it != delta.changed.constEnd()) {
            if (it->task.kind == IcalTask::Task)
                remote = &*it;
            else if (it->task.kind == IcalTask::Malformed)
                return true; // both sides stay as they are until it can be read
            else
                removed = true; // the task was replaced by something that is not one
        }

        if (e.sid == 0) {
            // Came from the server, not yet taken by the local side (a cut-off sync).
            if (removed && !remote)
                return false;
            if (remote) {
                e.base = remote->task.fields;
                e.etag = remote->etag;
                e.ical = remote->ical;
            }
            addChange(e);
            return true;
        }

        const SyncFields localFields = local ? fieldsOf(*local) : SyncFields();
        const bool localChanged = local && localFields != e.base;
        if (localChanged && e.localModified == 0)
            e.localModified = now;

        if (!remote && !removed) {
            if (!local) {
                if (!pending) {
                    plan.writes.append({Write::Remove, e.uid, {}, e.etag});
                    return true;
                }
                return false;
            }
            if (pending)
                plan.writes.append({Write::Create, e.uid, localFields, {}});
            else if (localChanged)
                plan.writes.append({Write::Update, e.uid, localFields, e.etag});
            return true;
        }
        if (!remote) { // removed on the server
            if (!pending) {
                gone.append({deciding, local, localChanged});
                return false;
            }
            if (!local)
                return false;
            // Not there yet: it goes.
            e.base = localFields;
            plan.writes.append({Write::Create, e.uid, localFields, {}});
            return true;
        }

        const SyncFields &remoteFields = remote->task.fields;
        const bool remoteChanged = remoteFields != e.base;
        e.etag = remote->etag;
        e.ical = remote->ical;
        if (!local) {
            if (remoteChanged) {
                // Deleted here, changed there: the change wins and the task comes back.
                e.sid = 0;
                e.base = remoteFields;
                addChange(e);
            } else {
                plan.writes.append({Write::Remove, e.uid, {}, e.etag});
            }
            return true;
        }
        if (!localChanged) {
            if (remoteChanged)
                updateChange(*local, remoteFields);
            e.base = remoteFields;
            return true;
        }
        if (!remoteChanged) {
            plan.writes.append({Write::Update, e.uid, localFields, e.etag});
            return true;
        }

        // Changed on both sides: each side's changes where only it changed; where both
        // changed a value differently, the newer side's, and the other version is kept
        // whole as a second task.
        const unsigned localMask = DifferingFields(e.base, localFields);
        const unsigned remoteMask = DifferingFields(e.base, remoteFields);
        unsigned clash = localMask & remoteMask & DifferingFields(localFields, remoteFields);
        const bool localNewer = e.localModified > remote->task.modified * 1000;
        SyncFields merged = e.base;
        CopyFields(remoteFields, remoteMask, &merged);
        CopyFields(localFields, localMask, &merged);
        // A series moved on to different occurrences on the two sides (an occurrence done on
        // each): the later one is where both have got to. A copy of a series would ring twice
        // for ever after.
        if ((clash & AlarmField) && !merged.repeat.isEmpty() && localFields.alarm &&
            remoteFields.alarm) {
            merged.alarm = true;
            merged.alarmTime = std::max(localFields.alarmTime, remoteFields.alarmTime);
            clash &= ~unsigned(AlarmField);
        }
        if (clash && !localNewer)
            CopyFields(remoteFields, clash, &merged);
        if (clash) {
            SyncFields copy = localNewer ? remoteFields : localFields;
            copy.title =
                CutBytes(copy.title, MaxTextBytes - int(ConflictSuffix.size())) + ConflictSuffix;
            SyncEntry c;
            c.uid = newUid();
            c.href = collectionPath() + QString::fromLatin1(c.uid) + QStringLiteral(".ics");
            c.base = copy;
            c.created = e.created ? e.created : now / 1000;
            c.localModified = now;
            addChange(c);
            --result->downloaded;
            ++result->conflicts;
            plan.writes.append({Write::Create, c.uid, copy, {}});
            added.append(c);
        }
        if (merged != localFields)
            updateChange(*local, merged);
        // Until the merged version is written, the server holds the remote one.
        e.base = remoteFields;
        if (merged != remoteFields)
            plan.writes.append({Write::Update, e.uid, merged, e.etag});
        return true;
    };
    qsizetype synced = 0;
    for (qsizetype i = 0; i < m_state.entries.size(); ++i) {
        const SyncEntry &original = m_state.entries.at(i);
        entryPaths.insert(original.href);
        if (!original.etag.isEmpty())
            ++synced;
        SyncEntry e = original;
        const qsizetype goneBefore = gone.size();
        deciding = i;
        if (!decide(e)) {
            if (gone.size() == goneBefore)
                touch(original.uid);
            continue;
        }
        if (!sameEntry(original, e))
            touch(e.uid);
        kept.append(std::move(e));
    }
    // The deletion guard: one sync takes at most half of the synced tasks from this side (or
    // up to MinHeld) unless the user confirms what the last sync held back and told of. A
    // server that lists nothing, a proxy's empty answer or a wrong collection must not empty
    // the list. While it holds, every decision that rests on those absences waits with it: a
    // task changed here is not sent again as new (the listing may be what is wrong, and the
    // server's copy would then win over the change), and one deleted here keeps its entry, so
    // that it is deleted there once the server lists it again.
    QList<qsizetype> carryOut;
    QList<qsizetype> hold;
    qsizetype heldHere = 0; // held tasks that this side still holds
    for (qsizetype i = 0; i < gone.size(); ++i) {
        const QString &path = m_state.entries.at(gone.at(i).entry).href;
        if (m_userAsked && m_confirmable.contains(path)) {
            carryOut.append(i);
        } else {
            hold.append(i);
            heldHere += gone.at(i).local ? 1 : 0;
        }
    }
    if (heldHere <= MinHeld || heldHere * 2 <= synced) {
        carryOut += hold;
        hold.clear();
    }
    for (const qsizetype i : std::as_const(carryOut)) {
        const Gone &g = gone.at(i);
        SyncEntry e = m_state.entries.at(g.entry);
        touch(e.uid);
        if (!g.local)
            continue; // deleted on both sides
        if (g.changed) {
            // The change wins: the task goes back.
            e.etag.clear();
            e.base = fieldsOf(*g.local);
            if (e.localModified == 0)
                e.localModified = now;
            plan.writes.append({Write::Create, e.uid, e.base, {}});
            kept.append(std::move(e));
            continue;
        }
        LocalChange c;
        c.kind = LocalChange::Delete;
        c.sid = g.local->SID;
        c.expected = *g.local;
        plan.local.append(c);
        ++result->downloaded;
    }
    for (const qsizetype i : std::as_const(hold)) {
        // Kept as it was: the next listing shows the same absence again.
        const SyncEntry &e = m_state.entries.at(gone.at(i).entry);
        kept.append(e);
        m_state.held.insert(e.href);
        m_dirty = true;
    }
    if (!hold.isEmpty()) {
        plan.held = true;
        result->held = int(hold.size());
        const qsizetype listed = synced - hold.size();
        m_notes << (listed == 0
                        ? QCoreApplication::translate(
                              "Sync", "The server lists none of %1 synced tasks; nothing was "
                                      "deleted. Press Sync now to delete them here too.")
                              .arg(synced)
                        : QCoreApplication::translate(
                              "Sync", "The server lists only %1 of %2 synced tasks; nothing was "
                                      "deleted. Press Sync now to delete the other %3 here too.")
                              .arg(listed)
                              .arg(synced)
                              .arg(hold.size()));
    }

    // Resources new to this sync: tasks the local side already holds (matched by their
    // values), else new tasks here.
    QMultiHash<QByteArray, qsizetype> unsynced;
    for (auto it = localIndex.cbegin(); it != localIndex.cend(); ++it) {
        if (claimed.contains(it.key()))
            continue;
        const TaskRecord &t = tasks.at(*it);
        unsynced.insert(matchKey(fieldsOf(t), DayNumberToUtc(t.CreateTime)), *it);
    }
    for (auto it = delta.changed.cbegin(); it != delta.changed.cend(); ++it) {
        const bool malformed = it->task.kind == IcalTask::Malformed;
        if (malformed ? m_state.unreadable.value(it.key()) != it->task.problem
                      : m_state.unreadable.contains(it.key())) {
            if (malformed)
                m_state.unreadable.insert(it.key(), it->task.problem);
            else
                m_state.unreadable.remove(it.key());
            m_dirty = true;
        }
        if (entryPaths.contains(it.key()) || malformed)
            continue;
        const Remote &r = *it;
        if (r.task.kind != IcalTask::Task) {
            m_state.ignored.insert(it.key(), r.etag);
            m_dirty = true;
            continue;
        }
        SyncEntry e;
        e.uid = r.task.uid;
        e.href = it.key();
        e.etag = r.etag;
        e.ical = r.ical;
        e.base = r.task.fields;
        e.created = r.task.created;
        const auto match = unsynced.constFind(matchKey(r.task.fields, r.task.created));
        if (match != unsynced.constEnd()) {
            const TaskRecord &t = tasks.at(*match);
            unsynced.erase(match);
            claimed.insert(t.SID);
            e.sid = t.SID;
            e.localCreateTime = t.CreateTime;
            const SyncFields localFields = fieldsOf(t);
            if (localFields != e.base) {
                e.localModified = m_changedAt.value(t.SID, now);
                plan.writes.append({Write::Update, e.uid, localFields, e.etag});
            }
        } else {
            addChange(e);
        }
        added.append(e);
    }
    // Tasks new here: each gets a UID and its place on the server now, recorded before the
    // upload, so an upload cut off at any point resumes without making a second copy.
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const TaskRecord &t = tasks.at(i);
        if (t.SID <= 0 || claimed.contains(t.SID) || localIndex.value(t.SID) != i)
            continue;
        added.append(newEntry(t, fieldsOf(t)));
    }
    for (const QString &path : delta.removed)
        if (m_state.unreadable.remove(path))
            m_dirty = true;
    for (const SyncEntry &e : std::as_const(added))
        touch(e.uid);
    m_state.entries = kept + added;
    if (!m_state.backoff.isEmpty()) {
        // The back-off of a task no longer synced is forgotten with it.
        QSet<QByteArray> uids;
        for (const SyncEntry &e : std::as_const(m_state.entries))
            uids.insert(e.uid);
        if (m_state.backoff.removeIf([&](auto it) { return !uids.contains(it.key()); }) > 0)
            m_dirty = true;
    }
    return plan;
}

void SyncEngine::afterApply(const ApplyResult &applied)
{
    QHash<qint32, double> createTimes;
    for (const TaskRecord &t : applied.tasks)
        createTimes.insert(t.SID, t.CreateTime);
    for (SyncEntry &e : m_state.entries) {
        if (e.sid != 0)
            continue;
        const auto it = applied.added.constFind(e.uid);
        if (it == applied.added.constEnd())
            continue;
        e.sid = *it;
        e.localCreateTime = createTimes.value(e.sid, UtcToDayNumber(e.created));
        touch(e.uid);
    }
}

SyncEngine::Step SyncEngine::push(QList<Write> writes, QStringList *conflicts, Result *result)
{
    QHash<QByteArray, int> index;
    for (int i = 0; i < m_state.entries.size(); ++i)
        index.insert(m_state.entries.at(i).uid, i);
    QSet<QByteArray> gone;
    QElapsedTimer sinceSave;
    sinceSave.start();
    const int total = int(writes.size());
    int done = 0;
    int serverErrors = 0; // in a row
    Step step = Step::Ok;
    for (const Write &w : std::as_const(writes)) {
        if (m_cancelled) {
            step = Step::Cancelled;
            break;
        }
        const int i = index.value(w.uid, -1);
        if (i < 0 || m_state.entries.at(i).sid == 0)
            continue;
        SyncEntry &e = m_state.entries[i];
        const auto backoff = m_state.backoff.constFind(e.uid);
        if (backoff != m_state.backoff.constEnd() && nowMs() < backoff->notBefore) {
            // Failed lately: it waits for its own next try; the others go.
            m_deferred = true;
            continue;
        }
        if (beforeWrite)
            beforeWrite(e.href);
        DavRequest request;
        request.url = urlOf(e.href);
        if (w.kind == Write::Remove) {
            request.method = "DELETE";
            request.ifMatch = w.ifMatch;
        } else {
            request.method = "PUT";
            request.contentType = IcsType;
            const qint64 modified = (e.localModified ? e.localModified : nowMs()) / 1000;
            request.body = WriteIcalTask(e.ical, e.uid, w.fields, e.created, modified);
            if (w.kind == Write::Create)
                request.ifNoneMatchAny = true;
            else
                request.ifMatch = w.ifMatch;
        }
        const DavResponse response = send(request);
        if (response.outcome != DavResponse::Answered || response.status == 401) {
            step = fail(response);
            break;
        }
        // One resource the server keeps failing on must not hold the others back: it gets a
        // back-off of its own. Several in a row are the server's trouble, not theirs.
        const auto failedHere = [&] {
            SyncBackoff &b = m_state.backoff[e.uid];
            m_dirty = true;
            ++b.failures;
            b.notBefore = nowMs() + std::min<qint64>(FirstBackoffMs << std::min(b.failures - 1, 16),
                                                     MaxBackoffMs);
            m_deferred = true;
            if (m_error.isEmpty())
                m_error = QCoreApplication::translate("Sync", "Writing %1 failed: %2")
                              .arg(e.href, response.failureText());
        };
        if (response.status < 500)
            serverErrors = 0;
        if (response.status >= 500) {
            failedHere();
            if (++serverErrors == MaxServerErrors) {
                step = fail(response);
                break;
            }
        } else if (response.status == 412) {
            conflicts->append(e.href);
        } else if (w.kind == Write::Remove) {
            if (response.ok() || response.status == 404) {
                gone.insert(e.uid);
                touch(e.uid);
                m_state.backoff.remove(e.uid);
                ++result->uploaded;
            } else {
                failedHere();
            }
        } else if (response.ok()) {
            m_state.backoff.remove(e.uid);
            if (!m_state.syncToken.isEmpty())
                m_state.written.insert(e.href);
            e.base = w.fields;
            e.ical = request.body;
            e.etag = response.etag.isEmpty() ? UnknownEtag : response.etag;
            touch(e.uid);
            ++result->uploaded;
        } else {
            // The server refuses this one resource: the others still go.
            failedHere();
        }
        ++done;
        if (onProgress)
            onProgress(done, total);
        if (sinceSave.elapsed() > CheckpointMs) {
            saveState();
            sinceSave.restart();
        }
    }
    if (!gone.isEmpty())
        m_state.entries.removeIf([&](const SyncEntry &e) { return gone.contains(e.uid); });
    return step;
}
