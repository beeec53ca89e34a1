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
# Usage errors: each exits 2 and says what was wrong.
usage() {  # usage WANTED-TEXT ARGS...
    local want="$1"; shift
    local err rc
    err=$("$gw" "$@" 2>&1 >/dev/null); rc=$?
    [ $rc -eq 2 ] || fail "'$*' exited $rc, not 2"
    case "$err" in *"$want"*) ;; *) fail "'$*' said '$err', not '$want'" ;; esac
}
usage "unknown subcommand 'frobnicate'" --data-dir "$dir" frobnicate
usage "a seed is a whole number" autoplay --seed -1
usage "a seed is a whole number" play --seed -1
usage "not in range 1 to 140" autoplay --levels 1000000
usage "expert not in {bot,human,terminal}" autoplay --skill expert
usage "is a folder" scenario "$dir"
usage "A subcommand is required" prefs
usage "--threads: Value 0 not in range 1 to 64" bench arena --threads 0
usage "--threads: Value many not in range 1 to 64" bench arena --threads many
usage "" --data-dir "$dir" prefs get   # a missing argument: CLI11 numbers it 106
"$gw" --help >/dev/null || fail "--help is not an error"

# A damaged progress store is set aside with its journal, never deleted, and a fresh one opens.
rm -f "$dir"/prefs.sqlite*
echo "not a database" > "$dir/prefs.sqlite"
echo "journal" > "$dir/prefs.sqlite-wal"
"$gw" --data-dir "$dir" prefs list >"$dir/out" 2>"$dir/err" || fail "a damaged store stops prefs list"
grep -q 'moved aside as prefs.sqlite.corrupt' "$dir/err" || fail "no word of the damaged store"
grep -q '^no entries' "$dir/out" || fail "an empty store lists nothing and says nothing"
[ "$(cat "$dir/prefs.sqlite.corrupt")" = "not a database" ] || fail "the damaged store was not kept"
[ "$(cat "$dir/prefs.sqlite.corrupt-wal")" = "journal" ] || fail "its journal was not kept"
"$gw" --data-dir "$dir" prefs set SelectedLevel 2 >/dev/null || fail "the fresh store takes a set"
echo "cli: 1 passed, 0 failed"
