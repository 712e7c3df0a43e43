<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>AtomicFile</name>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Show this help and exit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Karvel: a small to-do list with timed reminders.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start rolled up to the bar (the first argument, in any letter case).</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (portable)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InstanceLock</name>
    <message>
        <source>Karvel cannot start: %1. Remove it, or start Karvel with XDG_RUNTIME_DIR set to a folder of your own.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the folder %1 belongs to another user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the folder %1 is open to other users</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a plain file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the lock file %1 belongs to another user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Msg</name>
    <message>
        <source>Are you sure you want to quit?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to delete the item?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title can not be blank</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reminder time must be in the future</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have some thing to do!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Templet for export can not be found! Please reinstall Karvel.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PictureButton</name>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Sync</name>
    <message>
        <source>The server did not accept the user name or password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server refused access (403).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The address was not found on the server (404).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server has no room left (507).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server had an error (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server answered with an unexpected status (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not reach the server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server took too long to answer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server&apos;s answer was too large.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plain http is only used for this computer; use an https address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server&apos;s certificate was not accepted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server address is not an http or https address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sync is not installed: no %1 beside Karvel or in %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sync could not be loaded: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sync could not be loaded: %1 lacks its entry points.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sync was updated to version %1: restart Karvel to use it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 second</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 minute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync is off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading the password…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter the password on the Sync page.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending %1 of %2 changes…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last sync: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check the user name and password, then press Sync now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next try in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sync state could not be read and was started afresh.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This server has several task lists: choose one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server&apos;s answer could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The chosen address is not a task list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No task list was found at this address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The task lists are on another server: enter its address.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SyncPage</name>
    <message>
        <source>Server:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync every</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Task list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a task list…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
No secret store: the password is kept for this session.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TaskDescription</name>
    <message>
        <source>==== Reminder Time at: %1 ====</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>==== Description ====</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ringing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reminder at %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TaskFile</name>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every task number is in use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Element does not contain a single text node</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Line: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Item index out of bounds (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Karvel, Version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copyright (C) 2025-2026 by</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Karvel team (karvel@example.org)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homepage (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfrmDetail</name>
    <message>
        <source>Create time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleted time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Word wrap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remind me at:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reminder date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reminder time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Have done it!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep it!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete it!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remind me again in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inner Error:Unknow Open Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5 Minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10 Minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>30 Minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 Hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2 Hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5 Hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 Day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2 Days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5 Days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7 Days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10 Days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>30 Days</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>HTML File(*.htm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roll up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 home page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Option</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roll down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Todo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Have done it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete it!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export to ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;New Item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Modify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dele&amp;te</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>D&amp;etail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Have done it!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remind me again in 5 Minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;New item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize</source>
        <comment>the tray menu: roll the window up</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <comment>the tray menu: roll the window down</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfrmOption</name>
    <message>
        <source>Option</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize at startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Karvel at startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always on the top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep bar when minimizing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reminder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Notification </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flash Title </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Popup window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>...</source>
        <comment>the button that chooses a sound file</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a sound file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T</source>
        <comment>the button that tests the sound</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test the sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error of reading of the register</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound files (*.wav *.mid)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error of write of the register</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error of write of the register!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
