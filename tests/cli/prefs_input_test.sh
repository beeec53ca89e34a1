#!/usr/bin/env bash
# What the prefs and save commands take and refuse: keys, numbers, the data folder's name, and
# save files that are broken or nested beyond reason.
set -u
gw="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

refused() {  # the command must be exit 2 and leave the store as it was
  local before after
  before=$("$gw" --data-dir "$dir" prefs list)
  "$gw" --data-dir "$dir" "$@" >/dev/null 2>&1; local rc=$?
  after=$("$gw" --data-dir "$dir" prefs list)
  [ $rc -eq 2 ] || fail "'$*' is exit 2, got $rc"
  [ "$before" = "$after" ] || fail "'$*' changed the store"
}
"$gw" --data-dir "$dir" prefs set K 5 >/dev/null || fail "a plain set"
refused prefs set "" 1
refused prefs set "$(printf 'k\377')" 1
refused prefs set K " 5"
refused prefs set K "5 "
refused prefs set K +5
refused prefs set F nan --float
refused prefs set F inf --float
refused prefs set F 1e39 --float
"$gw" --data-dir "$dir" prefs set F 1e-50 --float >/dev/null || fail "a tiny float is a float"
[ "$("$gw" --data-dir "$dir" prefs get F)" = "0.0" ] || fail "a tiny float rounds to 0"
"$gw" --data-dir "" prefs list >/dev/null 2>&1; [ $? -ne 0 ] || fail "an empty --data-dir is refused"

python3 -c "import sys; open(sys.argv[1], 'w').write('[' * 100000 + ']' * 100000)" "$dir/gunsData.data"
out=$("$gw" --data-dir "$dir" save show 2>&1); rc=$?
[ $rc -eq 1 ] || fail "a 100,000-deep save is exit 1, got $rc"
echo "$out" | grep -q "nest deeper than" || fail "the nesting is named: $out"
python3 -c "import sys; open(sys.argv[1], 'w').write('{\"money\": 5, \"guns\": [' + '{\"name\": \"x\"}, ' * 2000 + '}')" "$dir/gunsData.data"
out=$("$gw" --data-dir "$dir" save show 2>&1); rc=$?
[ $rc -eq 1 ] || fail "invalid JSON is exit 1, got $rc"
echo "$out" | grep -q "^near: " || fail "an excerpt is shown: $out"
[ "$(echo "$out" | wc -c)" -lt 1000 ] || fail "not the whole file: $(echo "$out" | wc -c) bytes"
echo "prefs input: 1 passed, 0 failed"
