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
#include <unordered_map>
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

// The calendar's own zone of that name; none when the calendar describes the name twice (which
// of the two libical finds depends on how it sorted them), or not at all.
icaltimezone *calendarZone(icalcomponent *calendar, const char *tzid)
{
    if (!calendar)
        return nullptr;
    int found = 0;
    for (icalcomponent *c = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT);
         c && found < 2; c = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
        icalproperty *id = icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY);
        const char *name = id ? icalproperty_get_tzid(id) : nullptr;
        if (name && qstrcmp(name, tzid) == 0)
            ++found;
    }
    return found == 1 ? icalcomponent_get_timezone(calendar, tzid) : nullptr;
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
        icaltimezone *zone = calendarZone(calendar, tzid);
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

// --- The rule as the resource holds it ---
//
// libical reads a rule into its parts and writes them back in its own order, and drops a rule
// it cannot read: Karvel takes the rule's text from the resource itself and writes that text
// back while the rule is unchanged, so that another client's rule stays as it wrote it.

// The content lines of a text, unfolded.
QList<QByteArray> unfoldedLines(const QByteArray &text)
{
    QList<QByteArray> lines;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!lines.isEmpty() && (line.startsWith(' ') || line.startsWith('\t')))
            lines.last() += line.mid(1);
        else
            lines.append(line);
    }
    return lines;
}

// Where a content line's value starts: after the first colon outside a quoted parameter.
qsizetype valueStart(const QByteArray &line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == '"')
            quoted = !quoted;
        else if (line.at(i) == ':' && !quoted)
            return i + 1;
    }
    return -1;
}

QByteArray lineName(const QByteArray &line)
{
    qsizetype end = 0;
    while (end < line.size() && line.at(end) != ':' && line.at(end) != ';')
        ++end;
    return line.left(end).trimmed().toUpper();
}

QByteArray lineValue(const QByteArray &line)
{
    const qsizetype start = valueStart(line);
    return start < 0 ? QByteArray() : line.mid(start);
}

// The RRULE lines of the task's VTODO (as masterTodo(): the calendar's own VTODO without
// RECURRENCE-ID, else its first one, or the text's root VTODO), unfolded, as the text has
// them.
QList<QByteArray> ruleLines(const QByteArray &resource)
{
    QList<QByteArray> first;
    bool haveFirst = false;
    QList<QByteArray> current;
    bool recurrenceId = false;
    int depth = 0;
    int todoDepth = -1;
    for (const QByteArray &line : unfoldedLines(resource)) {
        const QByteArray name = lineName(line);
        if (name == "BEGIN") {
            ++depth;
            if (todoDepth < 0 && depth <= 2 && lineValue(line).trimmed().toUpper() == "VTODO") {
                todoDepth = depth;
                current.clear();
                recurrenceId = false;
            }
        } else if (name == "END") {
            if (depth == todoDepth) {
                if (!recurrenceId)
                    return current;
                if (!haveFirst) {
                    first = current;
                    haveFirst = true;
                }
                todoDepth = -1;
            }
            --depth;
        } else if (depth == todoDepth) {
            if (name == "RRULE")
                current.append(line);
            else if (name == "RECURRENCE-ID")
                recurrenceId = true;
        }
    }
    return first;
}

