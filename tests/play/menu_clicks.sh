#!/usr/bin/env bash
# A scripted run from a fresh data folder: after the splash the home screen asks for consent;
# the agree button is pressed, then the home screen's play button (bound to Play_btn_click), and
# after the loading routine the active scene is "LevelSelection".
source "$(dirname "$0")/under_xvfb.sh"
play_under_xvfb \
    --click /Canvas/PrivacyPolicyPanel/Window/AgreeButton@4.2 --click Play_btn_click@5.5 \
    --screenshot 4.0 "$out/consent.png" --frames 500 --log >"$out/stdout" 2>"$out/stderr"
rc=$?
cat "$out/stdout" "$out/stderr"
[ $rc -eq 0 ] || { echo "FAIL: gravewick play exited with $rc"; exit 1; }
order=$(grep -E '^(scene|clicked) ' "$out/stdout" | awk '{print $1, $2}' | tr '\n' ',')
want="scene Splash,scene HomeScreen,clicked /Canvas/PrivacyPolicyPanel/Window/AgreeButton,scene HomeScreen,clicked Play_btn_click,scene LevelSelection,"
[ "$order" = "$want" ] || { echo "FAIL: expected $want"; echo "got      $order"; exit 1; }
# The loading routine wrote its progress to the engine log on the way.
grep -qx '\[info\] 0.9' "$out/stderr" || { echo "FAIL: no loading progress in the engine log"; exit 1; }
# The consent window (light, in the middle) over the dimmed menu at the left edge.
"$check" "$out/consent.png" 40 0.35 0.45 0.65 0.6  0.0 0.45 0.1 0.6 ||
    { echo "FAIL: the consent screenshot is blank or shows no consent window"; exit 1; }
echo "play.menu_clicks: passed"
