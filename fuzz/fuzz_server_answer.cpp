// What a CalDAV server answers: a multistatus document and the iCalendar resources in it.
// Whatever a server sends, reading it ends cleanly; every value Karvel may send back (ETag,
// token, href) keeps its grammar; a cancel stops the reading; a task read from a resource keeps
// its UID when Karvel writes it back, and what Karvel wrote reads back as the same task, so a
// sync never sees a change that nobody made.
#include "FuzzSupport.h"

#include "sync/DavXml.h"
#include "sync/TaskIcal.h"

#include <atomic>

namespace {

QByteArray describe(const SyncFields &f)
{
    return "title '" + f.title + "' content '" + f.content + "' alarm " +
           QByteArray::number(f.alarm) + " at " + QByteArray::number(f.alarmTime) + " done " +
           QByteArray::number(f.doneTime) + " repeat '" + f.repeat + "'";
}

IcalTask writtenBack(const IcalTask &task, const QByteArray &resource, QByteArray *written)
{
    *written = WriteIcalTask(resource, task.uid, task.fields, task.created, task.modified);
    const IcalTask again = ReadIcalTask(*written);
    FUZZ_CHECK(again.kind == IcalTask::Task, "written back:\n%s", written->constData());
    FUZZ_CHECK(again.uid == task.uid, "uid '%s' became '%s'", task.uid.constData(),
               again.uid.constData());
    return again;
}

void checkResource(const QByteArray &resource)
{
    const IcalTask task = ReadIcalTask(resource);
    if (task.kind != IcalTask::Task)
        return;
    // A foreign text may lose what Karvel cannot hold on the first way through; after that,
    // writing and reading changes nothing.
    QByteArray first;
    const IcalTask once = writtenBack(task, resource, &first);
    QByteArray second;
    const IcalTask twice = writtenBack(once, first, &second);
    FUZZ_CHECK(twice.fields == once.fields, "read %s\nagain %s\nwritten back:\n%s",
               describe(once.fields).constData(), describe(twice.fields).constData(),
               second.constData());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = bytes(data, size);
    checkResource(input);
    const DavXml::Multistatus answer = DavXml::parseMultistatus(input);
    FUZZ_CHECK(answer.ok || answer.resources.isEmpty(), "a refused answer with resources");
    FUZZ_CHECK(answer.syncToken.isEmpty() || DavXml::isSyncToken(answer.syncToken), "token '%s'",
               answer.syncToken.constData());
    for (const DavXml::Resource &resource : answer.resources) {
        FUZZ_CHECK(resource.etag.isEmpty() || DavXml::isEntityTag(resource.etag), "ETag '%s'",
                   resource.etag.constData());
        for (const QString &href :
             QStringList{resource.href, resource.principal} + resource.calendarHomes)
            for (const QChar c : href)
                FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() != 0x7f, "href '%s'",
                           qPrintable(href));
        if (resource.hasCalendarData)
            checkResource(resource.calendarData);
    }
    const std::atomic<bool> cancelled{true};
    const DavXml::Multistatus stopped = DavXml::parseMultistatus(input, &cancelled);
    // Cancelled: nothing of the answer is used; not reached: the same answer.
    FUZZ_CHECK(stopped.cancelled
                   ? !stopped.ok && stopped.resources.isEmpty()
                   : stopped.ok == answer.ok && stopped.resources.size() == answer.resources.size(),
               "a cancelled reading gave %d resources", int(stopped.resources.size()));
    return 0;
}
