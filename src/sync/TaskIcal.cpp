#include "sync/TaskIcal.h"

#include "platform/Clock.h"
#include "store/CommaText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>

#include <libical/ical.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

struct ComponentDeleter {
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

icaltimezone *utc()
{
    return icaltimezone_get_utc_timezone();
}

QByteArray text(const char *value)
{
    return value ? QByteArray(value) : QByteArray();
}

// A text value as Karvel keeps it: CR LF and a lone CR end a line as LF does, and the other
// control characters but tab, which iCalendar does not allow in a value and libical does not
// write back, are left out, so that a value read, written and read again stays the same.
QByteArray plainText(const char *value)
{
    QByteArray t = text(value);
    t.replace("\r\n", "\n").replace('\r', '\n');
    t.removeIf([](char c) { return (uchar(c) < 0x20 && c != '\t' && c != '\n') || c == 0x7f; });
    return t;
}

// libical takes a month 62 or a five-digit year as it comes and cannot write it back: a time
// that is not a real date and time of years 1 to 9999 counts as not set.
bool isRealTime(icaltimetype t)
{
    return !icaltime_is_null_time(t) && icaltime_is_valid_time(t) && t.year >= 1 &&
           t.year <= 9999 && QDate::isValid(t.year, t.month, t.day) &&
           (t.is_date || QTime::isValid(t.hour, t.minute, t.second));
}

// UTC seconds of a date-time value: UTC as it is, a TZID through the calendar's VTIMEZONE
// (else libical's or Qt's zone database), a floating time as local time; a date is midnight.
qint64 toUtc(icaltimetype t, const icalproperty *prop, icalcomponent *calendar)
{
    if (!isRealTime(t))
        return 0;
    if (icaltime_is_utc(t))
        return qint64(icaltime_as_timet_with_zone(t, utc()));
    const char *tzid = nullptr;
    if (prop) {
        if (icalparameter *p = icalproperty_get_first_parameter(const_cast<icalproperty *>(prop),
                                                                ICAL_TZID_PARAMETER))
            tzid = icalparameter_get_tzid(p);
    }
    if (tzid) {
        icaltimezone *zone = calendar ? icalcomponent_get_timezone(calendar, tzid) : nullptr;
        if (!zone)
            zone = icaltimezone_get_builtin_timezone(tzid);
        if (zone)
            return qint64(icaltime_as_timet_with_zone(t, zone));
    }
    const QDate date(t.year, t.month, t.day);
    const QTime time = t.is_date ? QTime(0, 0) : QTime(t.hour, t.minute, t.second);
    if (!date.isValid() || !time.isValid())
        return 0;
    const QTimeZone named = tzid ? QTimeZone(QByteArray(tzid)) : QTimeZone();
    const QDateTime dateTime =
        named.isValid() ? QDateTime(date, time, named) : QDateTime(date, time, Qt::LocalTime);
    return dateTime.toSecsSinceEpoch();
}

icaltimetype fromUtc(qint64 seconds)
{
    return icaltime_from_timet_with_zone(time_t(seconds), 0, utc());
}

qint64 propertyTime(icalcomponent *todo, icalproperty_kind kind, icalcomponent *calendar)
{
    icalproperty *p = icalcomponent_get_first_property(todo, kind);
    if (!p)
        return 0;
    return toUtc(icalproperty_get_datetime_with_component(p, nullptr), p, calendar);
}

// Karvel's reminder among the task's alarms: the first display alarm at a real fixed time.
icalcomponent *karvelAlarm(icalcomponent *todo)
{
    for (icalcomponent *a = icalcomponent_get_first_component(todo, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(todo, ICAL_VALARM_COMPONENT)) {
        icalproperty *action = icalcomponent_get_first_property(a, ICAL_ACTION_PROPERTY);
        icalproperty *trigger = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY);
        if (!action || !trigger || icalproperty_get_action(action) != ICAL_ACTION_DISPLAY)
            continue;
        if (isRealTime(icalproperty_get_trigger(trigger).time))
            return a;
    }
    return nullptr;
}

// The task of a calendar: the VTODO without RECURRENCE-ID, else the first one.
icalcomponent *masterTodo(icalcomponent *root)
{
    if (icalcomponent_isa(root) == ICAL_VTODO_COMPONENT)
        return root;
    icalcomponent *first = nullptr;
    for (icalcomponent *c = icalcomponent_get_first_component(root, ICAL_VTODO_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VTODO_COMPONENT)) {
        if (!first)
            first = c;
        if (!icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
            return c;
    }
    return first;
}

Component parse(const QByteArray &resource)
{
    if (resource.isEmpty() || resource.size() > MaxResourceBytes || resource.contains('\0'))
        return nullptr;
    return Component(icalparser_parse_string(resource.constData()));
}

void removeAll(icalcomponent *c, icalproperty_kind kind)
{
    while (icalproperty *p = icalcomponent_get_first_property(c, kind)) {
        icalcomponent_remove_property(c, p);
        icalproperty_free(p);
    }
}

// Keeps the first property of its kind (with its parameters) and drops the others; a tidy()
// component holds at most one of each kind Karvel sets.
icalproperty *single(icalcomponent *c, icalproperty_kind kind)
{
    std::vector<icalproperty *> found;
    for (icalproperty *p = icalcomponent_get_first_property(c, kind); p;
         p = icalcomponent_get_next_property(c, kind))
        found.push_back(p);
    if (found.empty())
        return nullptr;
    for (size_t i = 1; i < found.size(); ++i) {
        icalcomponent_remove_property(c, found[i]);
        icalproperty_free(found[i]);
    }
    return found.front();
}

// The kinds of which a component keeps only its first property.
using Kinds = std::initializer_list<icalproperty_kind>;
const Kinds TodoKinds = {
    ICAL_UID_PROPERTY,          ICAL_DTSTAMP_PROPERTY,   ICAL_CREATED_PROPERTY,
    ICAL_LASTMODIFIED_PROPERTY, ICAL_SUMMARY_PROPERTY,   ICAL_DESCRIPTION_PROPERTY,
    ICAL_STATUS_PROPERTY,       ICAL_COMPLETED_PROPERTY, ICAL_PERCENTCOMPLETE_PROPERTY};
const Kinds AlarmKinds = {ICAL_ACTION_PROPERTY, ICAL_TRIGGER_PROPERTY, ICAL_DESCRIPTION_PROPERTY};

// Whether `c` holds a parse error or a second property of one of `once`.
bool needsTidying(icalcomponent *c, Kinds once)
{
    std::vector<icalproperty_kind> seen;
    for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
        const icalproperty_kind kind = icalproperty_isa(p);
        if (kind == ICAL_XLICERROR_PROPERTY)
            return true;
        if (std::find(once.begin(), once.end(), kind) == once.end())
            continue;
        if (std::find(seen.begin(), seen.end(), kind) != seen.end())
            return true;
        seen.push_back(kind);
    }
    return false;
}

// A copy of `p`. libical's own copy loses a value another program gave an enumerated
// property (STATUS:PAUSED, ACTION:X-VIBRATE) and writes the property empty, which reads back as
// no property at all: a paused task would read back as done by its COMPLETED time.
icalproperty *copyOf(icalproperty *p)
{
    icalproperty *copy = icalproperty_new_clone(p);
    const icalvalue *value = icalproperty_get_value(p);
    icalvalue *copied = icalproperty_get_value(copy);
    if (value && copied && icalvalue_get_x(value))
        icalvalue_set_x(copied, icalvalue_get_x(value));
    return copy;
}

// The components of `parent`, in their order, taken out of it (one at a time from the front:
// libical then finds each at once).
std::vector<icalcomponent *> takeComponents(icalcomponent *parent)
{
    std::vector<icalcomponent *> out;
    while (icalcomponent *sub = icalcomponent_get_first_component(parent, ICAL_ANY_COMPONENT)) {
        icalcomponent_remove_component(parent, sub);
        out.push_back(sub);
    }
    return out;
}

// `c`, taken out of its parent, without parse errors and with the first property only of each
// of `once`: `c` itself, or a copy that replaces it (`c` is freed then). libical removes one
// property in time linear in all of a component's: dropping thousands one by one is
// quadratic, so the rest is copied instead. The components inside are moved over as they are.
icalcomponent *tidied(icalcomponent *c, Kinds once)
{
    const icalcomponent_kind kind = icalcomponent_isa(c);
    if (!needsTidying(c, once))
        return c;
    if (kind == ICAL_X_COMPONENT || kind == ICAL_NO_COMPONENT) {
        icalcomponent_strip_errors(c); // rare: a component of another program's own
        return c;
    }
    icalcomponent *copy = icalcomponent_new(kind);
    std::vector<icalproperty_kind> seen;
    for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
        const icalproperty_kind k = icalproperty_isa(p);
        if (k == ICAL_XLICERROR_PROPERTY)
            continue;
        if (std::find(once.begin(), once.end(), k) != once.end()) {
            if (std::find(seen.begin(), seen.end(), k) != seen.end())
                continue;
            seen.push_back(k);
        }
        icalcomponent_add_property(copy, copyOf(p));
    }
    for (icalcomponent *sub : takeComponents(c))
        icalcomponent_add_component(copy, sub);
    icalcomponent_free(c);
    return copy;
}

