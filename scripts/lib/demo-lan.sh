#!/usr/bin/env bash
# demo-lan.sh WIZARD APSIM: the demo's part inside scripts/vlan --lans 2. Starts one simulated access
# point on each LAN, waits until both are ready, then runs the wizard in the foreground; when
# the wizard ends, scripts/vlan ends the simulators and removes the virtual LAN.
set -euo pipefail
QRX_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
wizard=$1
apsim=$2
. "$QRX_ROOT/scripts/lib/apsim.sh"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

start_ap() { # LAN ARGS...
  local lan=$1
  shift
  qrx_apsim_start "$lan" "$work/ap$lan.out" "$work/ap$lan.log" "$apsim" "$@" ||
    { echo "demo: see above" >&2; exit 1; }
  sed 's/^/  /' "$work/ap$lan.out"
}

# The wizard's default password is "vobek"; the second device answers by broadcast.
start_ap 0 --mac 00:AA:BB:CC:DD:01 --name QRX-502WB-Office --password vobek --ssid Office
start_ap 1 --mac 00:AA:BB:CC:DD:02 --name QRX-502WB-Lab --password vobek --ssid Lab \
  --security wpa-psk --psk labsecret1 --reply-broadcast

# A runtime folder of its own: the wizard's single-instance lock lives there.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
"$wizard"
