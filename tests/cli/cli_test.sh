#!/usr/bin/env bash
# The gravewick command line: prefs, save show, version, and its errors.
set -u
gw="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$gw" --version | grep -q '^gravewick ' || fail "--version"
"$gw" --data-dir "$dir" prefs set SelectedLevel 3 >/dev/null || fail "set int"
"$gw" --data-dir "$dir" prefs set LastLevelTime 42.5 --float >/dev/null || fail "set float"
[ "$("$gw" --data-dir "$dir" prefs get SelectedLevel)" = "3" ] || fail "get int prints the bare value"
[ "$("$gw" --data-dir "$dir" prefs get LastLevelTime)" = "42.5" ] || fail "get float prints the bare value"
[ "$("$gw" --data-dir "$dir" prefs get LastLevelTime --json)" = '{"float":42.5}' ] || fail "get --json"
[ "$("$gw" --data-dir "$dir" prefs list | sort | tr '\n' ,)" = "LastLevelTime float 42.5,SelectedLevel int 3," ] || fail "list"
[ "$("$gw" --data-dir "$dir" prefs list --json | tr -d ' \n')" = \
  '{"LastLevelTime":{"float":42.5},"SelectedLevel":{"int":3}}' ] || fail "list --json"
"$gw" --data-dir "$dir" prefs get Nope >/dev/null 2>&1; [ $? -eq 1 ] || fail "missing key is exit 1"
"$gw" --data-dir "$dir" prefs set SelectedLevel 3.5 >/dev/null 2>&1; [ $? -eq 2 ] || fail "a float without --float"
"$gw" --data-dir "$dir" prefs set SelectedLevel 99999999999 >/dev/null 2>&1; [ $? -eq 2 ] || fail "int out of range"
[ "$("$gw" --data-dir "$dir" prefs get SelectedLevel)" = "3" ] || fail "a refused set changed the store"
"$gw" --data-dir "$dir" save show | grep -q 'no save file' || fail "save show without a file"
printf '{"money":5,"guns":[]}' > "$dir/gunsData.data"
"$gw" --data-dir "$dir" save show | grep -q '"money": 5' || fail "save show"
msg=$("$gw" play --screenshot 1 "$dir/a.png" --screenshot soon "$dir/b.png" 2>&1)
[ $? -ne 0 ] && echo "$msg" | grep -q "'soon' is not a time" || fail "a second --screenshot is read and checked"
"$gw" --data-dir "$dir" frobnicate >/dev/null 2>&1; [ $? -ne 0 ] || fail "unknown command"
echo "cli: 1 passed, 0 failed"
