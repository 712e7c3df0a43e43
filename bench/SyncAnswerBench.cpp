// Reading what a hostile server may send, each beside a floor of the same size read the
// ordinary way in the same run (part of karvel_sync_bench; needs no server):
//  - HostileAnswer/<shape>: a multistatus answer built to be slow or deep, against an
//    ordinary listing of as many bytes. Counters: bytes, floor_ms, ratio (time / floor).
//  - RepeatedProperties: writing back a task of 23,815 SUMMARY lines, against reading the
//    same text with libical (the parse every write does anyway). Counters as above.

#include "sync/DavXml.h"
#include "sync/TaskIcal.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

const QByteArray Open = "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\" "
                        "xmlns:c=\"urn:ietf:params:xml:ns:caldav\">";
const QByteArray Close = "</d:multistatus>";

// An ordinary ETag listing of at least `bytes` bytes.
QByteArray listing(qsizetype bytes)
{
    QByteArray xml = Open;
    for (int i = 0; xml.size() < bytes; ++i)
        xml += "<d:response><d:href>/cal/" + QByteArray::number(i) +
               ".ics</d:href><d:propstat><d:prop><d:getetag>\"" + QByteArray::number(i) +
               "\"</d:getetag></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
               "</d:response>";
    return xml + Close;
}

QByteArray hostile(int shape)
{
    QByteArray xml;
    switch (shape) {
    case 0: // 160,000 namespace declarations on the root and as many elements (3.7 MB)
        xml = "<d:multistatus xmlns:d=\"DAV:\"";
        for (int i = 0; i < 160'000; ++i)
            xml += " xmlns:n" + QByteArray::number(i) + "=\"u\"";
        xml += '>';
        for (int i = 0; i < 160'000; ++i)
            xml += "<d:x/>";
        return xml + Close;
    case 1: // 50,000 elements nested in supported-report-set (about 350 KB)
        xml = Open + "<d:response><d:href>/cal/</d:href><d:propstat><d:prop>"
                     "<d:supported-report-set>";
        for (int i = 0; i < 50'000; ++i)
            xml += "<d:x>";
        for (int i = 0; i < 50'000; ++i)
            xml += "</d:x>";
        return xml + "</d:supported-report-set></d:prop></d:propstat></d:response>" + Close;
    default: // 160,000 elements declaring one namespace each, within the limits (3.5 MB)
        xml = Open;
        for (int i = 0; i < 160'000; ++i)
            xml += "<n:x xmlns:n=\"urn:n" + QByteArray::number(i % 10) + "\"/>";
        return xml + Close;
    }
}

void HostileAnswer(benchmark::State &state)
{
    const QByteArray bad = hostile(int(state.range(0)));
    const QByteArray ordinary = listing(bad.size());
    double floorMs = 0;
    double ms = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(DavXml::parseMultistatus(ordinary));
        floorMs += double(t.nsecsElapsed()) / 1e6;
        t.restart();
        benchmark::DoNotOptimize(DavXml::parseMultistatus(bad));
        const double one = double(t.nsecsElapsed()) / 1e6;
        ms += one;
        state.SetIterationTime(one / 1000.0);
    }
    const double n = double(state.iterations());
    state.counters["bytes"] = double(bad.size());
    state.counters["floor_ms"] = floorMs / n;
    state.counters["ratio"] = ms / floorMs;
}

void RepeatedProperties(benchmark::State &state)
{
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VTODO\r\nUID:u\r\n";
    for (int i = 0; i < 23'815; ++i)
        ics += "SUMMARY:s\r\n";
    ics += "END:VTODO\r\nEND:VCALENDAR\r\n";
    const IcalTask task = ReadIcalTask(ics);
    if (task.kind != IcalTask::Task)
        qFatal("repeated properties: not read");
    SyncFields fields = task.fields;
    fields.doneTime = 1704067200;
    double floorMs = 0;
    double ms = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(ReadIcalTask(ics));
        floorMs += double(t.nsecsElapsed()) / 1e6;
        t.restart();
        benchmark::DoNotOptimize(WriteIcalTask(ics, task.uid, fields, 1704067200, 1704067200));
        const double one = double(t.nsecsElapsed()) / 1e6;
        ms += one;
        state.SetIterationTime(one / 1000.0);
    }
    const double n = double(state.iterations());
    state.counters["bytes"] = double(ics.size());
    state.counters["floor_ms"] = floorMs / n;
    state.counters["ratio"] = ms / floorMs;
}

BENCHMARK(HostileAnswer)
    ->ArgName("shape")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RepeatedProperties)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
