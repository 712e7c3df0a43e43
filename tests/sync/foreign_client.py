#!/usr/bin/python3
"""Another CalDAV client for the sync tests: python3-caldav acting on one task list.

foreign_client.py SERVER USER PASSWORD LIST add SUMMARY DESCRIPTION ALARM_UTC  -> prints the UID
foreign_client.py SERVER USER PASSWORD LIST complete UID
foreign_client.py SERVER USER PASSWORD LIST delete UID
foreign_client.py SERVER USER PASSWORD LIST dump                               -> JSON list
"""
import json
import sys
import uuid

import caldav


def escape(text):
    return (text.replace("\\", "\\\\").replace(";", "\\;").replace(",", "\\,")
            .replace("\n", "\\n"))


def main():
    server, user, password, list_url, command, *args = sys.argv[1:]
    client = caldav.DAVClient(url=server, username=user, password=password)
    tasks = client.calendar(url=list_url)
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
        print(uid)
    elif command == "complete":
        tasks.todo_by_uid(args[0]).complete()
    elif command == "delete":
        tasks.todo_by_uid(args[0]).delete()
    elif command == "dump":
        found = tasks.todos(include_completed=True)
        print(json.dumps([{"data": t.data} for t in found]))
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
