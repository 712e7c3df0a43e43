<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>AtomicFile</name>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Show this help and exit.</source>
        <translation>Diese Hilfe zeigen und beenden.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Die Version zeigen und beenden.</translation>
    </message>
    <message>
        <source>Karvel: a small to-do list with timed reminders.</source>
        <translation>Karvel: eine kleine Aufgabenliste mit Erinnerungen.</translation>
    </message>
    <message>
        <source>Start rolled up to the bar (the first argument, in any letter case).</source>
        <translation>Auf die Leiste eingerollt starten (das erste Argument, Groß- oder Kleinschreibung).</translation>
    </message>
    <message>
        <source>
Files:
  The tasks live in $XDG_DATA_HOME/karvel/default.xml (~/.local/share/karvel),
  the settings in $XDG_CONFIG_HOME/karvel/karvel.ini (~/.config/karvel).
  Portable mode: when default.xml, karvel.ini or a file named &quot;portable&quot;
  stands beside the executable, both files live beside the executable.
  The help page, the export template and the chime are read beside the
  executable, then from &lt;prefix&gt;/share/karvel; a Templet.htm of your own in
  the data folder wins.

This copy%1:
  tasks:    %2
  settings: %3
</source>
        <translation>
Dateien:
  Die Aufgaben liegen in $XDG_DATA_HOME/karvel/default.xml (~/.local/share/karvel),
  die Einstellungen in $XDG_CONFIG_HOME/karvel/karvel.ini (~/.config/karvel).
  Portabler Modus: Liegt default.xml, karvel.ini oder eine Datei namens &quot;portable&quot;
  neben dem Programm, liegen beide Dateien neben dem Programm.
  Hilfeseite, Exportvorlage und Signalton werden neben dem Programm gesucht,
  dann in &lt;prefix&gt;/share/karvel; eine eigene Templet.htm im Datenordner
  hat Vorrang.

Diese Kopie%1:
  Aufgaben:      %2
  Einstellungen: %3
</translation>
    </message>
    <message>
        <source> (portable)</source>
        <translation> (portabel)</translation>
    </message>
</context>
<context>
    <name>InstanceLock</name>
    <message>
        <source>Karvel cannot start: %1. Remove it, or start Karvel with XDG_RUNTIME_DIR set to a folder of your own.</source>
        <translation>Karvel kann nicht starten: %1. Entfernen Sie es, oder starten Sie Karvel mit XDG_RUNTIME_DIR auf einem eigenen Ordner.</translation>
    </message>
    <message>
        <source>the folder %1 belongs to another user</source>
        <translation>der Ordner %1 gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>the folder %1 is open to other users</source>
        <translation>der Ordner %1 ist für andere Benutzer offen</translation>
    </message>
    <message>
        <source>%1 is not a plain file</source>
        <translation>%1 ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>the lock file %1 belongs to another user</source>
        <translation>die Sperrdatei %1 gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 ist kein Ordner</translation>
    </message>
</context>
<context>
    <name>Msg</name>
    <message>
        <source>Are you sure you want to quit?</source>
        <translation>Möchten Sie Karvel wirklich beenden?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the item?</source>
        <translation>Möchten Sie die Aufgabe wirklich löschen?</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Neue Aufgabe</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Aufgabe</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Erinnerung</translation>
    </message>
    <message>
        <source>Title can not be blank</source>
        <translation>Der Titel darf nicht leer sein</translation>
    </message>
    <message>
        <source>Reminder time must be in the future</source>
        <translation>Die Erinnerungszeit muss in der Zukunft liegen</translation>
    </message>
    <message>
        <source>You have some thing to do!</source>
        <translation>Sie haben etwas zu tun!</translation>
    </message>
    <message>
        <source>Templet for export can not be found! Please reinstall Karvel.</source>
        <translation>Die Exportvorlage wurde nicht gefunden! Bitte installieren Sie Karvel neu.</translation>
    </message>
</context>
<context>
    <name>OpenDocument</name>
    <message>
        <source>No browser could be started to open %1.</source>
        <translation>Es konnte kein Browser gestartet werden, um %1 zu öffnen.</translation>
    </message>
</context>
<context>
    <name>PictureButton</name>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>RunKarvel</name>
    <message>
        <source>Karvel needs a graphical session (no display found).</source>
        <translation>Karvel braucht eine grafische Sitzung (keine Anzeige gefunden).</translation>
    </message>
