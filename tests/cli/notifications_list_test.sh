#!/usr/bin/env bash
# `gravewick notifications list` on the data folder a launch of the game left: the channel, then
# the four reminders, still to come by the system clock (the run's device clock is far ahead).
set -u
gw="$1"
assets="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$gw" --data-dir "$dir" notifications list | grep -q '^no notifications' || fail "an empty folder"
cat > "$dir/launch.json" <<'JSON'
{"clock": "2099-06-30T22:30:00", "steps": [{"run": 2.1}]}
JSON
"$gw" --assets "$assets" scenario "$dir/launch.json" --data-dir "$dir" --quiet >/dev/null ||
    fail "the launch scenario"
out=$("$gw" --data-dir "$dir" notifications list) || fail "list"
[ "$(printf '%s\n' "$out" | head -1)" = 'channel channel_id  "Default Channel"  Generic notifications  importance 4' ] ||
    fail "channel line: $(printf '%s\n' "$out" | head -1)"
[ "$(printf '%s\n' "$out" | grep -c '  scheduled  ')" = 4 ] || fail "four scheduled: $out"
for want in \
    '^1  scheduled  2099-07-01T22:30:02  channel_id  badge 1  data general_1  title Gravewick  text .* We wood like to visit for a Midnight Znack!\\n Play Now$' \
    '^2  scheduled  2099-07-02T22:30:02  channel_id  badge 2  data general_2  title Gravewick  text .*become a zombie! \\n Play Now$' \
    '^3  scheduled  2099-07-03T22:30:02  channel_id  badge 3  data general_3 ' \
    '^4  scheduled  2099-07-04T22:30:02  channel_id  badge 3  data general_3 '; do
    printf '%s\n' "$out" | grep -q -- "$want" || fail "no line like $want in: $out"
done
"$gw" --data-dir "$dir" notifications list --json |
    python3 -c 'import json,sys; j=json.load(sys.stdin); n=j["notifications"]; assert [x["number"] for x in n]==[1,2,3,3]; assert n[2]["text"].count("\u2019")==1; assert all(x["state"]=="scheduled" and x["autoCancel"] is False and x["color"] is None for x in n)' ||
    fail "--json"
"$gw" --data-dir "$dir" doctor | grep -q 'notifications.json: local notifications.*ok (use): 1 channels, 4 notifications' ||
    fail "doctor on a sound file"
printf 'not json' > "$dir/notifications.json"
"$gw" --data-dir "$dir" doctor | grep -q 'notifications.json: .*damaged (set aside' || fail "doctor on a damaged file"
"$gw" --data-dir "$dir" notifications list >/dev/null 2>&1; [ $? -eq 1 ] || fail "a damaged file is exit 1"
[ "$(cat "$dir/notifications.json")" = "not json" ] || fail "listing changed a damaged file"
echo "notifications list: 1 passed, 0 failed"