// What libical made of each rule of a VTODO, in order: "P:" and the rule as libical writes it,
// or "U:" and the text of a rule it could not read (and replaced by an error property).
QList<QByteArray> ruleKeys(icalcomponent *todo)
{
    static constexpr char Unreadable[] = "RRULE property. Removing entire property: ";
    QList<QByteArray> keys;
    for (icalproperty *p = icalcomponent_get_first_property(todo, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(todo, ICAL_ANY_PROPERTY)) {
        const icalproperty_kind kind = icalproperty_isa(p);
        if (kind == ICAL_RRULE_PROPERTY) {
            keys.append("P:" + text(icalproperty_get_value_as_string(p)));
        } else if (kind == ICAL_XLICERROR_PROPERTY) {
            const QByteArray error = text(icalproperty_get_xlicerror(p));
            const qsizetype at = error.indexOf(Unreadable);
            if (at >= 0)
                keys.append("U:" + error.mid(at + qsizetype(sizeof Unreadable) - 1));
        }
    }
    return keys;
}

QByteArray ruleKey(const QByteArray &value)
{
    const icalrecurrencetype recurrence = icalrecurrencetype_from_string(value.constData());
    icalerror_clear_errno();
    if (recurrence.freq == ICAL_NO_RECURRENCE)
        return "U:" + value;
    char *written = icalrecurrencetype_as_string_r(const_cast<icalrecurrencetype *>(&recurrence));
    const QByteArray key = "P:" + text(written);
    icalmemory_free_buffer(written);
    return key;
}

// The rule lines of the task `todo` of `resource` (parsed, errors not yet stripped): the lines
// as the text has them where they are the ones libical read into the task, else the rules as
// libical writes them (a text too damaged to tell).
QList<QByteArray> taskRules(icalcomponent *todo, const QByteArray &resource)
{
    const QList<QByteArray> keys = ruleKeys(todo);
    if (keys.isEmpty())
        return {};
    const QList<QByteArray> lines = ruleLines(resource);
    bool same = lines.size() == keys.size();
    for (qsizetype i = 0; same && i < lines.size(); ++i)
        same = ruleKey(lineValue(lines.at(i))) == keys.at(i);
    if (same)
        return lines;
    QList<QByteArray> written;
    for (const QByteArray &key : keys) {
        if (key.startsWith("P:"))
            written.append("RRULE:" + key.mid(2));
    }
    return written;
}

// A content line folded at 75 octets, never inside a UTF-8 character.
QByteArray folded(const QByteArray &line)
{
    QByteArray out;
    qsizetype start = 0;
    int limit = 75;
    while (line.size() - start > limit) {
        qsizetype cut = start + limit;
        while (cut > start + 1 && (uchar(line.at(cut)) & 0xc0) == 0x80)
            --cut;
        out += line.mid(start, cut - start) + "\r\n ";
        start = cut;
        limit = 74; // the continuation's leading space counts
    }
    return out + line.mid(start);
}

// The name of the stand-in for a rule line while libical writes the text.
constexpr char RuleStandIn[] = "X-KARVEL-RULE-LINE";

void removeStandIns(icalcomponent *c)
{
    std::vector<icalproperty *> found;
    for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_X_PROPERTY)) {
        if (qstricmp(icalproperty_get_x_name(p), RuleStandIn) == 0)
            found.push_back(p);
    }
    for (icalproperty *p : found) {
        icalcomponent_remove_property(c, p);
        icalproperty_free(p);
    }
}

// --- The occurrence of a repeating task ---

// The display alarm of a repeating task: the first one, at a fixed time or relative to the
// task's start or due time.
icalcomponent *occurrenceAlarm(icalcomponent *todo)
{
    for (icalcomponent *a = icalcomponent_get_first_component(todo, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(todo, ICAL_VALARM_COMPONENT)) {
        icalproperty *action = icalcomponent_get_first_property(a, ICAL_ACTION_PROPERTY);
        icalproperty *trigger = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY);
        if (action && trigger && icalproperty_get_action(action) == ICAL_ACTION_DISPLAY)
            return a;
    }
    return nullptr;
}

bool relatedToEnd(icalproperty *trigger)
{
    icalparameter *related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
    return related && icalparameter_get_related(related) == ICAL_RELATED_END;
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

// `c` without parse errors and with the first property only of each of `once`: `c` itself
// when it needs no tidying (or is another program's own component, stripped in place), else a
// copy. libical removes one property in time linear in all of a component's: dropping
// thousands one by one is quadratic, so the rest is copied instead. Its components are
// moved into the copy.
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
    // Moved over as they are, not copied (a copy would lose what copyOf keeps).
    while (icalcomponent *sub = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT)) {
        icalcomponent_remove_component(c, sub);
        icalcomponent_add_component(copy, sub);
    }
    return copy;
}

