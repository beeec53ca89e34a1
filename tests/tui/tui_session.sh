#!/usr/bin/env bash
# `gravewick tui` in an 80 x 24 tmux pane, typed at like a player: the consent panel, agree, the
# home screen with its coin counter, the play button to the level selection, the first level
# through the store's play button, then the arena map with the HUD line, a pause and q.
set -u
gw="$1" assets="$2" out="$3"
command -v tmux >/dev/null || { echo "SKIP: tmux is missing (scripts/setup installs it)"; exit 77; }
rm -rf "$out" && mkdir -p "$out/data"
sock="gw-tui-$$"
tm() { tmux -L "$sock" -u "$@"; }
trap 'tm kill-server 2>/dev/null' EXIT

# The tutorial comes before the first level on a first run; this run goes to the level itself.
"$gw" --data-dir "$out/data" prefs set Is_GamePlayTutorial_Played 1 >/dev/null || exit 1

pane() { tm capture-pane -p -t gw; }
ads=0
fail() {
    echo "FAIL: $1"
    echo "--- screen ---"
    pane
    echo "--------------"
    exit 1
}
# Waits (up to $2 seconds, default 30: a loaded 2-core machine loads scenes slowly) for the
# screen to match the extended regular expression $1. An ad of the simulated networks covers the
# screen at scene changes: like a player, the run closes it once its close button shows.
wait_for() {
    local pattern="$1" limit=$(( ${2:-30} * 5 ))
    for ((i = 0; i < limit; i++)); do
        pane | grep -Eq -- "$pattern" && return 0
        if pane | grep -q "\[ Close ad \]"; then tm send-keys -t gw Enter; ads=$((ads + 1)); fi
        sleep 0.2
    done
    fail "no /$pattern/ on the screen"
}
# Moves the selection down the button list until the selected entry reads $1, then Enter.
press() {
    for ((i = 0; i < 100; i++)); do
        if pane | grep -q "ADVERTISEMENT"; then
            pane | grep -q "\[ Close ad \]" && tm send-keys -t gw Enter
            sleep 0.2
            continue
        fi
        pane | grep -Eq -- "▶ $1( |\$)" && { tm send-keys -t gw Enter; return 0; }
        tm send-keys -t gw Down
        sleep 0.2
    done
    fail "no button '$1' in the list"
}

tm new-session -d -s gw -x 80 -y 24 \
    "env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color '$gw' --assets '$assets' tui --data-dir '$out/data' --frames 9000 2>'$out/stderr'; echo \$? >'$out/rc'; sleep 60"

wait_for "▶ I agree"
wait_for "Privacy policy" 1
tm send-keys -t gw Enter

# The home screen afresh: its buttons, and the coin counter as the widget shows it (a number
# alone on its line of the text column).
wait_for "▶ Play"
pane | grep -Eq "^ {3}Store" || fail "the home screen lists no store button"
pane | grep -Eq "^.{32}[0-9][0-9,. ]*$" || fail "no coin counter on the home screen"
press Play

wait_for "Select Level"
press 1
wait_for "Weapon Store"
press Play

# The level: the arena's walls, the player's arrow, the zombies coming in, the HUD line.
wait_for "^ Gravewick GamePlay"
wait_for "♥ \[[█░]{10}\] +[0-9]+  [A-Za-z ]+ [0-9]+\|[0-9]+"
pane | grep -Eq "█{30,}" || fail "no wall across the map"
pane | grep -Eq "[↑↗→↘↓↙←↖]" || fail "no player on the map"
wait_for "Z" 20
tm send-keys -t gw p
wait_for "PAUSED"
wait_for "▶ Resume" 1
tm send-keys -t gw q
for ((i = 0; i < 50; i++)); do [ -s "$out/rc" ] && break; sleep 0.2; done
[ -s "$out/rc" ] || fail "q did not end the run"
rc=$(cat "$out/rc")
[ "$rc" = 0 ] || { cat "$out/stderr"; fail "gravewick tui exited with $rc"; }
echo "tui.session: passed"
