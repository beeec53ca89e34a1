#!/usr/bin/env bash
# The bot plays the whole game from a fresh data folder: the tutorial, three levels, every story
# chapter and free play until it dies. Then the stored progress must show each of them.
set -u
gw="$1"
assets="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; echo "--- autoplay output:"; cat "$dir/out.txt"; exit 1; }
key() { "$gw" --data-dir "$dir" prefs get "$1" 2>/dev/null; }

"$gw" --assets "$assets" autoplay --journey all --data-dir "$dir" > "$dir/out.txt" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "autoplay exit $rc"
grep -q 'result      ok' "$dir/out.txt" || fail "no ok result"

# The order of the tour, as a player sees it.
order=$(grep -o -E 'tutorial complete|win: level 3 |win: story chapter [0-9]+|death: free play' \
    "$dir/out.txt" | tr '\n' '|')
chapters=$(grep -c 'win: story chapter ' "$dir/out.txt")
[ "$chapters" -ge 3 ] || fail "$chapters story chapters won, at least 3 expected"
expected="tutorial complete|win: level 3 |"
for i in $(seq 1 "$chapters"); do expected="${expected}win: story chapter $i|"; done
expected="${expected}death: free play|"
[ "$order" = "$expected" ] || fail "the tour went: $order"
[ "$(grep -c '^  .*Mother: \|^  .*Doughter: ' "$dir/out.txt")" -ge $((6 * chapters)) ] ||
    fail "fewer than 6 dialog lines a chapter were read"

[ "$(key Is_GamePlayTutorial_Played)" = "1" ] || fail "tutorial key"
[ "$(key ClearedLevel)" = "3" ] || fail "ClearedLevel: $(key ClearedLevel)"
for i in 0 1 2; do key "levelStart$i" >/dev/null || fail "no stars for level $i"; done
# The last chapter was won: the story starts over and the home screen offers a replay.
[ "$(key StoryIndex)" = "0" ] || fail "StoryIndex: $(key StoryIndex)"
[ "$(key StoryIndex_complete)" = "1" ] || fail "StoryIndex_complete"
starts=$(key StoryModePlayCount)
[ -n "$starts" ] && [ "$starts" -ge "$chapters" ] ||
    fail "StoryModePlayCount: '$starts' for $chapters chapters"
[ "$(key StoryMode)" = "0" ] || fail "the home screen clears StoryMode"
echo "autoplay.all: passed ($chapters chapters)"