// `c`, one of `parent`'s components, tidied in its place among them: the first task or alarm
// of its kind stays the first, so the text reads back as the same task.
icalcomponent *tidy(icalcomponent *parent, icalcomponent *c, Kinds once)
{
    if (!needsTidying(c, once))
        return c;
    std::vector<icalcomponent *> subs = takeComponents(parent);
    for (icalcomponent *&sub : subs)
        if (sub == c)
            sub = c = tidied(c, once);
    for (icalcomponent *sub : subs)
        icalcomponent_add_component(parent, sub);
    return c;
}

// Drops the parse errors from every component, each in its place, without recursion.
void stripErrors(Component *root)
{
    root->reset(tidied(root->release(), {}));
    std::vector<icalcomponent *> open{root->get()};
    while (!open.empty()) {
        icalcomponent *parent = open.back();
        open.pop_back();
        for (icalcomponent *sub : takeComponents(parent)) {
            sub = tidied(sub, {});
            icalcomponent_add_component(parent, sub);
            open.push_back(sub);
        }
    }
}

void setText(icalcomponent *c, icalproperty_kind kind, const QByteArray &value)
{
    if (icalproperty *p = single(c, kind)) {
        icalproperty_set_value(p, icalvalue_new_text(value.constData()));
        return;
    }
    icalproperty *p = icalproperty_new(kind);
    icalproperty_set_value(p, icalvalue_new_text(value.constData()));
    icalcomponent_add_property(c, p);
}

