#!/usr/bin/env bash
# The bot plays the Outpost with seed 1: it uses the leader (who follows), sends him to the gate
# once and fights until the road's waves are down or it dies. Its event lines and its summary
# must agree, and no ally may ever have been turned against the player by its shots.
set -u
gw="$1"
assets="$2"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
fail() { echo "FAIL: $*"; echo "--- autoplay output:"; cat "$out"; exit 1; }

"$gw" --assets "$assets" autoplay --journey npcs --seed 1 --debug-log > "$out" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "autoplay exit $rc"
grep -q '^  result      ok$' "$out" || fail "no ok result"
grep -q '^  engine log  0 errors' "$out" || fail "engine errors"
grep -q 'autoplay fight: .* -> Command: ' "$out" || fail "the fight never entered Command"
grep -q ' pressed use on Leader$' "$out" || fail "the leader was not used"
grep -q ' Leader follows the player$' "$out" || fail "the leader does not follow"
[ "$(grep -c ' sending the followers to the gate ' "$out")" = "1" ] || fail "not sent to the gate once"
grep -q ' Leader is ordered to (0.0, 10.0)$' "$out" || fail "the leader was not ordered to the gate"
[ "$(grep -c ' NPC .* appears at .*(spawned)$' "$out")" -ge 1 ] || fail "no NPC from the spawner"
[ "$(grep -c ' NPC .* appears at ' "$out")" -ge 7 ] || fail "the scene's seven NPCs did not all appear"
grep -Eq ' (the waves are down after|death: )' "$out" || fail "neither the waves down nor a death"
grep -q '^  journey     the Outpost, the waves ' "$out" || fail "no Outpost journey line"

# The allies never turn on the player: the bot never shot one.
grep -Eq ' (Leader|Guard|Lookout) attacks the player$' "$out" && fail "an ally turned on the player"
grep -q '(faction 1) killed by the player' "$out" && fail "the player killed an ally"

# The summary counts what the event lines told.
npcs=$(grep '^  npcs ' "$out") || fail "no npcs line"
hits=$(echo "$npcs" | sed -n 's/.* NPC shots, \([0-9]*\) on the player.*/\1/p')
[ "$hits" = "$(grep -c ' hurt by ' "$out")" ] || fail "hits on the player: $npcs"
k1=$(echo "$npcs" | sed -n 's/.*killed by faction: 1: \([0-9]*\), 2: \([0-9]*\), 3: \([0-9]*\).*/\1 \2 \3/p')
read -r a b c <<< "$k1"
[ -n "$c" ] || fail "kills by faction: $npcs"
[ $((a + b + c)) = "$(grep -c ') killed by ' "$out")" ] || fail "kills by faction: $npcs"
shots=$(echo "$npcs" | sed -n 's/.*; \([0-9]*\) NPC shots.*/\1/p')
[ -n "$shots" ] && [ "$shots" -gt 0 ] || fail "no NPC shots: $npcs"
echo "autoplay.npcs: passed ($npcs)"
