#!/usr/bin/env bash
# gravewick doctor: each file of a data folder, what it is and what the game will do with it.
set -u
gw="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir" "$dir.json"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$gw" --data-dir "$dir/none" doctor | grep -q 'no data folder yet' || fail "no folder"
"$gw" --data-dir "$dir/none" doctor >/dev/null || fail "no folder is exit 0"
"$gw" --data-dir "$dir" prefs set SelectedLevel 3 >/dev/null || fail "set"
printf '{"money":5,"guns":[]}' > "$dir/gunsData.data"
out=$("$gw" --data-dir "$dir" doctor) || fail "a sound folder is exit 0: $out"
echo "$out" | grep -q 'prefs.sqlite: progress store, SQLite, [0-9]* bytes: ok (use): 1 entries' || fail "prefs: $out"
echo "$out" | grep -q 'gunsData.data: gun save.*ok (use): 5 coins, 0 guns' || fail "save: $out"
before=$(cat "$dir/gunsData.data")

printf '{"money":' > "$dir/gunsData.data"
printf 'half' > "$dir/.gunsData.data.tmp-abc123"
printf 'old' > "$dir/gunsData.data.corrupt"
printf 'GWNAVMSH' > "$dir/navmesh-00000000000000ff.cache"
out=$("$gw" --data-dir "$dir" doctor); rc=$?
[ $rc -eq 1 ] || fail "findings are exit 1, got $rc"
echo "$out" | grep -q 'gunsData.data: .*damaged (set aside as gunsData.data.corrupt' || fail "damaged save: $out"
echo "$out" | grep -q 'tmp-abc123: unfinished write.*stray (removed at the next start)' || fail "temp: $out"
echo "$out" | grep -q 'gunsData.data.corrupt: damaged copy.*kept' || fail "kept copy: $out"
echo "$out" | grep -q 'navmesh-00000000000000ff.cache: .*damaged (rebuild' || fail "navmesh: $out"
[ "$(cat "$dir/gunsData.data")" = '{"money":' ] || fail "doctor changed a file"
[ -e "$dir/.gunsData.data.tmp-abc123" ] || fail "doctor removed a file"
: > "$dir/prefs.sqlite"
"$gw" --data-dir "$dir" doctor --json > "$dir.json"; [ $? -eq 1 ] || fail "json exit"
python3 - "$dir.json" <<'PY' || fail "json"
import json, sys
d = json.load(open(sys.argv[1]))
states = {f["file"]: f["state"] for f in d["files"]}
assert d["problems"] is True, d
assert states["prefs.sqlite"] == "damaged", states
assert states["gunsData.data"] == "damaged", states
assert states["gunsData.data.corrupt"] == "kept", states
PY

echo "doctor: 1 passed, 0 failed"
