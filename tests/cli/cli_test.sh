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
[ "$("$gw" --data-dir "$dir" prefs get SelectedLevel)" = "SelectedLevel int 3" ] || fail "get int"
[ "$("$gw" --data-dir "$dir" prefs get LastLevelTime)" = "LastLevelTime float 42.5" ] || fail "get float"
[ "$("$gw" --data-dir "$dir" prefs list | wc -l)" = "2" ] || fail "list"
"$gw" --data-dir "$dir" prefs get Nope >/dev/null 2>&1; [ $? -eq 1 ] || fail "missing key is exit 1"
"$gw" --data-dir "$dir" prefs set SelectedLevel 3.5 >/dev/null 2>&1; [ $? -eq 2 ] || fail "a float without --float"
"$gw" --data-dir "$dir" prefs set SelectedLevel 99999999999 >/dev/null 2>&1; [ $? -eq 2 ] || fail "int out of range"
[ "$("$gw" --data-dir "$dir" prefs get SelectedLevel)" = "SelectedLevel int 3" ] || fail "a refused set changed the store"
"$gw" --data-dir "$dir" save show | grep -q 'no save file' || fail "save show without a file"
printf '{"money":5,"guns":[]}' > "$dir/gunsData.data"
"$gw" --data-dir "$dir" save show | grep -q '"money": 5' || fail "save show"
"$gw" --data-dir "$dir" frobnicate >/dev/null 2>&1; [ $? -ne 0 ] || fail "unknown command"
echo "cli: 1 passed, 0 failed"