// Puts each copy in the place of its original among the children of `parent`, so that the
// first VTODO, the first alarm and the first zone of a name stay the first. In one pass:
// libical adds a component at the end and takes one off the front at once.
void replaceChildren(icalcomponent *parent,
                     const std::unordered_map<icalcomponent *, icalcomponent *> &copies)
{
    std::vector<icalcomponent *> children;
    for (icalcomponent *sub = icalcomponent_get_first_component(parent, ICAL_ANY_COMPONENT); sub;
         sub = icalcomponent_get_next_component(parent, ICAL_ANY_COMPONENT))
        children.push_back(sub);
    for (icalcomponent *c : children)
        icalcomponent_remove_component(parent, c);
    for (icalcomponent *c : children) {
        const auto it = copies.find(c);
        if (it == copies.end()) {
            icalcomponent_add_component(parent, c);
        } else {
            icalcomponent_free(c);
            icalcomponent_add_component(parent, it->second);
        }
    }
}

// `c` tidied (see tidied()) in its place in `parent` (or as `root`).
icalcomponent *tidy(icalcomponent *parent, icalcomponent *c, Component *root, Kinds once)
{
    icalcomponent *copy = tidied(c, once);
    if (copy == c)
        return c;
    if (parent)
        replaceChildren(parent, {{c, copy}});
    else
        root->reset(copy);
    return copy;
}

// Drops the parse errors from every component, without recursion, each child of a component
// in its place.
void stripErrors(Component *root)
{
    std::vector<icalcomponent *> open{tidy(nullptr, root->get(), root, {})};
    while (!open.empty()) {
        icalcomponent *parent = open.back();
        open.pop_back();
        std::unordered_map<icalcomponent *, icalcomponent *> copies;
        for (icalcomponent *sub = icalcomponent_get_first_component(parent, ICAL_ANY_COMPONENT);
             sub; sub = icalcomponent_get_next_component(parent, ICAL_ANY_COMPONENT)) {
            icalcomponent *kept = tidied(sub, {});
            if (kept != sub)
                copies.emplace(sub, kept);
            open.push_back(kept);
        }
        if (!copies.empty())
            replaceChildren(parent, copies);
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

// The reminder of a repeating task: its current occurrence (DTSTART, else DUE) moved by the
// offset of its display alarm (which may be relative to the start or to the due time), or the
// occurrence itself when it has no display alarm.
qint64 occurrenceReminder(icalcomponent *todo, icalcomponent *calendar)
{
    const qint64 start = propertyTime(todo, ICAL_DTSTART_PROPERTY, calendar);
    const qint64 due = propertyTime(todo, ICAL_DUE_PROPERTY, calendar);
    icalcomponent *alarm = occurrenceAlarm(todo);
    if (!alarm)
        return start ? start : due;
    icalproperty *trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
    const icaltriggertype t = icalproperty_get_trigger(trigger);
    if (!icaltime_is_null_time(t.time))
        return toUtc(t.time, trigger, calendar);
    const qint64 base = relatedToEnd(trigger) ? (due ? due : start) : (start ? start : due);
    return base ? base + icaldurationtype_as_int(t.duration) : 0;
}

// The task's values in a VTODO whose UID was read, with its rule lines (taskRules()).
void readValues(icalcomponent *todo, icalcomponent *calendar, const QList<QByteArray> &rules,
                IcalTask *task)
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

    if (!rules.isEmpty())
        f.repeat = lineValue(rules.first());
    if (!f.repeat.isEmpty()) {
        f.alarmTime = occurrenceReminder(todo, calendar);
        f.alarm = f.alarmTime != 0;
    } else if (icalcomponent *alarm = karvelAlarm(todo)) {
        icalproperty *trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        f.alarmTime = toUtc(icalproperty_get_trigger(trigger).time, trigger, calendar);
        f.alarm = f.alarmTime != 0;
    }
}

// A wall-clock time as libical has it, without a zone.
icaltimetype wallTime(const QDateTime &dateTime)
{
    icaltimetype t = icaltime_null_time();
    const QDate d = dateTime.date();
    const QTime time = dateTime.time();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    t.hour = time.hour();
    t.minute = time.minute();
    t.second = time.second();
    return t;
}

icaltimezone *zoneOf(const char *tzid, icalcomponent *calendar)
{
    icaltimezone *zone = calendarZone(calendar, tzid);
    return zone ? zone : icaltimezone_get_builtin_timezone(tzid);
}

// Sets a date or date-time property to `seconds` in the form it has: in UTC, in its TZID's
// zone, as a date while it falls on local midnight, else as local time.
void moveTime(icalproperty *p, qint64 seconds, icalcomponent *calendar)
{
    const icaltimetype old = icalproperty_get_datetime_with_component(p, nullptr);
    icalparameter *tzidParameter = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    const char *tzid = tzidParameter ? icalparameter_get_tzid(tzidParameter) : nullptr;
    icaltimetype t;
    if (icaltime_is_utc(old)) {
        t = fromUtc(seconds);
    } else if (tzid && !old.is_date) {
        if (icaltimezone *zone = zoneOf(tzid, calendar)) {
            t = icaltime_from_timet_with_zone(time_t(seconds), 0, zone);
            t.zone = nullptr;
        } else {
            const QTimeZone named{QByteArray(tzid)};
            t = wallTime(named.isValid() ? QDateTime::fromSecsSinceEpoch(seconds, named)
                                         : QDateTime::fromSecsSinceEpoch(seconds));
        }
    } else {
        const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds);
        t = wallTime(local);
        t.is_date = old.is_date && local.time() == QTime(0, 0);
        icalproperty_remove_parameter_by_kind(p, ICAL_TZID_PARAMETER);
    }
    if (t.is_date) {
        icalproperty_set_value(p, icalvalue_new_date(t));
    } else {
        icalproperty_remove_parameter_by_kind(p, ICAL_VALUE_PARAMETER);
        icalproperty_set_value(p, icalvalue_new_datetime(t));
    }
}

