#!/usr/bin/env bash
# The screens a new player meets first, in the window: the home screen, the store and a level.
# Each names its buttons for people (no object name such as "BackBtn" or "AboutToggle"), the
# story button's label sits in the middle of the button, the store draws the gun it offers in
# its left half, and the level's health icon is inside the screen.
source "$(dirname "$0")/under_xvfb.sh"
mkdir -p "$out/data"
for key in PrivacyPolicy Is_GamePlayTutorial_Played; do
    "$gw" --data-dir "$out/data" prefs set "$key" 1 >/dev/null || exit 1
done
fail() { echo "FAIL: $*"; exit 1; }
# shot NAME AT [--click ...]: one run that ends with its screenshot.
shot() {
    local name="$1" at="$2"; shift 2
    GW_PLAY_SETTINGS="$(dirname "$0")/no_ads.toml" play_under_xvfb "$@" --screenshot "$at" "$out/$name.png" >"$out/$name.stdout" 2>"$out/$name.stderr"
    local rc=$?
    cat "$out/$name.stdout"
    [ $rc -eq 0 ] || { cat "$out/$name.stderr"; fail "gravewick play ($name) exited with $rc"; }
    grep -q '^screenshot ' "$out/$name.stdout" || fail "no $name screenshot"
    local buttons
    buttons=$(grep '^buttons' "$out/$name.stdout") || fail "no button labels for $name"
    [ "$buttons" != "buttons" ] || fail "the $name screen lists no buttons"
    echo "$buttons" | grep -Eq '(Btn|Button|Toggle|Indicator)( |$)' &&
        fail "an object name as a label on the $name screen: $buttons"
    return 0
}

shot home 4.5
grep -q '| Rate us' "$out/home.stdout" || fail "the rate button has no label"
# The story button's label ("Gravewick", at the button's middle) against its own left end.
"$check" "$out/home.png" 40 0.45 0.478 0.55 0.505  0.375 0.478 0.43 0.505 ||
    fail "the story button's label is not in its middle"

shot store 7 --click Store_btn_click@4
grep -q '| Next gun' "$out/store.stdout" || fail "the store's arrows have no labels"
# The gun's body, where the preview model stands, against the empty backdrop below it.
"$check" "$out/store.png" 40 0.30 0.46 0.38 0.48  0.10 0.62 0.25 0.75 ||
    fail "no gun drawn in the store's left half"

shot level 7 --click /Canvas/Menu/Buttons/FreePlayButton@3.8 --click Untold_btn_click@4
grep -q '| Pause' "$out/level.stdout" || fail "the pause button has no label"
# The health icon (a red cross on white) inside the left edge, against the sky beside the bar.
"$check" "$out/level.png" 40 0.035 0.035 0.06 0.085  0.35 0.15 0.45 0.25 ||
    fail "the health icon is not inside the screen"
echo "play.first_screens: passed"
