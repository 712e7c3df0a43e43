#!/usr/bin/env bash
# Makes the README's screenshot, docs/karvel.png: Karvel under Xvfb with a few sample tasks and
# one reminder due, so that the main window and the reminder dialog show together. It runs a
# portable copy in a temporary folder and touches no one's own tasks.
set -euo pipefail
cd "$(dirname "$0")/.."
. ./deps.sh
karvel_install_deps xvfb
karvel_build
cmake --build "${KARVEL_BUILD_DIR:-build}" --target grab_screen
build=${KARVEL_BUILD_DIR:-build}

work=$(mktemp -d)
pids=()
cleanup() {
    # The program first, then the X server it draws on.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A portable copy: the executable with its resources, the marker, sample tasks and settings.
cp "$build/karvel" "$build/Templet.htm" "$build/Ding.wav" "$work/"
cp -r "$build/help" "$build/translations" "$work/"
touch "$work/portable"
export TZ=UTC LANG=en_US.UTF-8 LC_ALL=
now=$(date +%s)
day() { awk -v s="$1" 'BEGIN { printf "%.8f", s / 86400 + 25569 }'; }
item() { # sid title content alarm alarmTime createTime doneTime
    printf '<TODOItem><SID>%s</SID><PID>0</PID><Priority>0</Priority><CreateTime>%s</CreateTime>' "$1" "$6"
    printf '<Title>%s</Title><Content>%s</Content><Alarm>%s</Alarm><AlarmTime>%s</AlarmTime>' "$2" "$3" "$4" "$5"
    printf '<DoneTime>%s</DoneTime><DeleteTime>0</DeleteTime></TODOItem>' "$7"
}
{
    printf '<?xml version="1.0"?><Todo>'
    item 1 'Call Anna about the trip' '"Tickets for Friday","Ask about the hotel"' TRUE "$(day $((now - 60)))" "$(day $((now - 86400)))" 0
    item 2 'Water the plants' '' FALSE 0 "$(day $((now - 7200)))" 0
    item 3 'Renew the library books' 'Three books, due Monday' TRUE "$(day $((now + 3 * 86400)))" "$(day $((now - 3600)))" 0
    item 4 'Pay the electricity bill' '' FALSE 0 "$(day $((now - 5 * 86400)))" 0
    item 5 'Send the birthday card' '' FALSE 0 "$(day $((now - 9 * 86400)))" "$(day $((now - 2 * 86400)))"
    printf '</Todo>'
} >"$work/default.xml"
cat >"$work/karvel.ini" <<'INI'
[Window]
Left=16
Top=16
Width=230
Height=380
State=0
[Remind]
PlaySound=F
FlashTitle=F
INI

mkdir -m 700 "$work/run"
Xvfb -displayfd 3 -screen 0 880x412x24 -wr -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export XDG_RUNTIME_DIR="$work/run"
"$work/karvel" &
pids+=($!)
sleep 3 # the window, then the reminder that fell due a minute ago
mkdir -p docs
"$build/tools/grab_screen" docs/karvel.png
echo "Wrote docs/karvel.png"