// A new DTSTART at `seconds`: in the local zone by its name, with the zone's description in
// the calendar, so that other clients repeat it at the same wall-clock time across changes of
// daylight-saving time; as local time where libical does not know the zone; in UTC where that
// is the local zone.
void addStart(icalcomponent *calendar, icalcomponent *todo, qint64 seconds)
{
    const QByteArray id = QTimeZone::systemTimeZoneId();
    if (id == "UTC" || id == "Etc/UTC") {
        icalcomponent_add_property(todo, icalproperty_new_dtstart(fromUtc(seconds)));
        return;
    }
    icaltimezone *zone = id.isEmpty() ? nullptr : icaltimezone_get_builtin_timezone(id.constData());
    icalcomponent *description = zone ? icaltimezone_get_component(zone) : nullptr;
    if (!description) {
        icalcomponent_add_property(
            todo, icalproperty_new_dtstart(wallTime(QDateTime::fromSecsSinceEpoch(seconds))));
        return;
    }
    icaltimetype t = icaltime_from_timet_with_zone(time_t(seconds), 0, zone);
    t.zone = nullptr;
    icalproperty *start = icalproperty_new_dtstart(t);
    icalproperty_add_parameter(start, icalparameter_new_tzid(id.constData()));
    icalcomponent_add_property(todo, start);
    if (icalcomponent_get_timezone(calendar, id.constData()))
        return;
    // libical's description goes back to the zone's beginnings: from this start on is enough.
    icalcomponent *copy = icalcomponent_new_clone(description);
    icaltimezone_truncate_vtimezone(copy, fromUtc(seconds), icaltime_null_time(), 0);
    removeAll(copy, ICAL_TZID_PROPERTY);
    icalcomponent_add_property(copy, icalproperty_new_tzid(id.constData()));
    icalcomponent_add_component(calendar, copy);
}