</context>
<context>
    <name>Sync</name>
    <message>
        <source>The server did not accept the user name or password.</source>
        <translation>Der Server hat Benutzer oder Passwort nicht angenommen.</translation>
    </message>
    <message>
        <source>The server refused access (403).</source>
        <translation>Der Server hat den Zugriff verweigert (403).</translation>
    </message>
    <message>
        <source>The address was not found on the server (404).</source>
        <translation>Die Adresse wurde auf dem Server nicht gefunden (404).</translation>
    </message>
    <message>
        <source>The server has no room left (507).</source>
        <translation>Auf dem Server ist kein Platz mehr (507).</translation>
    </message>
    <message>
        <source>The server had an error (%1).</source>
        <translation>Auf dem Server ist ein Fehler aufgetreten (%1).</translation>
    </message>
    <message>
        <source>The server answered with an unexpected status (%1).</source>
        <translation>Der Server antwortete mit einem unerwarteten Status (%1).</translation>
    </message>
    <message>
        <source>Could not reach the server.</source>
        <translation>Der Server ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>The connection broke off before the server&apos;s answer was complete.</source>
        <translation>Die Verbindung brach ab, bevor die Antwort des Servers vollständig war.</translation>
    </message>
    <message>
        <source>The server took too long to answer.</source>
        <translation>Der Server hat zu lange nicht geantwortet.</translation>
    </message>
    <message>
        <source>The server&apos;s answer was too large.</source>
        <translation>Die Antwort des Servers war zu groß.</translation>
    </message>
    <message>
        <source>Plain http is only used for this computer; use an https address.</source>
        <translation>Unverschlüsseltes http gilt nur für diesen Computer; verwenden Sie eine https-Adresse.</translation>
    </message>
    <message>
        <source>The server&apos;s certificate was not accepted.</source>
        <translation>Das Zertifikat des Servers wurde nicht akzeptiert.</translation>
    </message>
    <message>
        <source>Cancelled.</source>
        <translation>Abgebrochen.</translation>
    </message>
    <message>
        <source>The server address is not an http or https address.</source>
        <translation>Die Serveradresse ist keine http- oder https-Adresse.</translation>
    </message>
    <message>
        <source>The sync is not installed: no %1 beside Karvel or in %2.</source>
        <translation>Der Abgleich ist nicht installiert: kein %1 neben Karvel oder in %2.</translation>
    </message>
    <message>
        <source>The sync could not be loaded: %1</source>
        <translation>Der Abgleich konnte nicht geladen werden: %1</translation>
    </message>
    <message>
        <source>The sync could not be loaded: %1 lacks its entry points.</source>
        <translation>Der Abgleich konnte nicht geladen werden: %1 fehlen die Einsprungpunkte.</translation>
    </message>
    <message>
        <source>The sync was updated to version %1: restart Karvel to use it.</source>
        <translation>Der Abgleich wurde auf Version %1 aktualisiert: Starten Sie Karvel neu, um ihn zu nutzen.</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 Sekunde</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 Sekunden</translation>
    </message>
    <message>
        <source>1 minute</source>
        <translation>1 Minute</translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation>%1 Minuten</translation>
    </message>
    <message>
        <source>Sync is off.</source>
        <translation>Der Abgleich ist aus.</translation>
    </message>
    <message>
        <source>Reading the password…</source>
        <translation>Passwort wird gelesen …</translation>
    </message>
    <message>
        <source>Enter the password on the Sync page.</source>
        <translation>Geben Sie das Passwort auf der Seite Abgleich ein.</translation>
    </message>
    <message>
        <source>Sending %1 of %2 changes…</source>
        <translation>Änderung %1 von %2 wird gesendet …</translation>
    </message>
    <message>
        <source>Last sync: %1.</source>
        <translation>Letzter Abgleich: %1.</translation>
    </message>
    <message>
        <source>Check the user name and password, then press Sync now.</source>
        <translation>Prüfen Sie Benutzer und Passwort, dann drücken Sie „Jetzt abgleichen“.</translation>
    </message>
    <message>
        <source>Next try in %1.</source>
        <translation>Nächster Versuch in %1.</translation>
    </message>
    <message>
        <source>Sync cancelled.</source>
        <translation>Abgleich abgebrochen.</translation>
    </message>
    <message>
        <source>The sync state could not be read and was started afresh.</source>
        <translation>Der Stand des Abgleichs war nicht lesbar und wurde neu begonnen.</translation>
    </message>
    <message>
        <source>This server has several task lists: choose one.</source>
        <translation>Dieser Server hat mehrere Aufgabenlisten: Wählen Sie eine.</translation>
    </message>
    <message>
        <source>The server&apos;s answer could not be read.</source>
        <translation>Die Antwort des Servers war nicht lesbar.</translation>
    </message>
    <message>
        <source>The chosen address is not a task list.</source>
        <translation>Die gewählte Adresse ist keine Aufgabenliste.</translation>
    </message>
    <message>
        <source>No task list was found at this address.</source>
        <translation>Unter dieser Adresse wurde keine Aufgabenliste gefunden.</translation>
    </message>
    <message>
        <source>The task lists are on another server: enter its address.</source>
        <translation>Die Aufgabenlisten liegen auf einem anderen Server: Geben Sie dessen Adresse ein.</translation>
    </message>
    <message>
        <source>Put the user name and password in their own fields.</source>
        <translation>Tragen Sie Benutzername und Passwort in ihre eigenen Felder ein.</translation>
    </message>
    <message>
        <source>1 task on the server could not be read: %1: %2</source>
        <translation>1 Aufgabe auf dem Server konnte nicht gelesen werden: %1: %2</translation>
    </message>
    <message>
        <source>%1 tasks on the server could not be read, among them %2: %3</source>
        <translation>%1 Aufgaben auf dem Server konnten nicht gelesen werden, darunter %2: %3</translation>
    </message>
    <message>
        <source>The server lists none of %1 synced tasks; nothing was deleted. Press Sync now to delete them here too.</source>
        <translation>Der Server führt keine der %1 abgeglichenen Aufgaben; nichts wurde gelöscht. Drücken Sie „Jetzt abgleichen“, um sie auch hier zu löschen.</translation>
    </message>
    <message>
        <source>The server lists only %1 of %2 synced tasks; nothing was deleted. Press Sync now to delete the other %3 here too.</source>
        <translation>Der Server führt nur %1 von %2 abgeglichenen Aufgaben; nichts wurde gelöscht. Drücken Sie „Jetzt abgleichen“, um die übrigen %3 auch hier zu löschen.</translation>
    </message>
    <message>
        <source>Writing %1 failed: %2</source>
        <translation>Schreiben von %1 fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>It is larger than 256 KB.</source>
        <translation>Größer als 256 KB.</translation>
    </message>
    <message>
        <source>It holds a NUL character.</source>
        <translation>Enthält ein NUL-Zeichen.</translation>
    </message>
    <message>
        <source>It is not iCalendar text.</source>
        <translation>Kein iCalendar-Text.</translation>
    </message>
    <message>
        <source>Its task has no UID.</source>
        <translation>Die Aufgabe darin hat keine UID.</translation>
    </message>
    <message>
        <source>Its UID holds a control character.</source>
        <translation>Die UID enthält ein Steuerzeichen.</translation>
    </message>
