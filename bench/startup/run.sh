#!/usr/bin/env bash
# Measures the start-up of the wizard (from a copy of the disc folder) and of a bare Qt
# window program on a private Xvfb display, inside a private network namespace; then the
# first click on Setup Wizard, from the click to the wizard window shown, clicked as soon as
# the launcher is shown (the wizard may still be being built) and a second later (built
# already). xdotool drives and watches; its own overhead (a few ms per call) is in both
# click figures alike.
#   bench/startup/run.sh [BUILD_DIR] [RUNS]      (defaults: build, 15)
# QRX_STARTUP_ONLY=1 stops after the start-up figures; QT_SCALE_FACTOR=2 measures on a screen of
# device pixel ratio 2 (a display twice as large, the windows twice as many pixels).
set -euo pipefail
QRX_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$QRX_ROOT/build}" && pwd)
runs=${2:-15}
if [ "${QRX_NETNS:-}" != 1 ]; then
  exec "$QRX_ROOT/scripts/netns" bash "$0" "$build" "$runs"
fi

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$build/disc" "$work/disc"
rm -f "$work"/disc/*.Log
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb
unset XAUTHORITY

for n in $(seq 141 190); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    export DISPLAY=:$n
    break
  fi
done
scale=${QT_SCALE_FACTOR:-1}
case $scale in
  '' | *[!0-9]* | 0) echo "QT_SCALE_FACTOR must be a whole number for this benchmark" >&2; exit 2 ;;
esac
Xvfb "$DISPLAY" -screen 0 $((1024 * scale))x$((768 * scale))x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
deadline=$((SECONDS + 20))
until xdotool getdisplaygeometry >/dev/null 2>&1; do
  [ "$SECONDS" -lt "$deadline" ] || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done

cd "$work/disc"
"$build/bench/startup/bench_startup" --runs "$runs" "$build/bench/startup/bench_bare_window"
"$build/bench/startup/bench_startup" --runs "$runs" ./qrx-setup
[ "${QRX_STARTUP_ONLY:-}" = 1 ] && exit 0

title=$(sed -n 's/^AppTitle=//p' "$work/disc/qrx-setup.ini" | tr -d '\r')
now_ms() { echo $(($(date +%s%N) / 1000000)); }

one_run() { # DELAY_S: appends the ms from the click to the wizard shown to $work/times
  (cd "$work/disc" && exec ./qrx-setup) &
  app_pid=$!
  local launcher
  launcher=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
  sleep "$1"
  eval "$(xdotool getwindowgeometry --shell "$launcher")"
  local t0 t1 w
  # The pointer starts away from the button, so that the move below really moves it.
  xdotool mousemove --sync 1 1
  t0=$(now_ms)
  xdotool mousemove --sync $((X + 454 * scale)) $((Y + 110 * scale)) click 1
  while :; do
    for w in $(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null); do
      if [ "$w" != "$launcher" ]; then
        t1=$(now_ms)
        echo $((t1 - t0)) >>"$work/times"
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
        app_pid=
        return 0
      fi
    done
    [ $(($(now_ms) - t0)) -lt 10000 ] || { echo "no wizard" >&2; return 1; }
  done
}

for delay in 0 1; do
  : >"$work/times"
  for ((i = 0; i < runs; i++)); do one_run "$delay" >/dev/null; done
  sorted=$(sort -n "$work/times")
  median=$(echo "$sorted" | sed -n "$(((runs + 1) / 2))p")
  echo "click $([ "$delay" = 0 ] && echo 'as soon as shown' || echo 'after a second  '): median ${median} ms (min $(echo "$sorted" | head -1), max $(echo "$sorted" | tail -1)) over $runs runs"
done
