#!/usr/bin/env bash
# Times one Ansible playbook (qrx.setup.apply, forks 10) applying one WPA-PSK profile to the
# access points of many sites at once against the same playbook over one site alone, measured
# in the same run. Each site is a network namespace of its own (scripts/vlan) with its own LAN
# of simulated access points in their factory state, and the pages' own times (4 s search, 3 s
# settle). The collection comes from its tarball, installed offline.
#
# Peak memory is sampled every 50 ms over the playbook's whole process tree (Ansible's
# controller and forks, each module's Python, each qrx-cli): the largest sum of their resident
# set sizes. The simulators, which stand in for the devices, are not counted there; the CPU
# time they spend during the run is shown apart from that of the playbook's tree, with the
# machine's load average when the run began (other work on the machine slows both runs).
# The target: the many-site run takes at most 1.3 x the one-site run (the exit code is 1 when
# it does not).
#   bench/sites/run.sh [BUILD_DIR] [SITES] [DEVICES]      (defaults: build, 10, 100)
set -euo pipefail
QRX_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$QRX_ROOT/build}" && pwd)
site_count=${2:-10}
devices=${3:-100}
export QRX_ROOT QRX_CLI=$build/tools/cli/qrx-cli QRX_APSIM=$build/tools/apsim/qrx-apsim
QRX_COLLECTION=$(ls "$build"/contrib/ansible/qrx-setup-*.tar.gz 2>/dev/null | head -n 1) || true
export QRX_COLLECTION
# The simulators stand in for the devices, which do their own work: they keep no log here.
export QRX_APSIM_QUIET=1
for program in "$QRX_CLI" "$QRX_APSIM" "$QRX_COLLECTION"; do
  [ -e "$program" ] || { echo "run.sh: $program is not built" >&2; exit 2; }
done
command -v ansible-playbook >/dev/null || { echo "run.sh: ansible-playbook is missing" >&2; exit 2; }
[ "$(id -u)" = 0 ] || { echo "run.sh: needs root for the sites' namespaces" >&2; exit 2; }
# Every socket lives in the sites' namespaces, inside a private one.
if [ "${QRX_NETNS:-}" != 1 ]; then
  exec "$QRX_ROOT/scripts/netns" bash "$QRX_ROOT/bench/sites/run.sh" "$build" "$site_count" \
    "$devices"
fi
# shellcheck source-path=SCRIPTDIR source=../../tests/e2e/ansible/lib.sh
. "$QRX_ROOT/tests/e2e/ansible/lib.sh"
work=$(mktemp -d)
qrx_ansible_env "$work"
trap 'qrx_stop_sites; rm -rf "$work"' EXIT
printf '[defaults]\nforks = 10\n' >"$work/ansible.cfg"

cat >"$work/apply.yml" <<EOF
- name: One profile for every site
  hosts: sites
  gather_facts: false
  tasks:
    - name: Set up the site's access points
      qrx.setup.apply:
        plan_data:
          devices: all
          wireless: {ssid: Fleet, security: wpa-psk, mode: wpa2, key: correct horse}
        password: vobek
        cli: $QRX_CLI
EOF

# sites FIRST LAST: starts those sites with DEVICES factory-new access points each, and writes
# their inventory.
sites() {
  local s i args
  printf 'sites:\n  vars:\n    ansible_connection: local\n  hosts:\n' >"$work/inventory.yml"
  for ((s = $1; s <= $2; s++)); do
    args=()
    for ((i = 1; i <= devices; i++)); do
      args+=(--mac "$(printf '00:AA:BB:%02X:%02X:%02X' "$s" $((i / 256)) $((i % 256)))"
        --name "$(printf 'QRX-%02d-%04d' "$s" "$i")" --password vobek)
    done
    rm -rf "${work:?}/site$s"
    qrx_start_site "site$s" "${args[@]}"
    printf '    site%s:\n      ansible_python_interpreter: %s\n' "$s" "$work/site$s/python" \
      >>"$work/inventory.yml"
  done
}

# timed NAME: runs the playbook (see timed.py for what it prints).
timed() {
  ANSIBLE_CALLBACK_TREE_DIR=$work/$1 python3 "$QRX_ROOT/bench/sites/timed.py" "$work/$1.out" \
    "${qrx_sites[*]}" ansible-playbook -i "$work/inventory.yml" "$work/apply.yml"
}
check() { # check NAME SITES: every device of every site configured
  python3 - "$work/$1" "$2" "$devices" <<'EOF' || exit 1
import json, os, sys
folder, sites, devices = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
hosts = sorted(os.listdir(folder))
assert len(hosts) == sites, "results for %s" % hosts
for h in hosts:
    r = json.load(open(os.path.join(folder, h)))
    got = [d["result"] for d in r.get("devices", [])]
    assert got.count("configured") == devices, "%s: %s" % (h, r.get("msg") or got[:5])
EOF
}

echo "sites of $devices simulated access points each; forks 10; $(nproc) cores"
sites 1 1
read -r one_ms one_kib one_cpu one_sim one_load one_ok < <(timed one)
[ "$one_ok" = ok ] || { echo "run.sh: the one-site run failed: $(tail -20 "$work/one.out")" >&2; exit 1; }
check one 1
qrx_stop_sites
qrx_sites=()
sites 1 "$site_count"
read -r many_ms many_kib many_cpu many_sim many_load many_ok < <(timed many)
[ "$many_ok" = ok ] ||
  { echo "run.sh: the $site_count-site run failed: $(tail -20 "$work/many.out")" >&2; exit 1; }
check many "$site_count"

ratio=$(awk -v a="$many_ms" -v b="$one_ms" 'BEGIN { printf "%.2f", a / b }')
printf '%-6s %8s %13s %23s %18s %6s\n' sites "wall ms" "peak RSS KiB" "CPU ms Ansible+qrx-cli" \
  "CPU ms simulators" load
printf '%-6s %8s %13s %23s %18s %6s\n' 1 "$one_ms" "$one_kib" "$one_cpu" "$one_sim" "$one_load" \
  "$site_count" "$many_ms" "$many_kib" "$many_cpu" "$many_sim" "$many_load"
ok=$(awk -v a="$many_ms" -v b="$one_ms" 'BEGIN { print (a <= 1.3 * b) ? "met" : "MISSED" }')
echo "ratio $ratio (target <= 1.30): $ok"
[ "$ok" = met ]