void setTime(icalcomponent *c, icalproperty_kind kind, qint64 seconds)
{
    if (seconds == 0) {
        removeAll(c, kind);
        return;
    }
    icalproperty *p = single(c, kind);
    if (!p) {
        p = icalproperty_new(kind);
        icalcomponent_add_property(c, p);
    }
    icalproperty_remove_parameter_by_kind(p, ICAL_TZID_PARAMETER);
    icalproperty_remove_parameter_by_kind(p, ICAL_VALUE_PARAMETER);
    icalproperty_set_value(p, icalvalue_new_datetime(fromUtc(seconds)));
}

QByteArray description(const QByteArray &content)
{
    return DecodeCommaText(content).join('\n');
}

QByteArray titleOf(const char *summary)
{
    return NormalTitle(ToAnsi(QString::fromUtf8(plainText(summary))));
}

QByteArray contentOf(const QByteArray &descriptionText)
{
    QByteArray normal = descriptionText;
    normal.replace("\r\n", "\n").replace('\r', '\n');
    return NormalContent(normal.split('\n'));
}

// The task's values in a VTODO whose UID was read.
void readValues(icalcomponent *todo, icalcomponent *calendar, IcalTask *task)
{
    SyncFields &f = task->fields;
    if (icalproperty *p = icalcomponent_get_first_property(todo, ICAL_SUMMARY_PROPERTY))
        f.title = titleOf(icalproperty_get_summary(p));
    if (icalproperty *p = icalcomponent_get_first_property(todo, ICAL_DESCRIPTION_PROPERTY))
        f.content = contentOf(plainText(icalproperty_get_description(p)));

    const qint64 stamp = propertyTime(todo, ICAL_DTSTAMP_PROPERTY, calendar);
    task->created = propertyTime(todo, ICAL_CREATED_PROPERTY, calendar);
    if (task->created == 0)
        task->created = stamp;
    task->modified = propertyTime(todo, ICAL_LASTMODIFIED_PROPERTY, calendar);
    if (task->modified == 0)
        task->modified = stamp;

    const icalproperty *status = icalcomponent_get_first_property(todo, ICAL_STATUS_PROPERTY);
    const qint64 completed = propertyTime(todo, ICAL_COMPLETED_PROPERTY, calendar);
    const bool done =
        status ? icalproperty_get_status(status) == ICAL_STATUS_COMPLETED : completed != 0;
    if (done) {
        // A done task needs a done time: the completion, else the last change, else now.
        f.doneTime = completed ? completed : task->modified;
        if (f.doneTime == 0)
            f.doneTime = Clock::now().toSecsSinceEpoch();
    }

    if (icalcomponent *alarm = karvelAlarm(todo)) {
        icalproperty *trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        f.alarmTime = toUtc(icalproperty_get_trigger(trigger).time, trigger, calendar);
        f.alarm = f.alarmTime != 0;
    }
}

} // namespace

