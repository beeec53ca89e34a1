#!/usr/bin/env bash
# The bot plays three levels from a fresh data folder; then the stored progress must show them:
# three levels cleared, stars for each, and the coins the bot saw come and go in the save file.
set -u
gw="$1"
assets="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; echo "--- autoplay output:"; cat "$dir/out.txt"; exit 1; }

"$gw" --assets "$assets" autoplay --data-dir "$dir" --levels 3 > "$dir/out.txt" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "autoplay exit $rc"
grep -q 'result      ok' "$dir/out.txt" || fail "no ok result"
[ "$(grep -c ' win: level ' "$dir/out.txt")" = "3" ] || fail "three wins"
grep -q 'scene GunSelection' "$dir/out.txt" || fail "the store was not visited"

[ "$("$gw" --data-dir "$dir" prefs get ClearedLevel)" = "3" ] || fail "ClearedLevel"
for i in 0 1 2; do
    line=$("$gw" --data-dir "$dir" prefs get "levelStart$i") || fail "no stars for level $i"
    case "$line" in
        1 | 2 | 3) ;;
        *) fail "stars of level $i: $line" ;;
    esac
done
"$gw" --data-dir "$dir" prefs get levelStart3 >/dev/null 2>&1 && fail "stars for a level never played"

# Coins: what the bot started with, less what it spent, plus what it saw paid, must be in the file.
money=$("$gw" --data-dir "$dir" save show | sed -n 's/^  "money": \([0-9-]*\),\{0,1\}$/\1/p')
[ -n "$money" ] || fail "no money in the save file"
coins=$(grep '^  coins ' "$dir/out.txt")
start=$(echo "$coins" | sed -n 's/^  coins *\([0-9]*\) at the start.*/\1/p')
kills=$(echo "$coins" | sed -n 's/.*; +\([0-9]*\) from kills.*/\1/p')
bonus=$(echo "$coins" | sed -n 's/.*, +\([0-9]*\) win bonuses.*/\1/p')
spent=$(echo "$coins" | sed -n 's/.*, -\([0-9]*\) in the store.*/\1/p')
[ -n "$start" ] && [ -n "$kills" ] && [ -n "$bonus" ] && [ -n "$spent" ] || fail "coins line: $coins"
[ "$kills" -gt 0 ] && [ "$bonus" -gt 0 ] || fail "no coins earned: $coins"
[ "$money" -eq $((start - spent + kills + bonus)) ] ||
    fail "save file holds $money coins, the bot saw $start - $spent + $kills + $bonus"
grep -qx '  camera      first person' "$dir/out.txt" || fail "the summary does not name the first-person view"

# In third person the bot still wins a level; the view it played in is named.
third=$("$gw" --assets "$assets" autoplay --levels 1 --camera third --debug-log 2>&1)
echo "$third" | grep -q 'Main Camera: first person -> third person: toggle pressed' ||
    fail "--camera third did not turn the view"
echo "$third" | grep -qx '  camera      third person' || fail "the summary does not name the third-person view"
echo "$third" | grep -qx '  result      ok' || fail "the third-person level did not end ok"
echo "autoplay.three_levels: passed ($money coins stored)"
