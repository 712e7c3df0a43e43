#!/usr/bin/python3
"""Another CalDAV client for the sync tests: python3-caldav acting on one task list.

foreign_client.py SERVER USER PASSWORD LIST add SUMMARY DESCRIPTION ALARM_UTC  -> prints the UID
foreign_client.py SERVER USER PASSWORD LIST add_repeating SUMMARY RRULE START -> prints the UID
    (START a Europe/Berlin wall-clock time, 20300325T090000; due an hour later; the display
    alarm 15 minutes before the start)
foreign_client.py SERVER USER PASSWORD LIST edit UID SUMMARY DESCRIPTION
foreign_client.py SERVER USER PASSWORD LIST complete UID
foreign_client.py SERVER USER PASSWORD LIST delete UID
foreign_client.py SERVER USER PASSWORD LIST dump                               -> JSON list
foreign_client.py SERVER USER PASSWORD LIST serve
    reads one command a line as a JSON list (["add", SUMMARY, DESCRIPTION, ALARM_UTC], ...)
    and answers each with one JSON line: {"ok": true, "out": ...} or {"ok": false, "error": ...}
"""
import datetime
import json
import sys
import traceback
import uuid

import caldav


def escape(text):
    return (text.replace("\\", "\\\\").replace(";", "\\;").replace(",", "\\,")
            .replace("\n", "\\n"))


BERLIN = (
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\n"
    "DTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\n"
    "DTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n")


def run(tasks, command, args):
    if command == "add":
        summary, description, alarm = args
        uid = str(uuid.uuid4())
        tasks.save_todo(
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Foreign//Test//EN\r\n"
            "BEGIN:VTODO\r\n"
            f"UID:{uid}\r\n"
            "DTSTAMP:20240105T080000Z\r\n"
            "CREATED:20240105T080000Z\r\n"
            f"SUMMARY:{escape(summary)}\r\n"
            f"DESCRIPTION:{escape(description)}\r\n"
            "PRIORITY:2\r\n"
            "CATEGORIES:Errands\r\n"
            "DUE:20300102T170000Z\r\n"
            "X-FOREIGN-FLAG:kept\r\n"
            "STATUS:NEEDS-ACTION\r\n"
            "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER;RELATED=END:-PT30M\r\nEND:VALARM\r\n"
            "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:reminder\r\n"
            f"TRIGGER;VALUE=DATE-TIME:{alarm}\r\nEND:VALARM\r\n"
            "END:VTODO\r\nEND:VCALENDAR\r\n")
        return uid
    if command == "add_repeating":
        summary, rule, start = args
        uid = str(uuid.uuid4())
        due = start[:9] + "%02d" % (int(start[9:11]) + 1) + start[11:]
        tasks.save_todo(
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Foreign//Test//EN\r\n"
            + BERLIN
            + "BEGIN:VTODO\r\n"
            f"UID:{uid}\r\n"
            "DTSTAMP:20240105T080000Z\r\n"
            f"SUMMARY:{escape(summary)}\r\n"
            f"DTSTART;TZID=Europe/Berlin:{start}\r\n"
            f"DUE;TZID=Europe/Berlin:{due}\r\n"
            f"RRULE:{rule}\r\n"
            "STATUS:NEEDS-ACTION\r\n"
            "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:reminder\r\n"
            "TRIGGER:-PT15M\r\nEND:VALARM\r\n"
            "END:VTODO\r\nEND:VCALENDAR\r\n")
        return uid
    if command == "edit":
        uid, summary, description = args
        todo = tasks.todo_by_uid(uid)
        component = todo.icalendar_component
        now = datetime.datetime.now(datetime.timezone.utc)
        for name, value in (("SUMMARY", summary), ("DESCRIPTION", description),
                            ("LAST-MODIFIED", now), ("DTSTAMP", now)):
            if name in component:
                del component[name]
            component.add(name, value)
        todo.save()
        return None
    if command == "complete":  # a task already done stays as it is
        todo = tasks.todo_by_uid(args[0])
        component = todo.icalendar_component
        if "COMPLETED" not in component and component.get("STATUS") != "COMPLETED":
            todo.complete()
        return None
    if command == "delete":
        tasks.todo_by_uid(args[0]).delete()
        return None
    if command == "dump":
        return [{"data": t.data} for t in tasks.todos(include_completed=True)]
    raise ValueError("unknown command " + command)


def main():
    server, user, password, list_url, command, *args = sys.argv[1:]
    client = caldav.DAVClient(url=server, username=user, password=password)
    tasks = client.calendar(url=list_url)
    if command == "serve":
        for line in sys.stdin:
            try:
                request = json.loads(line)
                answer = {"ok": True, "out": run(tasks, request[0], request[1:])}
            except Exception as error:  # the test reads the failure; the client goes on
                answer = {"ok": False, "error": traceback.format_exc()}
            print(json.dumps(answer), flush=True)
        return
    out = run(tasks, command, args)
    if command == "dump":
        print(json.dumps(out))
    elif out is not None:
        print(out)


if __name__ == "__main__":
    main()