</context>
<context>
    <name>SyncPage</name>
    <message>
        <source>Server:</source>
        <translation>Server:</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>Benutzer:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Sync every</source>
        <translation>Abgleich alle</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>Sync now</source>
        <translation>Jetzt abgleichen</translation>
    </message>
    <message>
        <source>Task list</source>
        <translation>Aufgabenliste</translation>
    </message>
    <message>
        <source>Sync status</source>
        <translation>Stand des Abgleichs</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Choose a task list…</source>
        <translation>Aufgabenliste wählen …</translation>
    </message>
    <message>
        <source>
No secret store: the password is kept for this session.</source>
        <translation>
Kein Passwortspeicher: Das Passwort gilt nur für diese Sitzung.</translation>
    </message>
</context>
<context>
    <name>TaskDescription</name>
    <message>
        <source>==== Reminder Time at: %1 ====</source>
        <translation>==== Erinnerung um: %1 ====</translation>
    </message>
    <message>
        <source>==== Description ====</source>
        <translation>==== Beschreibung ====</translation>
    </message>
    <message>
        <source>ringing</source>
        <translation>klingelt</translation>
    </message>
    <message>
        <source>reminder at %1</source>
        <translation>Erinnerung um %1</translation>
    </message>
    <message>
        <source>%1; %2</source>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>Repeats every day</source>
        <translation>Wiederholt sich täglich</translation>
    </message>
    <message>
        <source>Repeats every weekday (Mon–Fri)</source>
        <translation>Wiederholt sich werktags (Mo–Fr)</translation>
    </message>
    <message>
        <source>Repeats every week</source>
        <translation>Wiederholt sich wöchentlich</translation>
    </message>
    <message>
        <source>Repeats every month</source>
        <translation>Wiederholt sich monatlich</translation>
    </message>
    <message>
        <source>Repeats every year</source>
        <translation>Wiederholt sich jährlich</translation>
    </message>
    <message>
        <source>Repeats (custom)</source>
        <translation>Wiederholt sich (benutzerdefiniert)</translation>
    </message>
