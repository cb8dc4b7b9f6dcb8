#!/usr/bin/env bash
# The live window as a person uses it, on a virtual display (Xvfb) with a
# real mouse and keyboard (xdotool): the window opens on a scenario that
# starts Notes and Contacts, a drag scrolls Contacts, a stroke along the menu
# bar goes back to Notes, "Hello" is typed, F2 takes a screenshot, and
# SIGTERM ends the session. The recording plays back with pocketsim to the
# same screenshot byte for byte; the idle window costs under 1 % of a core
# over 10 seconds; its title names the screen. Without a display --window
# fails at once and says why.
#
# usage: window_session.sh POCKETSIM OUT_DIR
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -uo pipefail

POCKETSIM=$1
OUT=$2
HERE=$(cd "$(dirname "$0")" && pwd)

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAILED: $*"; [ -f "$OUT/live.log" ] && tail -n 20 "$OUT/live.log"; exit 1; }
command -v Xvfb >/dev/null || skip "Xvfb is not installed (Debian package xvfb)"
command -v xdotool >/dev/null || skip "xdotool is not installed (Debian package xdotool)"

rm -rf "$OUT"
mkdir -p "$OUT"

# Without a display, and with SDL's driver that shows nothing: a message at
# once, a non-zero exit, no device booted.
no_window() {  # no_window NAME ENV...
    local name=$1; shift
    local start end
    start=$(date +%s%N)
    env "$@" "$POCKETSIM" --window --out "$OUT/$name" >"$OUT/$name.log" 2>&1 && fail "$name: --window exited 0"
    end=$(date +%s%N)
    grep -q "no window can be shown" "$OUT/$name.log" || fail "$name: no message says why: $(cat "$OUT/$name.log")"
    [ $(( (end - start) / 1000000 )) -lt 3000 ] || fail "$name: it took $(( (end - start) / 1000000 )) ms to give up"
    [ ! -e "$OUT/$name/device" ] || fail "$name: a device was booted"
    echo "ok: $name: $(grep 'no window' "$OUT/$name.log")"
}
no_window nodisplay -u DISPLAY -u WAYLAND_DISPLAY
no_window dummy SDL_VIDEODRIVER=dummy

# A virtual display of its own.
exec 3>"$OUT/display"
Xvfb -displayfd 3 -screen 0 800x720x24 -nolisten tcp >"$OUT/xvfb.log" 2>&1 &
XVFB=$!
exec 3>&-
PID=
cleanup() {
    [ -n "$PID" ] && kill -KILL "$PID" 2>/dev/null
    kill "$XVFB" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$OUT/display" ] && break; sleep 0.1; done
[ -s "$OUT/display" ] || fail "Xvfb did not start: $(cat "$OUT/xvfb.log")"
export DISPLAY=":$(head -n 1 "$OUT/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

"$POCKETSIM" --window --out "$OUT/live" --record "$OUT/session.scn" "$HERE/notes_contacts.scn" >"$OUT/live.log" 2>&1 &
PID=$!

# The title says when the product's engine runs: the session is live then.
WID=
title=
for _ in $(seq 200); do
    WID=$(xdotool search --class '^pocketsim$' 2>/dev/null | head -n 1)
    [ -n "$WID" ] && title=$(xdotool getwindowname "$WID")
    [[ "$title" == *"engine running"* ]] && break
    kill -0 "$PID" 2>/dev/null || fail "the window ended early"
    sleep 0.1
done
[[ "$title" == *"engine running"* ]] || fail "the title never said the engine runs: \"$title\""
[[ "$title" == "pocketsim — 240x320 — "* ]] || fail "the title does not name the screen: \"$title\""
echo "ok: title \"$title\""
xdotool windowfocus --sync "$WID"

# Device points, twice their size in the window.
at() { xdotool mousemove --window "$WID" $(( $1 * 2 )) $(( $2 * 2 )); }
drag() {  # drag X1 Y1 X2 Y2 STEPS
    local i
    at "$1" "$2"
    xdotool mousedown 1
    for i in $(seq "$5"); do
        at $(( $1 + ($3 - $1) * i / $5 )) $(( $2 + ($4 - $2) * i / $5 ))
        sleep 0.02
    done
    xdotool mouseup 1
}

drag 120 250 120 110 10      # Contacts' list follows the finger
sleep 1
drag 60 307 100 307 8        # rightwards along the menu bar: back to Notes
sleep 1
xdotool type --delay 60 "Hello"
sleep 0.5
xdotool key F2
for _ in $(seq 50); do [ -f "$OUT/live/shot-001.png" ] && break; sleep 0.1; done
[ -f "$OUT/live/shot-001.png" ] || fail "F2 wrote no screenshot"

# Idle: what the whole window costs over 10 seconds of doing nothing.
sleep 1
ticks() { awk '{print $14 + $15 + $16 + $17}' "/proc/$PID/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep 10
after=$(ticks)
permille=$(( (after - before) * 1000 / (10 * hz) ))
echo "ok: idle cost $(( after - before )) ticks of $(( 10 * hz )) in 10 s ($permille per mille of a core)"
[ "$permille" -lt 10 ] || fail "the idle window used $permille per mille of a core"

kill -TERM "$PID"
wait "$PID"
status=$?
PID=
[ "$status" -eq 0 ] || fail "the window ended with status $status after SIGTERM"

# The recording holds what was done and plays back to the same screenshot.
for want in '^down ' '^move ' '^up ' '^text "H"' '^shot shot-001$' '^wait [0-9]+$'; do
    grep -Eq "$want" "$OUT/session.scn" || fail "the recording has no line like /$want/"
done
# Played back with a check at its end: the stroke brought Notes back.
{ cat "$OUT/session.scn"; echo 'expect foreground "Notes"'; } >"$OUT/checked.scn"
"$POCKETSIM" --out "$OUT/replay" "$OUT/checked.scn" >"$OUT/replay.log" 2>&1 || fail "the recording did not play back: $(grep -A2 FAILED "$OUT/replay.log")"
cmp "$OUT/live/shot-001.png" "$OUT/replay/shot-001.png" || fail "the replayed screenshot differs from the live one"
echo "ok: the recording ($(grep -c . "$OUT/session.scn") lines) plays back to the live screenshot byte for byte"
echo "1 passed, 0 failed"