// Sets the alarm's one TRIGGER (added when it has none), without a zone; returns it.
icalproperty *setTrigger(icalcomponent *alarm, const icaltriggertype &trigger)
{
    icalproperty *p = single(alarm, ICAL_TRIGGER_PROPERTY);
    if (!p) {
        p = icalproperty_new_trigger(trigger);
        icalcomponent_add_property(alarm, p);
    }
    icalproperty_set_trigger(p, trigger);
    icalproperty_remove_parameter_by_kind(p, ICAL_TZID_PARAMETER);
    return p;
}

// Sets the alarm to ring `offset` seconds from the task's start (from its due time with `toDue`).
void setRelativeTrigger(icalcomponent *alarm, qint64 offset, bool toDue)
{
    icaltriggertype trigger{};
    trigger.time = icaltime_null_time();
    trigger.duration =
        icaldurationtype_from_int(int(std::clamp<qint64>(offset, -1LL << 30, 1LL << 30)));
    icalproperty *p = setTrigger(alarm, trigger);
    icalproperty_remove_parameter_by_kind(p, ICAL_VALUE_PARAMETER);
    icalproperty_set_parameter(
        p, icalparameter_new_related(toDue ? ICAL_RELATED_END : ICAL_RELATED_START));
}

// A repeating task's reminder, as the clients that repeat tasks keep it: the occurrence moves
// (DTSTART and DUE together, keeping their distance) and the display alarm stays at its
// distance from it. Whatever else the task holds stays as it is, STATUS included: an
// occurrence done is a task moved on, never the series completed.
void writeOccurrence(icalcomponent *calendar, icalcomponent *todo, const SyncFields &fields,
                     const SyncFields &old)
{
    icalproperty *startProperty = single(todo, ICAL_DTSTART_PROPERTY);
    icalproperty *dueProperty = single(todo, ICAL_DUE_PROPERTY);
    const qint64 start = propertyTime(todo, ICAL_DTSTART_PROPERTY, calendar);
    const qint64 due = propertyTime(todo, ICAL_DUE_PROPERTY, calendar);
    icalcomponent *alarm = occurrenceAlarm(todo);
    if (!fields.alarm) {
        if (alarm) {
            icalcomponent_remove_component(todo, alarm);
            icalcomponent_free(alarm);
        }
        return;
    }
    const bool wasRepeating = !old.repeat.isEmpty();
    if (wasRepeating && old.alarm && old.alarmTime == fields.alarmTime)
        return;
    const qint64 anchor = start ? start : due;
    // The reminder's distance from its occurrence, as the server's copy has it.
    const qint64 offset = anchor && old.alarm ? old.alarmTime - anchor : 0;
    const qint64 target = fields.alarmTime - offset;
    if (!anchor) {
        removeAll(todo, ICAL_DTSTART_PROPERTY); // one at no real time is none
        addStart(calendar, todo, target);
    } else {
        const qint64 shift = target - anchor;
        if (startProperty && start)
            moveTime(startProperty, start + shift, calendar);
        if (dueProperty && due)
            moveTime(dueProperty, due + shift, calendar);
    }
    const bool toDue = anchor && !start;
    const qint64 newAnchor =
        propertyTime(todo, toDue ? ICAL_DUE_PROPERTY : ICAL_DTSTART_PROPERTY, calendar);
    // Karvel's series rings where the other clients see it; another client's series without
    // an alarm stays without one while its occurrence is the reminder.
    const bool needsAlarm = !alarm && !wasRepeating;
    if (needsAlarm || occurrenceReminder(todo, calendar) != fields.alarmTime) {
        if (!alarm) {
            alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
            icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
            icalcomponent_add_component(todo, alarm);
        }
        setRelativeTrigger(alarm, fields.alarmTime - newAnchor, toDue);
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
    readValues(todo, calendar, taskRules(todo, resource), &task);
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
    // The rule lines before libical's errors go: a rule it could not read is one of them.
    const QList<QByteArray> baseRules = todo ? taskRules(todo, base) : QList<QByteArray>();
    if (todo) {
        stripErrors(&root);
        todo = tidy(root.get(), masterTodo(root.get()), &root, TodoKinds);
        readValues(todo, root.get(), baseRules, &old);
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

    // The alarm's text follows the title while it is Karvel's own (none yet, or the title it
    // was written with); another client's text is its own.
    const auto followTitle = [&](icalcomponent *alarm) {
        icalproperty *said = icalcomponent_get_first_property(alarm, ICAL_DESCRIPTION_PROPERTY);
        const QByteArray saidText = said ? text(icalproperty_get_description(said)) : "";
        if (!said || (saidText != summaryText &&
                      (saidText == oldSummaryText || saidText == old.fields.title)))
            setText(alarm, ICAL_DESCRIPTION_PROPERTY, summaryText);
    };

    if (!fields.repeat.isEmpty()) {
        writeOccurrence(root.get(), todo, fields, old.fields);
        if (icalcomponent *alarm = occurrenceAlarm(todo); alarm && fields.alarm)
            followTitle(tidy(todo, alarm, &root, AlarmKinds));
    } else {
        // A task that stops repeating keeps its alarm, at the fixed time it rings next.
        const bool wasRepeating = !old.fields.repeat.isEmpty();
        icalcomponent *alarm = wasRepeating ? occurrenceAlarm(todo) : karvelAlarm(todo);
        if (alarm)
            alarm = tidy(todo, alarm, &root, AlarmKinds);
        if (fields.alarm) {
            const bool changed = !alarm || wasRepeating || fields.alarm != old.fields.alarm ||
                                 fields.alarmTime != old.fields.alarmTime;
            if (!alarm) {
                alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
                icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
                icalcomponent_add_component(todo, alarm);
            }
            if (changed) {
                icaltriggertype trigger{};
                trigger.time = fromUtc(fields.alarmTime);
                trigger.duration = icaldurationtype_null_duration();
                icalproperty *p = setTrigger(alarm, trigger);
                icalproperty_remove_parameter_by_kind(p, ICAL_RELATED_PARAMETER);
                icalproperty_set_parameter(p, icalparameter_new_value(ICAL_VALUE_DATETIME));
            }
            followTitle(alarm);
        } else if (alarm) {
            icalcomponent_remove_component(todo, alarm);
            icalcomponent_free(alarm);
        }
    }

    // The rule: the resource's own lines while Karvel leaves it as it is, else Karvel's. The
    // lines stand in as placeholders while libical writes the text.
    QList<QByteArray> rules;
    if (!fields.repeat.isEmpty() || !old.fields.repeat.isEmpty()) {
        if (fields.repeat == old.fields.repeat) {
            rules = baseRules;
        } else {
            if (!fields.repeat.isEmpty() && IsRuleText(fields.repeat))
                rules.append("RRULE:" + fields.repeat);
            // The exceptions and added dates belonged to the rule Karvel replaced.
            removeAll(todo, ICAL_EXDATE_PROPERTY);
            removeAll(todo, ICAL_RDATE_PROPERTY);
        }
        removeAll(todo, ICAL_RRULE_PROPERTY);
        removeStandIns(todo);
        for (qsizetype i = 0; i < rules.size(); ++i) {
            icalproperty *p = icalproperty_new_x(QByteArray::number(i).constData());
            icalproperty_set_x_name(p, RuleStandIn);
            icalcomponent_add_property(todo, p);
        }
    }

    char *out = icalcomponent_as_ical_string_r(root.get());
    QByteArray result(out);
    icalmemory_free_buffer(out);
    for (qsizetype i = 0; i < rules.size(); ++i) {
        const QByteArray standIn =
            "\r\n" + QByteArray(RuleStandIn) + ':' + QByteArray::number(i) + "\r\n";
        result.replace(standIn, "\r\n" + folded(rules.at(i)) + "\r\n");
    }
    return result;
}