IcalTask ReadIcalTask(const QByteArray &resource)
{
    IcalTask task;
    const auto malformed = [&task](const char *why) {
        task.problem = QCoreApplication::translate("Sync", why);
        return task;
    };
    if (resource.size() > MaxResourceBytes)
        return malformed(QT_TRANSLATE_NOOP("Sync", "It is larger than 256 KB."));
    if (resource.contains('\0'))
        return malformed(QT_TRANSLATE_NOOP("Sync", "It holds a NUL character."));
    const Component root = parse(resource);
    const icalcomponent_kind rootKind = root ? icalcomponent_isa(root.get()) : ICAL_NO_COMPONENT;
    if (rootKind != ICAL_VCALENDAR_COMPONENT && rootKind != ICAL_VTODO_COMPONENT)
        return malformed(QT_TRANSLATE_NOOP("Sync", "It is not iCalendar text."));
    icalcomponent *calendar = rootKind == ICAL_VCALENDAR_COMPONENT ? root.get() : nullptr;
    icalcomponent *todo = masterTodo(root.get());
    if (!todo) {
        task.kind = IcalTask::NotATask;
        return task;
    }
    task.uid = text(icalcomponent_get_uid(todo)).trimmed();
    // A UID is one line of text. A control character in it (a lone CR, say) would not come
    // back the same from the server, and the task would return as another one each sync.
    const auto isControl = [](char c) { return uchar(c) < 0x20 || uchar(c) == 0x7f; };
    if (task.uid.isEmpty())
        return malformed(QT_TRANSLATE_NOOP("Sync", "Its task has no UID."));
    if (std::any_of(task.uid.cbegin(), task.uid.cend(), isControl)) {
        task.uid.clear();
        return malformed(QT_TRANSLATE_NOOP("Sync", "Its UID holds a control character."));
    }
    task.kind = IcalTask::Task;
    readValues(todo, calendar, &task);
    return task;
}

