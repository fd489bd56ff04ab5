# Sourced by the scripts that start simulated access points (the demo, the end-to-end tests,
# the benchmarks): starting one and waiting for it, with one deadline for all. Needs QRX_ROOT.
# shellcheck shell=bash

# How long a simulator may take to bind its sockets and print its "ready" line, in seconds.
QRX_APSIM_DEADLINE=30

# qrx_apsim_start LAN OUT LOG APSIM [ARG...]: starts the simulator APSIM with ARG in LAN's
# namespace (scripts/vlan-run) in the background, its standard output in OUT and its log in
# LOG, and sets qrx_apsim_pid. Returns 0 once it printed its "ready" line; 1 when it ended
# first or the deadline passed, with the reason on stderr (the simulator's log when it ended).
# OUT must be a file of its own: an earlier simulator's "ready" must not count for this one.
qrx_apsim_start() {
  local lan=$1 out=$2 log=$3
  shift 3
  : >"$out"
  "$QRX_ROOT/scripts/vlan-run" "$lan" "$@" >"$out" 2>"$log" &
  qrx_apsim_pid=$!
  local deadline=$((SECONDS + QRX_APSIM_DEADLINE))
  until grep -q '^ready' "$out" 2>/dev/null; do
    if ! kill -0 "$qrx_apsim_pid" 2>/dev/null; then
      echo "the simulator on LAN $lan ended before it was ready: $(cat "$log")" >&2
      return 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "the simulator on LAN $lan was not ready within ${QRX_APSIM_DEADLINE} s" >&2
      return 1
    fi
    sleep 0.02
  done
}

# qrx_apsim_stop PID...: ends those simulators and waits for them.
qrx_apsim_stop() {
  local pid
  for pid in "$@"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "$@"; do
    wait "$pid" 2>/dev/null || true
  done
}
