#!/usr/bin/env bash
# Times `qrx-cli apply` of a wireless profile (WPA-PSK) over 1, 10, 50 and 250 simulated access
# points on one private virtual LAN, with the pages' own times (4 s discovery, 3 s settle), and
# reports the tool's peak memory (maximum resident set size) in each run.
#
# The round trips are measured apart, from the engine's trace of an untimed run over the same
# simulator: for each request, from the line that sends it to the line that handles its reply.
# Their sum over the run, divided by the devices, is one device's share; the target is
#     time(N) <= 1.2 x (N x one device's round trips + one 3 s settle + the 4 s discovery).
# Prints each run, then a table of min / median / max against that target, which must hold for
# 50 and for 250 devices (the exit code is 1 when it does not).
#   bench/apply/run.sh [BUILD_DIR] [RUNS] [SIZES]      (defaults: build, 3, "1 10 50 250")
set -euo pipefail
QRX_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
. "$QRX_ROOT/scripts/lib/apsim.sh"
build=$(cd "${1:-$QRX_ROOT/build}" && pwd)
runs=${2:-3}
sizes=${3:-1 10 50 250}
cli=$build/tools/cli/qrx-cli
apsim=$build/tools/apsim/qrx-apsim
for program in "$cli" "$apsim"; do
  [ -x "$program" ] || { echo "run.sh: $program is not built" >&2; exit 2; }
done
# Every socket lives on the virtual LAN: qrx-cli here, the simulators in LAN 0.
if [ -z "${QRX_LAN0_PID:-}" ]; then
  exec "$QRX_ROOT/scripts/vlan" --lans 1 -- bash "$QRX_ROOT/bench/apply/run.sh" "$build" "$runs" \
    "$sizes"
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

# The traced copy of the tool: an empty qrx-cli.Log beside it turns the engine's trace on. The
# timed runs use the built program, which has no log.
mkdir "$work/traced"
cp "$cli" "$work/traced/qrx-cli"
[ ! -e "$build/tools/cli/qrx-cli.Log" ] ||
  echo "run.sh: note: $build/tools/cli/qrx-cli.Log exists; the timed runs write their trace" >&2

cat >"$work/plan.json" <<'EOF'
{
  "devices": "all",
  "password": "vobek",
  "wireless": {"ssid": "Office", "security": "wpa-psk", "mode": "wpa2", "key": "correct horse"}
}
EOF
chmod 600 "$work/plan.json" # it holds the password: qrx-cli apply warns otherwise

# Starts one simulator process for COUNT devices in their factory state and waits until its
# sockets are bound.
start_ap() { # COUNT
  local args=() i
  for ((i = 1; i <= $1; i++)); do
    args+=(--mac "$(printf '00:AA:BB:00:%02X:%02X' $((i / 256)) $((i % 256)))"
      --name "$(printf 'QRX-502WB-%04d' "$i")" --password vobek)
  done
  started=$((started + 1))
  local out=$work/ap$started.out log=$work/ap$started.log
  qrx_apsim_start 0 "$out" "$log" "$apsim" "${args[@]}" || { echo "run.sh: see above" >&2; exit 1; }
  ap_pid=$qrx_apsim_pid
}

