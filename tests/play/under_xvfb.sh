# Sourced by the desktop front end's test scripts: their arguments, a fresh output folder, and
# `play_under_xvfb ARGS...` running `gravewick play` in a virtual display with the software
# OpenGL driver. Skips (exit 77) where xvfb-run is missing.
set -u
gw="$1" check="$2" assets="$3" out="$4"
command -v xvfb-run >/dev/null || { echo "SKIP: xvfb-run is missing (install xvfb)"; exit 77; }
rm -rf "$out" && mkdir -p "$out"
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
# Sanitizer builds: the system libraries' own leaks are not ours.
export LSAN_OPTIONS="suppressions=$(dirname "${BASH_SOURCE[0]}")/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
play_under_xvfb() {
    xvfb-run -a -s "-screen 0 1280x720x24" \
        "$gw" --assets "$assets" ${GW_PLAY_SETTINGS:+--settings "$GW_PLAY_SETTINGS"} play --data-dir "$out/data" --width 1280 --height 720 "$@"
}
