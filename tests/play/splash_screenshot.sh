#!/usr/bin/env bash
# gravewick play from a fresh data folder, under Xvfb with the software OpenGL driver: the frame
# at 2.5 s is the splash with its logo grown in, a real picture (many colours) whose logo area
# differs from the background around it. A second, earlier screenshot given after it is taken too.
source "$(dirname "$0")/under_xvfb.sh"
play_under_xvfb \
    --screenshot 2.5 "$out/splash.png" --screenshot 0.5 "$out/early.png" --frames 160 >"$out/stdout" 2>"$out/stderr"
rc=$?
cat "$out/stdout" "$out/stderr"
[ $rc -eq 0 ] || { echo "FAIL: gravewick play exited with $rc"; exit 1; }
grep -q '^scene Splash' "$out/stdout" || { echo "FAIL: the splash did not open"; exit 1; }
[ "$(grep -c '^screenshot ' "$out/stdout")" = 2 ] && [ -s "$out/early.png" ] ||
    { echo "FAIL: not both screenshots taken"; exit 1; }
# The logo (880 x 440 canvas units at the centre, 40 up) against the sky at the top corners.
"$check" "$out/splash.png" 40 0.40 0.30 0.60 0.55  0.0 0.0 0.2 0.2 ||
    { echo "FAIL: the splash screenshot is blank or shows no logo"; exit 1; }
echo "play.splash_screenshot: passed"
