#!/usr/bin/env bash
# A short pacifist soak of free play: nobody is killed, so no zombie is added; the population,
# the host's objects and its routines must end as they were in the first whole minute of the
# fight.
set -u
gw="$1"
assets="$2"
minutes="${3:-5}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; echo "--- autoplay output:"; cat "$dir/out.txt"; exit 1; }

"$gw" --assets "$assets" autoplay --journey endless --pacifist --minutes "$minutes" \
    > "$dir/out.txt" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "autoplay exit $rc"
grep -q 'result      ok' "$dir/out.txt" || fail "no ok result"
grep -q ' 0 deaths, 0 kills ' "$dir/out.txt" || fail "a pacifist kills nobody and never dies"

# "  start       game minute 1: frame median ..., N zombies alive, N objects, N routines, ..."
figures() { sed -n "s/^  $1 .*, \([0-9]*\) zombies\{0,1\} alive, \([0-9]*\) objects, \([0-9]*\) routines,.*/\1 \2 \3/p" "$dir/out.txt"; }
read -r z0 o0 r0 <<< "$(figures start)"
read -r z1 o1 r1 <<< "$(figures end)"
[ -n "${z0:-}" ] && [ -n "${z1:-}" ] || fail "no start and end figures"
[ "$z0" -gt 0 ] || fail "no zombies to soak with"
[ "$z1" -eq "$z0" ] || fail "zombies $z0 -> $z1"
# Within 1.1 times of the first minute (objects come and go with shots and effects).
[ $((o1 * 10)) -le $((o0 * 11)) ] || fail "objects $o0 -> $o1"
[ $((r1 * 10)) -le $((r0 * 11)) ] || fail "routines $r0 -> $r1"
echo "autoplay.pacifist_soak: passed ($z0 zombies, objects $o0 -> $o1, routines $r0 -> $r1)"
