#!/usr/bin/env bash
# Measures the start-up of the wizard (from a copy of the disc folder) and of a bare Qt
# window program on a private Xvfb display, inside a private network namespace.
#   bench/startup/run.sh [BUILD_DIR] [RUNS]      (defaults: build, 15)
set -euo pipefail
QRX_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$QRX_ROOT/build}" && pwd)
runs=${2:-15}
if [ "${QRX_NETNS:-}" != 1 ]; then
  exec "$QRX_ROOT/scripts/netns" bash "$0" "$build" "$runs"
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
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
Xvfb "$DISPLAY" -screen 0 1024x768x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
deadline=$((SECONDS + 20))
until xdotool getdisplaygeometry >/dev/null 2>&1; do
  [ "$SECONDS" -lt "$deadline" ] || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done

cd "$work/disc"
"$build/bench/startup/bench_startup" --runs "$runs" "$build/bench/startup/bench_bare_window"
"$build/bench/startup/bench_startup" --runs "$runs" ./qrx-setup
