#!/usr/bin/env bash
# Times the wizard's device pages (offscreen) against qrx-apsim on a private virtual LAN:
#   Refresh to the filled list with 1 device answering   target <= 1.05 x the 4000 ms wait
#   the same with 1,000 devices answering                 target: all listed, <= 100 ms after it
#   the same again while two other processes keep both
#     cores busy (5 runs)                                 target: all listed, <= 100 ms after it
#   the DHCP switch, Next to the wireless method page     target <= 1.05 x the 3000 ms settle
#   the manual Send, Next on the confirmation page to
#     the success page                                    target <= 1.05 x the 3000 ms settle
#   WPS with "Configured" at once, Next on the WPS page
#     to the success page                                 target <= 1.05 x the 10000 ms pause
# The timed Next of the last three is also given from the moment its request left (the wait
# window's first tick starts the work, 200 ms after the click).
# Prints each run and a table of min / median / max with the ratio against each target.
#   bench/pages/run.sh [BUILD_DIR] [RUNS]      (defaults: build, 7)
set -euo pipefail
QRX_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
. "$QRX_ROOT/scripts/lib/apsim.sh"
build=$(cd "${1:-$QRX_ROOT/build}" && pwd)
runs=${2:-7}
bench=$build/bench/pages/bench_pages
apsim=$build/tools/apsim/qrx-apsim
for program in "$bench" "$apsim" "$build/disc/qrx-setup"; do
  [ -x "$program" ] || { echo "run.sh: $program is not built" >&2; exit 2; }
done
# Every socket lives on the virtual LAN: the wizard's engine here, the simulators in LAN 0.
if [ -z "${QRX_LAN0_PID:-}" ]; then
  exec "$QRX_ROOT/scripts/vlan" --lans 1 -- bash "$QRX_ROOT/bench/pages/run.sh" "$build" "$runs"
fi

work=$(mktemp -d)
ap_pid=
started=0
stop_ap() {
  if [ -n "$ap_pid" ]; then
    qrx_apsim_stop "$ap_pid"
    ap_pid=
  fi
}
cleanup() {
  stop_ap
  rm -rf "$work"
}
trap cleanup EXIT

