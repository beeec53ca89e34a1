#!/usr/bin/env bash
# What `gravewick scenario` does with hostile input: a folder, values nested beyond reason, and
# bytes that are not UTF-8 in what it reports.
set -u
gw="$1"
assets="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out=$("$gw" --assets "$assets" scenario "$dir" 2>&1); rc=$?
[ $rc -eq 2 ] || fail "a folder is exit 2, got $rc"
echo "$out" | grep -q "is a folder" || fail "a folder is named as one: $out"

python3 -c "
import sys
n = 10000
open(sys.argv[1], 'w').write('{\"start\": \"Splash\", \"steps\": [{\"expect\": \"time\", \"eq\": ' + '[' * n + ']' * n + '}]}')
" "$dir/deep.json"
out=$("$gw" --assets "$assets" scenario "$dir/deep.json" --quiet 2>&1); rc=$?
[ $rc -eq 2 ] || fail "10,000 nested arrays are exit 2, got $rc: $out"
echo "$out" | grep -q "nest deeper than" || fail "the nesting is named: $out"

# A progress key that is not UTF-8, put there from outside: the report is written anyway.
mkdir -p "$dir/data"
"$gw" --data-dir "$dir/data" prefs set SelectedLevel 1 >/dev/null || fail "prefs set"
python3 -c "
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.execute(\"INSERT INTO prefs(key, kind, value) VALUES(CAST(x'66FF6F' AS TEXT), 0, 7)\")
c.commit()
" "$dir/data/prefs.sqlite" || fail "could not plant the key"
printf '{"start": "Splash", "steps": [{"frames": 1}]}' > "$dir/one.json"
"$gw" --assets "$assets" scenario "$dir/one.json" --data-dir "$dir/data" --report "$dir/r.json" --quiet
rc=$?
[ $rc -eq 0 ] || fail "the run is exit 0, got $rc"
python3 -c "
import json, sys
r = json.load(open(sys.argv[1], encoding='utf-8'))
assert r['prefs']['f\ufffdo'] == {'int': 7}, r['prefs']
" "$dir/r.json" || fail "the report shows the key with a replacement character"
echo "scenario input: 1 passed, 0 failed"
