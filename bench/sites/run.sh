#!/usr/bin/env bash
# Times one Ansible playbook (qrx.setup.apply, forks 10) applying one WPA-PSK profile to the
# access points of many sites at once against the same playbook over one site alone, measured
# in the same run. Each site is a network namespace of its own (scripts/vlan) with its own LAN
# of simulated access points in their factory state, and the pages' own times (4 s search, 3 s
# settle). The collection comes from its tarball, installed offline.
#
# Peak memory is sampled every 50 ms over the playbook's whole process tree (Ansible's
# controller and forks, each module's Python, each qrx-cli): the largest sum of their resident
# set sizes. The simulators, which stand in for the devices, are not counted.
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
# shellcheck source=../../tests/e2e/ansible/lib.sh
. "$QRX_ROOT/tests/e2e/ansible/lib.sh"
qrx_ansible_env "$(mktemp -d)"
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

# timed NAME: runs the playbook; prints its wall time in ms and the sampled peak of its
# process tree's summed resident set size in KiB, and checks every device was configured.
timed() {
  local name=$1
  ANSIBLE_CALLBACK_TREE_DIR=$work/$name python3 - "$work/$name.out" ansible-playbook \
    -i "$work/inventory.yml" "$work/apply.yml" <<'EOF'
import os, subprocess, sys, threading, time
page_kib = os.sysconf("SC_PAGE_SIZE") // 1024

def tree_rss(root):
    children, rss = {}, {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % pid) as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
            with open("/proc/%s/statm" % pid) as f:
                rss[int(pid)] = int(f.read().split()[1]) * page_kib
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(ppid, []).append(int(pid))
    total, todo = 0, [root]
    while todo:
        pid = todo.pop()
        total += rss.get(pid, 0)
        todo += children.get(pid, [])
    return total

with open(sys.argv[1], "wb") as out:
    t0 = time.monotonic()
    p = subprocess.Popen(sys.argv[2:], stdout=out, stderr=subprocess.STDOUT)
    peak = 0
    while p.poll() is None:
        peak = max(peak, tree_rss(p.pid))
        time.sleep(0.05)
    elapsed = time.monotonic() - t0
print(round(elapsed * 1000), peak, "failed" if p.returncode else "ok")
EOF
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
read -r one_ms one_kib one_ok < <(timed one)
[ "$one_ok" = ok ] || { echo "run.sh: the one-site run failed: $(tail -20 "$work/one.out")" >&2; exit 1; }
check one 1
qrx_stop_sites
qrx_sites=()
sites 1 "$site_count"
read -r many_ms many_kib many_ok < <(timed many)
[ "$many_ok" = ok ] ||
  { echo "run.sh: the $site_count-site run failed: $(tail -20 "$work/many.out")" >&2; exit 1; }
check many "$site_count"

ratio=$(awk -v a="$many_ms" -v b="$one_ms" 'BEGIN { printf "%.2f", a / b }')
printf '%-8s %8s %22s\n' sites "wall ms" "peak RSS (tree) KiB"
printf '%-8s %8s %22s\n' 1 "$one_ms" "$one_kib" "$site_count" "$many_ms" "$many_kib"
ok=$(awk -v r="$ratio" 'BEGIN { print (r <= 1.3) ? "met" : "MISSED" }')
echo "ratio $ratio (target <= 1.30): $ok"
[ "$ok" = met ]