# timed OUT CMD...: runs CMD with its output in OUT; prints its wall time in ms and its peak
# memory (maximum resident set size) in KiB, or "failed" when CMD fails.
timed() {
  python3 - "$@" <<'EOF'
import resource, subprocess, sys, time
with open(sys.argv[1], "wb") as out:
    t0 = time.monotonic()
    rc = subprocess.call(sys.argv[2:], stdout=out, stderr=subprocess.STDOUT)
    elapsed = time.monotonic() - t0
print(round(elapsed * 1000), resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
print("failed" if rc else "")
EOF
}

# One device's round trips, in microseconds, from the trace of a run over COUNT devices.
round_trips() { # COUNT
  : >"$work/traced/qrx-cli.Log"
  start_ap "$1"
  "$work/traced/qrx-cli" apply "$work/plan.json" >"$work/traced.out" 2>&1 ||
    { echo "run.sh: the traced run failed: $(tail -5 "$work/traced.out")" >&2; exit 1; }
  stop_ap
  python3 - "$work/traced/qrx-cli.Log" "$1" <<'EOF'
import re, sys
# "(HH:MM:SS:mmm 0xTID) TFormUDP::SendLogin()" ... "(...) TFormUDP::RecvLogin()"
stamp = re.compile(r"^\((\d+):(\d+):(\d+):(\d+) [^)]*\) TFormUDP::(Send|Recv)(\w+)\(\)")
pending, total, count = None, 0, 0
for line in open(sys.argv[1], encoding="latin-1"):
    m = stamp.match(line)
    if not m:
        continue
    h, mi, s, ms, kind, what = m.groups()
    t = ((int(h) * 60 + int(mi)) * 60 + int(s)) * 1000 + int(ms)
    if what == "Discover":
        pending = None
        continue
    if kind == "Send":
        pending = (what, t)
    elif pending:
        # IPSetting and WlSetting are answered by RecvSetConfig.
        if pending[0] == what or (what == "SetConfig" and pending[0].endswith("Setting")):
            total += t - pending[1]
            count += 1
            pending = None
devices = int(sys.argv[2])
print(total * 1000 // devices, count)
EOF
}

declare -A median_ms min_ms max_ms budget_ms rt_us peak_kb
printf '%-8s %-4s %8s %14s\n' devices run ms "peak RSS KiB"
for n in $sizes; do
  read -r rt requests < <(round_trips "$n")
  rt_us[$n]=$rt
  times=()
  for ((r = 1; r <= runs; r++)); do
    start_ap "$n"
    { read -r ms rss && read -r outcome; } < <(timed "$work/run.out" "$cli" apply "$work/plan.json")
    [ "$outcome" != failed ] ||
      { echo "run.sh: apply over $n devices failed: $(tail -5 "$work/run.out")" >&2; exit 1; }
    stop_ap
    grep -q "$n of $n devices as planned" "$work/run.out" ||
      { echo "run.sh: not every device was configured: $(tail -3 "$work/run.out")" >&2; exit 1; }
    times+=("$ms")
    [ "$rss" -gt "${peak_kb[$n]:-0}" ] && peak_kb[$n]=$rss
    printf '%-8s %-4s %8s %14s\n' "$n" "$r" "$ms" "$rss"
  done
  sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  median_ms[$n]=${sorted[$((runs / 2))]}
  min_ms[$n]=${sorted[0]}
  max_ms[$n]=${sorted[$((runs - 1))]}
  budget_ms[$n]=$(((n * rt + 999) / 1000 + 3000 + 4000))
  echo "  ($requests requests traced over $n devices: $rt us of round trips per device)"
done

echo
printf '%-8s %8s %8s %8s %14s %10s %12s %6s %14s\n' devices min median max "rt/device us" \
  "budget ms" "1.2x budget" ratio "peak RSS KiB"
for n in $sizes; do
  ratio=$(awk -v m="${median_ms[$n]}" -v b="${budget_ms[$n]}" 'BEGIN { printf "%.3f", m / b }')
  printf '%-8s %8s %8s %8s %14s %10s %12s %6s %14s\n' "$n" "${min_ms[$n]}" "${median_ms[$n]}" \
    "${max_ms[$n]}" "${rt_us[$n]}" "${budget_ms[$n]}" $((budget_ms[$n] * 12 / 10)) "$ratio" \
    "${peak_kb[$n]}"
done
missed=0
for n in 50 250; do
  [ -n "${median_ms[$n]:-}" ] || continue
  ok=$(awk -v m="${median_ms[$n]}" -v b="${budget_ms[$n]}" 'BEGIN { print (m <= 1.2 * b) ? "met" : "MISSED" }')
  echo "target for $n devices (median <= 1.2 x budget): $ok"
  [ "$ok" = met ] || missed=1
done
exit "$missed"