# A disc of our own, without a log file beside the program (the log would be timed too).
cp -r "$build/disc" "$work/disc"
rm -f "$work"/disc/*.Log
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

# Starts one simulator process for COUNT static devices (MAC 00:AA:BB:00:hh:ll, password vobek),
# each with the device options in ap_extra, and waits until its sockets are bound.
ap_extra=()
start_ap() { # COUNT
  local args=() i
  for ((i = 1; i <= $1; i++)); do
    args+=(--mac "$(printf '00:AA:BB:00:%02X:%02X' $((i / 256)) $((i % 256)))"
      --name "$(printf 'QRX-502WB-%04d' "$i")" --password vobek --ip-mode static
      --ip 192.168.1.254 --netmask 255.255.255.0 --gateway 192.168.1.1 ${ap_extra[@]+"${ap_extra[@]}"})
  done
  # Files of its own: an earlier simulator's "ready" must not count for this one.
  started=$((started + 1))
  local out=$work/ap$started.out log=$work/ap$started.log
  qrx_apsim_start 0 "$out" "$log" "$apsim" "${args[@]}" || { echo "run.sh: see above" >&2; exit 1; }
  ap_pid=$qrx_apsim_pid
}

# Two processes that keep both cores busy while a phase runs ("busy" before the phase).
busy_pids=()
busy_start() {
  local i
  for i in 1 2; do
    bash -c 'while :; do :; done' &
    busy_pids+=($!)
  done
}
busy_stop() {
  local p
  for p in "${busy_pids[@]}"; do
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  busy_pids=()
}
trap 'busy_stop; cleanup' EXIT

phase() { # COUNT MODE ARGS...
  local count=$1
  shift
  start_ap "$count"
  local suffix=
  if [ "${#busy_pids[@]}" -gt 0 ]; then suffix=-busy; fi
  echo "== $* ($count device(s) answering${suffix:+, both cores kept busy})"
  "$bench" "$@" --disc "$work/disc" | sed "s/^RESULT \([^ ]*\)/RESULT \1$suffix/" | tee -a "$work/results"
  stop_ap
}

phase 1 search --runs "$runs" --devices 1
phase 1000 search --runs "$runs" --devices 1000
busy_start
phase 1000 search --runs 5 --devices 1000
busy_stop
phase "$runs" dhcp --runs "$runs" --devices "$runs"
phase 1 wlsend --runs "$runs"
# The device reports "Configured" as soon as it has accepted the request.
ap_extra=(--wps-script 34@0)
phase 1 wps --runs "$runs"
ap_extra=()

echo
printf '%-34s %5s %9s %9s %9s  %-24s %s\n' measurement runs "min ms" "median" "max ms" target "against the target (median / max)"
while read -r _ name n min median max reference; do
  case "$name" in
  search-1)
    what="Refresh -> list, 1 device"
    target="<= 1.05 x $reference ms"
    ratio=$(awk -v d="$median" -v m="$max" -v r="$reference" 'BEGIN {printf "%.3f / %.3f x the wait (limit 1.05)", d / r, m / r}')
    ;;
  search-*-busy)
    n_devices=${name#search-}
    what="Refresh -> list, ${n_devices%-busy} devices, busy"
    target="<= $reference + 100 ms"
    ratio=$(awk -v d="$median" -v m="$max" -v r="$reference" 'BEGIN {printf "%.1f / %.1f ms after the wait (limit 100)", d - r, m - r}')
    ;;
  search-*)
    what="Refresh -> list, ${name#search-} devices"
    target="<= $reference + 100 ms"
    ratio=$(awk -v d="$median" -v m="$max" -v r="$reference" 'BEGIN {printf "%.1f / %.1f ms after the wait (limit 100)", d - r, m - r}')
    ;;
  dhcp-request)
    what="DHCP request sent -> wireless page"
    target="<= 1.05 x $reference ms"
    ratio=$(awk -v d="$median" -v m="$max" -v r="$reference" 'BEGIN {printf "%.3f / %.3f x the settle (limit 1.05)", d / r, m / r}')
    ;;
  dhcp-switch)
    what="DHCP Next -> wireless page"
    target="<= 1.05 x $reference ms"
    ratio=$(awk -v d="$median" -v m="$max" -v r="$reference" 'BEGIN {printf "%.3f / %.3f x the settle (limit 1.05)", d / r, m / r}')
    ;;
  wlsend-click)
    what="Send: Next -> success page"
    target="<= 1.05 x $reference ms"
    ratio=$(awk -v d="$median" -v m="$max" -v r="$reference" 'BEGIN {printf "%.3f / %.3f x the settle (limit 1.05)", d / r, m / r}')
    ;;
  wlsend-request)
    what="Send: request sent -> success page"
    target="<= 1.05 x $reference ms"
    ratio=$(awk -v d="$median" -v m="$max" -v r="$reference" 'BEGIN {printf "%.3f / %.3f x the settle (limit 1.05)", d / r, m / r}')
    ;;
  wps-click)
    what="WPS: Next -> success page"
    target="<= 1.05 x $reference ms"
    ratio=$(awk -v d="$median" -v m="$max" -v r="$reference" 'BEGIN {printf "%.3f / %.3f x the pause (limit 1.05)", d / r, m / r}')
    ;;
  wps-request)
    what="WPS: request sent -> success page"
    target="<= 1.05 x $reference ms"
    ratio=$(awk -v d="$median" -v m="$max" -v r="$reference" 'BEGIN {printf "%.3f / %.3f x the pause (limit 1.05)", d / r, m / r}')
    ;;
  *) continue ;;
  esac
  printf '%-34s %5s %9s %9s %9s  %-24s %s\n' "$what" "$n" "$min" "$median" "$max" "$target" "$ratio"
done < <(grep '^RESULT ' "$work/results")
