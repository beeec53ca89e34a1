#!/usr/bin/env bash
# A first run in the terminal, as a new player has it: nothing stored beforehand. Consent, Play,
# level 1, which sends a first-timer to the tutorial: walk to the first check point, turn round
# to the training zombie and shoot it (the terminal cannot look down; its aim assist covers
# height), Next to the store, Play, and then level 1 itself, won by turning and firing.
set -u
gw="$1" assets="$2" out="$3"
command -v tmux >/dev/null || { echo "SKIP: tmux is missing (scripts/setup installs it)"; exit 77; }
rm -rf "$out" && mkdir -p "$out/data"
sock="gw-tut-$$"
tm() { tmux -L "$sock" -u "$@"; }
trap 'tm kill-server 2>/dev/null' EXIT

pane() { tm capture-pane -p -t gw; }
fail() {
    echo "FAIL: $1"
    echo "--- screen ---"
    pane
    echo "--------------"
    exit 1
}
wait_for() {
    local pattern="$1" limit=$(( ${2:-30} * 5 ))
    for ((i = 0; i < limit; i++)); do
        pane | grep -Eq -- "$pattern" && return 0
        # An ad of the simulated networks covers the screen at scene changes: close it, as a
        # player does, once its close button shows.
        pane | grep -q "\[ Close ad \]" && tm send-keys -t gw Enter
        sleep 0.2
    done
    fail "no /$pattern/ on the screen"
}
press() {
    for ((i = 0; i < 30; i++)); do
        pane | grep -Eq -- "▶ $1( |\$)" && { tm send-keys -t gw Enter; return 0; }
        pane | grep -q "\[ Close ad \]" && { tm send-keys -t gw Enter; sleep 0.2; continue; }
        tm send-keys -t gw Down
        sleep 0.2
    done
    fail "no button '$1' in the list"
}
# Sends key $1 every 0.1 s for $2 seconds, as a held key repeats.
hold() {
    for ((k = 0; k < $2 * 10; k++)); do
        tm send-keys -t gw "$1"
        sleep 0.1
    done
}
# Turns a step and fires, over and over, until the screen matches $1 (at most $2 seconds).
sweep_until() {
    local limit=$(( $2 * 4 ))
    for ((i = 0; i < limit; i++)); do
        pane | grep -Eq -- "$1" && return 0
        tm send-keys -t gw Right ' '
        sleep 0.25
    done
    fail "no /$1/ after sweeping for $2 s"
}

tm new-session -d -s gw -x 80 -y 24 \
    "env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color '$gw' --assets '$assets' tui --data-dir '$out/data' --frames 30000 2>'$out/stderr'; echo \$? >'$out/rc'; sleep 60"

wait_for "▶ I agree"
tm send-keys -t gw Enter
wait_for "▶ Play"
press Play
wait_for "Select Level"
pane | grep -Eq "2 locked" || fail "the level selection hides the locked levels"
press 1

wait_for "^ Gravewick GamePlayTutorial"
wait_for "Pistol [0-9]+\|[0-9]+"
# The first check point is a few metres ahead; reaching it lets the player look round.
hold w 4
# The training zombie stands behind the start: half a turn, then fire.
for ((k = 0; k < 36; k++)); do tm send-keys -t gw Right; sleep 0.05; done
sleep 1
for ((k = 0; k < 40; k++)); do
    pane | grep -q "Tutorial Complete" && break
    tm send-keys -t gw ' '
    sleep 0.3
done
wait_for "Tutorial Complete" 5
[ "$("$gw" --data-dir "$out/data" prefs get Is_GamePlayTutorial_Played)" = 1 ] ||
    fail "the tutorial was not stored as played"
press Next
wait_for "Weapon Store"
press Play

wait_for "^ Gravewick GamePlay "
wait_for "♥ \[[█░]{10}\] +[0-9]+  Pistol"
sweep_until "Level Complete" 120
tm send-keys -t gw q
for ((i = 0; i < 50; i++)); do [ -s "$out/rc" ] && break; sleep 0.2; done
[ -s "$out/rc" ] || fail "q did not end the run"
rc=$(cat "$out/rc")
[ "$rc" = 0 ] || { cat "$out/stderr"; fail "gravewick tui exited with $rc"; }
[ "$("$gw" --data-dir "$out/data" prefs get ClearedLevel)" = 1 ] ||
    fail "level 1 was not stored as cleared"
echo "tui.tutorial: passed"