</context>
<context>
    <name>TaskFile</name>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>„%1“ ist keine gültige Gleitkommazahl</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>„%1“ ist keine gültige Ganzzahl</translation>
    </message>
    <message>
        <source>Every task number is in use</source>
        <translation>Alle Aufgabennummern sind vergeben</translation>
    </message>
    <message>
        <source>Element does not contain a single text node</source>
        <translation>Das Element enthält nicht genau einen Textknoten</translation>
    </message>
    <message>
        <source>
Line: </source>
        <translation>
Zeile: </translation>
    </message>
    <message>
        <source>Item index out of bounds (%1)</source>
        <translation>Aufgabenindex außerhalb des Bereichs (%1)</translation>
    </message>
</context>
<context>
    <name>TaskListModel</name>
    <message>
        <source>%1 – %2</source>
        <translation>%1 – %2</translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source>About</source>
        <translation>Über Karvel</translation>
    </message>
    <message>
        <source>Karvel, Version %1</source>
        <translation>Karvel, Version %1</translation>
    </message>
    <message>
        <source>Copyright (C) 2025-2026 by</source>
        <translation>Copyright (C) 2025–2026</translation>
    </message>
    <message>
        <source>The Karvel team (karvel@example.org)</source>
        <translation>Das Karvel-Team (karvel@example.org)</translation>
    </message>
    <message>
        <source>Homepage (%1)</source>
        <translation>Homepage (%1)</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>TfrmDetail</name>
    <message>
        <source>Create time:</source>
        <translation>Erstellt:</translation>
    </message>
    <message>
        <source>Done time:</source>
        <translation>Erledigt:</translation>
    </message>
    <message>
        <source>Deleted time:</source>
        <translation>Gelöscht:</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titel:</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>Notiz:</translation>
    </message>
    <message>
        <source>Word wrap</source>
        <translation>Umbruch</translation>
    </message>
    <message>
        <source>Remind me at:</source>
        <translation>Erinnern am:</translation>
    </message>
    <message>
        <source>Reminder date</source>
        <translation>Datum der Erinnerung</translation>
    </message>
    <message>
        <source>Reminder time</source>
        <translation>Uhrzeit der Erinnerung</translation>
    </message>
    <message>
        <source>Have done it!</source>
        <translation>Erledigt!</translation>
    </message>
    <message>
        <source>Keep it!</source>
        <translation>Behalten!</translation>
    </message>
    <message>
        <source>Delete it!</source>
        <translation>Löschen!</translation>
    </message>
    <message>
        <source>Remind me again in</source>
        <translation>Erneut erinnern in</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Inner Error:Unknow Open Type</source>
        <translation>Interner Fehler: unbekannte Art des Öffnens</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1 Minute</translation>
    </message>
    <message>
        <source>5 Minutes</source>
        <translation>5 Minuten</translation>
    </message>
    <message>
        <source>10 Minutes</source>
        <translation>10 Minuten</translation>
    </message>
    <message>
        <source>30 Minutes</source>
        <translation>30 Minuten</translation>
    </message>
    <message>
        <source>1 Hour</source>
        <translation>1 Stunde</translation>
    </message>
    <message>
        <source>2 Hours</source>
        <translation>2 Stunden</translation>
    </message>
    <message>
        <source>5 Hours</source>
        <translation>5 Stunden</translation>
    </message>
    <message>
        <source>1 Day</source>
        <translation>1 Tag</translation>
    </message>
    <message>
        <source>2 Days</source>
        <translation>2 Tagen</translation>
    </message>
    <message>
        <source>5 Days</source>
        <translation>5 Tagen</translation>
    </message>
    <message>
        <source>7 Days</source>
        <translation>7 Tagen</translation>
    </message>
    <message>
        <source>10 Days</source>
        <translation>10 Tagen</translation>
    </message>
    <message>
        <source>30 Days</source>
        <translation>30 Tagen</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>Every day</source>
        <translation>Jeden Tag</translation>
    </message>
    <message>
        <source>Every weekday (Mon–Fri)</source>
        <translation>Jeden Werktag (Mo–Fr)</translation>
    </message>
    <message>
        <source>Every week</source>
        <translation>Jede Woche</translation>
    </message>
    <message>
        <source>Every month</source>
        <translation>Jeden Monat</translation>
    </message>
    <message>
        <source>Every year</source>
        <translation>Jedes Jahr</translation>
    </message>
    <message>
        <source>Repeat:</source>
        <translation>Wiederholen:</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Repeats (custom)</source>
        <translation>Wiederholt sich (benutzerdefiniert)</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>HTML File(*.htm)</source>
        <translation>HTML-Datei (*.htm)</translation>
    </message>
    <message>
        <source>Roll up</source>
        <translation>Einrollen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>%1 home page</source>
        <translation>%1-Homepage</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über Karvel</translation>
    </message>
    <message>
        <source>Roll down</source>
        <translation>Ausrollen</translation>
    </message>
    <message>
        <source>Todo</source>
        <translation>Offen</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Have done it</source>
        <translation>Erledigt</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Erledigt</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Delete it!</source>
        <translation>Endgültig löschen!</translation>
    </message>
    <message>
        <source>Export to ...</source>
        <translation>Exportieren nach …</translation>
    </message>
    <message>
        <source>&amp;New Item</source>
        <translation>&amp;Neue Aufgabe</translation>
    </message>
    <message>
        <source>&amp;Modify</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Done</source>
        <translation>&amp;Erledigt</translation>
    </message>
    <message>
        <source>Dele&amp;te</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>D&amp;etail</source>
        <translation>&amp;Details</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Have done it!</source>
        <translation>Erledigt!</translation>
    </message>
    <message>
        <source>Remind me again in 5 Minutes</source>
        <translation>In 5 Minuten erneut erinnern</translation>
    </message>
    <message>
        <source>&amp;New item</source>
        <translation>&amp;Neue Aufgabe</translation>
    </message>
    <message>
        <source>Minimize</source>
        <comment>the tray menu: roll the window up</comment>
        <translation>Einrollen</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Restore</source>
        <comment>the tray menu: roll the window down</comment>
        <translation>Ausrollen</translation>
    </message>
    <message>
        <source>No browser could be started to show the help. The help page is %1</source>
        <translation>Es konnte kein Browser gestartet werden, um die Hilfe anzuzeigen. Die Hilfeseite ist %1</translation>
    </message>
