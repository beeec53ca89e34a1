#!/usr/bin/env bash
# The bot with a person's limits (--skill human or terminal) plays seeds 1 to 10 from a fresh
# data folder, and the game must be winnable by a person: on the level journey level 1 is won
# with no death before it in at least 8 of 10 seeds and levels 1 to 3 with no death at all in at
# least 6; in free play the player lives at least 60 s in at least 8.
#   skill_goals.sh run GRAVEWICK ASSETS SKILL JOURNEY SEED RESULTS
#     plays one seed; the run must end as such a run ends (exit 0, or 1 for a level lost too
#     often) with no engine error; writes RESULTS/SKILL.JOURNEY.SEED: "1" or "0" per goal, and
#     the figures
#   skill_goals.sh check SKILL JOURNEY RESULTS
#     counts the ten seeds' results against the goals
set -u
fail() { echo "FAIL: $*"; exit 1; }

if [ "$1" = run ]; then
    gw="$2" assets="$3" skill="$4" journey="$5" seed="$6" results="$7"
    mkdir -p "$results"
    result="$results/$skill.$journey.$seed"
    rm -f "$result"
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
    out="$dir/out.txt"
    if [ "$journey" = level ]; then
        "$gw" --assets "$assets" autoplay --skill "$skill" --seed "$seed" --levels 3 >"$out" 2>&1
    else
        # The menus, the tutorial and the store take about two minutes; then a good while alive.
        "$gw" --assets "$assets" autoplay --skill "$skill" --seed "$seed" --journey endless \
            --minutes 3.5 >"$out" 2>&1
    fi
    rc=$?
    if [ $rc -ne 0 ] && [ $rc -ne 1 ]; then
        cat "$out"
        fail "seed $seed: exit $rc"
    fi
    grep -q "^  skill       $skill: " "$out" || { cat "$out"; fail "seed $seed: no skill line"; }
    if grep -q ' engine error: ' "$out"; then
        cat "$out"
        fail "seed $seed: an engine error"
    fi
    line=$(grep "^  skill  " "$out")
    if [ "$journey" = level ]; then
        # Deaths before the first win of level 1; deaths on any of the three.
        before=$(sed -n '/ win: level 1 /q; / death: level /p' "$out" | wc -l)
        wins=$(grep -c ' win: level ' "$out")
        deaths=$(grep -c ' death: level ' "$out")
        first=0 all=0
        grep -q ' win: level 1 ' "$out" && [ "$before" -eq 0 ] && first=1
        [ "$wins" -eq 3 ] && [ "$deaths" -eq 0 ] && all=1
        echo "$first $all seed $seed: $wins of 3 levels won, $deaths deaths ($line)" >"$result"
    else
        # Free play ends at the first death, so the time alive is what it survived (trips to
        # the store for rounds are pauses, not deaths). m:ss.t
        alive=$(echo "$line" | sed -n 's/.* \([0-9]*\):\([0-9]*\)\.[0-9] alive .*/\1 \2/p')
        [ -n "$alive" ] || fail "seed $seed: no time alive in '$line'"
        seconds=$(echo "$alive" | awk '{print $1 * 60 + $2}')
        lived=0
        [ "$seconds" -ge 60 ] && lived=1
        echo "$lived seed $seed: alive $seconds s ($line)" >"$result"
    fi
    cat "$result"
    exit 0
fi

[ "$1" = check ] || fail "usage: skill_goals.sh run ... | check ..."
skill="$2" journey="$3" results="$4"
first=0 all=0 lived=0
for seed in 1 2 3 4 5 6 7 8 9 10; do
    result="$results/$skill.$journey.$seed"
    [ -f "$result" ] || fail "no result for seed $seed"
    cat "$result"
    read -r a b _ <"$result"
    if [ "$journey" = level ]; then
        first=$((first + a)) all=$((all + b))
    else
        lived=$((lived + a))
    fi
done
if [ "$journey" = level ]; then
    echo "$skill: level 1 won without a death in $first of 10 seeds, levels 1-3 in $all of 10"
    [ "$first" -ge 8 ] || fail "level 1 in $first of 10 seeds (8 wanted)"
    [ "$all" -ge 6 ] || fail "levels 1-3 in $all of 10 seeds (6 wanted)"
else
    echo "$skill: free play survived 60 s in $lived of 10 seeds"
    [ "$lived" -ge 8 ] || fail "60 s in free play in $lived of 10 seeds (8 wanted)"
fi
echo "ok"
