#!/usr/bin/env bash
# gravewick play from a fresh data folder, under Xvfb with the software OpenGL driver: the frame
# at 2.5 s is the splash with its logo grown in, a real picture (many colours) whose logo area
# differs from the background around it.
source "$(dirname "$0")/under_xvfb.sh"
play_under_xvfb \
    --screenshot 2.5 "$out/splash.png" --frames 160 >"$out/stdout" 2>"$out/stderr"
rc=$?
cat "$out/stdout" "$out/stderr"
[ $rc -eq 0 ] || { echo "FAIL: gravewick play exited with $rc"; exit 1; }
grep -q '^scene Splash' "$out/stdout" || { echo "FAIL: the splash did not open"; exit 1; }
grep -q '^screenshot ' "$out/stdout" || { echo "FAIL: no screenshot taken"; exit 1; }
# The logo (880 x 440 canvas units at the centre, 40 up) against the sky at the top corners.
"$check" "$out/splash.png" 40 0.40 0.30 0.60 0.55  0.0 0.0 0.2 0.2 ||
    { echo "FAIL: the splash screenshot is blank or shows no logo"; exit 1; }
echo "play.splash_screenshot: passed"