</context>
<context>
    <name>TfrmOption</name>
    <message>
        <source>Option</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Minimize at startup</source>
        <translation>Eingerollt starten</translation>
    </message>
    <message>
        <source>Load Karvel at startup</source>
        <translation>Karvel bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Always on the top</source>
        <translation>Immer im Vordergrund</translation>
    </message>
    <message>
        <source>Keep bar when minimizing</source>
        <translation>Leiste beim Einrollen zeigen</translation>
    </message>
    <message>
        <source>Reminder</source>
        <translation>Erinnerung</translation>
    </message>
    <message>
        <source> Notification </source>
        <translation> Benachrichtigung </translation>
    </message>
    <message>
        <source>Flash Title </source>
        <translation>Leiste blinkt</translation>
    </message>
    <message>
        <source>Popup window</source>
        <translation>Fenster öffnen</translation>
    </message>
    <message>
        <source>Play sound</source>
        <translation>Ton abspielen</translation>
    </message>
    <message>
        <source>Sound file</source>
        <translation>Tondatei</translation>
    </message>
    <message>
        <source>...</source>
        <comment>the button that chooses a sound file</comment>
        <translation>…</translation>
    </message>
    <message>
        <source>Choose a sound file</source>
        <translation>Tondatei wählen</translation>
    </message>
    <message>
        <source>T</source>
        <comment>the button that tests the sound</comment>
        <translation>T</translation>
    </message>
    <message>
        <source>Test the sound</source>
        <translation>Ton testen</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Abgleich</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Error of reading of the register</source>
        <translation>Der Autostart-Eintrag konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>Sound files (*.wav *.mid)</source>
        <translation>Tondateien (*.wav *.mid)</translation>
    </message>
    <message>
        <source>Error of write of the register</source>
        <translation>Der Autostart-Ordner konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>Error of write of the register!</source>
        <translation>Der Autostart-Eintrag konnte nicht geschrieben werden!</translation>
    </message>
</context>
</TS>