QByteArray WriteIcalTask(const QByteArray &base, const QByteArray &uid, const SyncFields &fields,
                         qint64 created, qint64 modified)
{
    Component root = parse(base);
    icalcomponent *todo = nullptr;
    if (root && icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT)
        todo = masterTodo(root.get());
    else if (root && icalcomponent_isa(root.get()) == ICAL_VTODO_COMPONENT) {
        // A bare VTODO gets the calendar around it that every resource needs.
        icalcomponent *calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
        icalcomponent_add_component(calendar, root.release());
        root.reset(calendar);
        todo = masterTodo(root.get());
    }
    // The values the server's copy holds, as Karvel reads them: a value Karvel has the same
    // is left as the server wrote it, so a text Karvel keeps cut to 255 bytes, or in another
    // form, stays whole there.
    IcalTask old;
    if (todo) {
        stripErrors(&root);
        todo = tidy(root.get(), masterTodo(root.get()), TodoKinds);
        readValues(todo, root.get(), &old);
    } else {
        root.reset(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
        icalcomponent_add_property(root.get(), icalproperty_new_version("2.0"));
        icalcomponent_add_property(root.get(), icalproperty_new_prodid("-//Karvel//Karvel//EN"));
        todo = icalcomponent_new(ICAL_VTODO_COMPONENT);
        icalcomponent_add_component(root.get(), todo);
    }
    if (!icalcomponent_get_first_property(root.get(), ICAL_VERSION_PROPERTY))
        icalcomponent_add_property(root.get(), icalproperty_new_version("2.0"));
    if (!icalcomponent_get_first_property(root.get(), ICAL_PRODID_PROPERTY))
        icalcomponent_add_property(root.get(), icalproperty_new_prodid("-//Karvel//Karvel//EN"));

    setText(todo, ICAL_UID_PROPERTY, uid);
    // DTSTAMP is when this text was written (a VTODO stored without a METHOD).
    setTime(todo, ICAL_DTSTAMP_PROPERTY, Clock::now().toSecsSinceEpoch());
    setTime(todo, ICAL_CREATED_PROPERTY, created);
    if (modified)
        setTime(todo, ICAL_LASTMODIFIED_PROPERTY, modified);
    const icalproperty *oldSummary = icalcomponent_get_first_property(todo, ICAL_SUMMARY_PROPERTY);
    const QByteArray oldSummaryText = oldSummary ? text(icalproperty_get_summary(oldSummary)) : "";
    if (!oldSummary || fields.title != old.fields.title)
        setText(todo, ICAL_SUMMARY_PROPERTY, fields.title);
    const QByteArray summaryText = text(
        icalproperty_get_summary(icalcomponent_get_first_property(todo, ICAL_SUMMARY_PROPERTY)));
    if (fields.content != old.fields.content) {
        if (fields.content.isEmpty())
            removeAll(todo, ICAL_DESCRIPTION_PROPERTY);
        else
            setText(todo, ICAL_DESCRIPTION_PROPERTY, description(fields.content));
    }

    if (fields.done() != old.fields.done() || fields.doneTime != old.fields.doneTime) {
        icalproperty *status = single(todo, ICAL_STATUS_PROPERTY);
        if (!status) {
            status = icalproperty_new_status(ICAL_STATUS_NEEDSACTION);
            icalcomponent_add_property(todo, status);
        }
        if (fields.done()) {
            icalproperty_set_status(status, ICAL_STATUS_COMPLETED);
            setTime(todo, ICAL_COMPLETED_PROPERTY, fields.doneTime);
        } else {
            // A pending task keeps another client's "in process" or "cancelled".
            if (icalproperty_get_status(status) == ICAL_STATUS_COMPLETED)
                icalproperty_set_status(status, ICAL_STATUS_NEEDSACTION);
            removeAll(todo, ICAL_COMPLETED_PROPERTY);
            // Other clients read a full percentage as done.
            if (icalproperty *pc =
                    icalcomponent_get_first_property(todo, ICAL_PERCENTCOMPLETE_PROPERTY);
                pc && icalproperty_get_percentcomplete(pc) >= 100)
                removeAll(todo, ICAL_PERCENTCOMPLETE_PROPERTY);
        }
    } else if (!icalcomponent_get_first_property(todo, ICAL_STATUS_PROPERTY) && !fields.done()) {
        icalcomponent_add_property(todo, icalproperty_new_status(ICAL_STATUS_NEEDSACTION));
    }

    icalcomponent *alarm = karvelAlarm(todo);
    if (alarm)
        alarm = tidy(todo, alarm, AlarmKinds);
    if (fields.alarm) {
        const bool changed =
            !alarm || fields.alarm != old.fields.alarm || fields.alarmTime != old.fields.alarmTime;
        if (!alarm) {
            alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
            icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
            icalcomponent_add_component(todo, alarm);
        }
        if (changed) {
            icaltriggertype trigger{};
            trigger.time = fromUtc(fields.alarmTime);
            trigger.duration = icaldurationtype_null_duration();
            icalproperty *p = single(alarm, ICAL_TRIGGER_PROPERTY);
            if (!p) {
                p = icalproperty_new_trigger(trigger);
                icalcomponent_add_property(alarm, p);
            }
            icalproperty_set_trigger(p, trigger);
            icalproperty_remove_parameter_by_kind(p, ICAL_TZID_PARAMETER);
            icalproperty_set_parameter(p, icalparameter_new_value(ICAL_VALUE_DATETIME));
        }
        // The alarm's text follows the title while it is Karvel's own (none yet, or the title
        // it was written with); another client's text is its own.
        icalproperty *said = icalcomponent_get_first_property(alarm, ICAL_DESCRIPTION_PROPERTY);
        const QByteArray saidText = said ? text(icalproperty_get_description(said)) : "";
        if (!said || (saidText != summaryText &&
                      (saidText == oldSummaryText || saidText == old.fields.title)))
            setText(alarm, ICAL_DESCRIPTION_PROPERTY, summaryText);
    } else if (alarm) {
        icalcomponent_remove_component(todo, alarm);
        icalcomponent_free(alarm);
    }

    char *out = icalcomponent_as_ical_string_r(root.get());
    QByteArray result(out);
    icalmemory_free_buffer(out);
    return result;
}
