#!/usr/bin/env bash
# The Ansible collection qrx.setup with Debian's ansible-core: a playbook over two sites, each
# an inventory host whose module runs inside a network namespace of its own with its own LAN of
# simulated access points (Ansible's Python for the host enters that namespace). Site A gives
# its plan inline, site B as a file whose password the task overrides. Check mode reports
# changes and sends no setting; the first run changes, the second does not; a device that
# refuses the login fails its site, by name and reason, while the other site succeeds; a bad
# plan fails with qrx-cli's own error lines before anything is sent. No output holds a key, a
# password or a PIN, also at -vvv, and every plan the module wrote was private and is gone.
#   QRX_CLI, QRX_APSIM: the programs; QRX_ROOT: the source tree; QRX_COLLECTION: the
#   collection's tarball. Runs as root (namespaces).
set -uo pipefail
: "${QRX_CLI:?}" "${QRX_APSIM:?}" "${QRX_ROOT:?}"
if ! command -v ansible-playbook >/dev/null; then
  echo "SKIP: ansible-playbook is missing (package ansible-core; ./scripts/test installs it)"
  exit 77
fi
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root for the sites' namespaces"; exit 77; }

# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$QRX_ROOT/tests/e2e/ansible/lib.sh"

work=$(mktemp -d)
qrx_ansible_env "$work"
trap 'qrx_stop_sites; rm -rf "$work"' EXIT

# qrx-cli as the sites run it (short search and pause), with a note of each plan file's mode
# and owner, taken while qrx-cli runs.
cat >"$work/bin/qrx-cli" <<EOF
#!/bin/sh
[ "\$1" = apply ] && stat -c '%a %U %n' "\$2" >>'$work/plan-modes' 2>/dev/null
exec '$QRX_CLI' "\$@" --timeout 1000 --settle 300
EOF
export PATH=$work/bin:$PATH

qrx_start_site site_a --mac 00:AA:BB:CC:0A:01 --name A-1 --password alpha-pass --wps-pin 27182819 \
  --mac 00:AA:BB:CC:0A:02 --name A-2 --password alpha-pass --security wep --wep-key 12345
qrx_start_site site_b --mac 00:AA:BB:CC:0B:01 --name B-1 --password bravo-pass --ip-mode dhcp \
  --mac 00:AA:BB:CC:0B:02 --name B-2 --password bravo-pass \
  --mac 00:AA:BB:CC:0B:03 --name B-3 --password bravo-pass --refuse-login

# Site B's plan names a password the task overrides: with the plan's own, every login fails.
cat >"$work/b.json" <<'EOF'
{
  "devices": [{"mac": "00:AA:BB:CC:0B:01"}, {"mac": "00:AA:BB:CC:0B:02", "ip": "10.77.0.40"}],
  "password": "not-this-one",
  "ip": {"mode": "static", "range": "10.77.0.20-10.77.0.29", "netmask": "255.255.255.0",
         "gateway": "10.77.0.1"},
  "wireless": {"ssid": "Site B", "security": "none"}
}
EOF
sed 's/"ip": "10.77.0.40"}\]/"ip": "10.77.0.40"}, {"mac": "00:AA:BB:CC:0B:03"}]/' \
  "$work/b.json" >"$work/b-refusing.json"
grep -q 0B:03 "$work/b-refusing.json" || fail "no plan with the refusing device"
chmod 600 "$work"/b*.json

# inventory B_PLAN: both sites, connection local, each with its site's interpreter.
inventory() {
  cat >"$work/inventory.yml" <<EOF
sites:
  vars:
    ansible_connection: local
  hosts:
    site_a:
      ansible_python_interpreter: $work/site_a/python
      site_password: alpha-pass
      site_plan_data:
        devices: all
        wireless: {ssid: Site A, security: wpa-psk, mode: wpa2, key: alpha passphrase 1}
    site_b:
      ansible_python_interpreter: $work/site_b/python
      site_cli: $work/bin/qrx-cli
      site_password: bravo-pass
      site_plan: $1
EOF
}
cat >"$work/site.yml" <<'EOF'
- hosts: sites
  gather_facts: false
  tasks:
    - name: Set up the site's access points
      qrx.setup.apply:
        plan: "{{ site_plan | default(omit) }}"
        plan_data: "{{ site_plan_data | default(omit) }}"
        password: "{{ site_password | default(omit) }}"
        cli: "{{ site_cli | default(omit) }}"
EOF

# play PHASE [ARGS...]: runs the playbook; each host's result lands in $work/PHASE/<host>.
play() {
  local phase=$1
  shift
  ANSIBLE_CALLBACK_TREE_DIR=$work/$phase ansible-playbook -i "$work/inventory.yml" \
    "$work/site.yml" "$@" >"$work/$phase.out" 2>&1
  rc=$?
}
sets() { grep -cE 'set-ip|set-wireless|setconfig' "$work/$1/ap.log" || true; }
logins() { grep -c 'login' "$work/$1/ap.log" || true; }

inventory "$work/b.json"

# Check mode: both sites would change, and not one setting reaches a device.
play check --check
[ "$rc" -eq 0 ] || fail "check mode failed ($rc): $(cat "$work/check.out")"
for site in site_a site_b; do
  expect check $site 'r["changed"]' True
  expect check $site 'sorted({d["result"] for d in r["devices"]})' "['dry run']"
  [ "$(sets $site)" -eq 0 ] || fail "check mode sent a setting on $site: $(grep -E 'set-' "$work/$site/ap.log")"
  [ "$(logins $site)" -gt 0 ] || fail "check mode did not read the devices of $site"
done
expect check site_a 'sorted(d["wouldSend"] for d in r["devices"])' "[['wireless'], ['wireless']]"
expect check site_b '[d["wouldSend"] for d in r["devices"]]' "[['ip', 'wireless'], ['ip', 'wireless']]"

# The first run configures every device of both sites.
play first
[ "$rc" -eq 0 ] || fail "the first run failed ($rc): $(cat "$work/first.out")"
for site in site_a site_b; do
  expect first $site 'r["changed"]' True
  expect first $site '[d["result"] for d in r["devices"]]' "['configured', 'configured']"
done
expect first site_a '[d["readBack"]["wireless"]["ssid"] for d in r["devices"]]' "['Site A', 'Site A']"
expect first site_b '[d["readBack"]["lan"]["address"] for d in r["devices"]]' "['10.77.0.20', '10.77.0.40']"
grep -q 'set-wireless: result 1' "$work/site_a/ap.log" || fail "site A took no wireless setting"
set_a=$(sets site_a) set_b=$(sets site_b)

# The second run only reads.
play second
[ "$rc" -eq 0 ] || fail "the second run failed ($rc): $(cat "$work/second.out")"
for site in site_a site_b; do
  expect second $site 'r["changed"]' False
  expect second $site '[d["result"] for d in r["devices"]]' "['unchanged', 'unchanged']"
done
[ "$(sets site_a)" -eq "$set_a" ] && [ "$(sets site_b)" -eq "$set_b" ] ||
  fail "the second run sent settings"

# A device that refuses the login fails site B, by name and reason; site A goes on unchanged.
inventory "$work/b-refusing.json"
play refusing
[ "$rc" -ne 0 ] || fail "a refused login did not fail the play: $(cat "$work/refusing.out")"
expect refusing site_a 'r["changed"], [d["result"] for d in r["devices"]]' "(False, ['unchanged', 'unchanged'])"
expect refusing site_b 'r["failed_devices"]' "['00:AA:BB:CC:0B:03']"
msg=$(result refusing site_b 'r["msg"]')
for want in "1 of 3 devices not as planned" "00:AA:BB:CC:0B:03 B-3" "the device refused the login"; do
  grep -qF -- "$want" <<<"$msg" || fail "the failure lacks \"$want\": $msg"
done
grep -qE 'site_b +: ok=0 +changed=0 .*failed=1' "$work/refusing.out" ||
  fail "site B did not fail: $(cat "$work/refusing.out")"
grep -qE 'site_a +: ok=1 +changed=0 .*failed=0' "$work/refusing.out" ||
  fail "site A did not succeed: $(cat "$work/refusing.out")"

# A bad plan fails with qrx-cli's own lines, naming the plan as the task gave it; nothing sent.
lines_a=$(wc -l <"$work/site_a/ap.log")
ANSIBLE_CALLBACK_TREE_DIR=$work/bad ansible -i "$work/inventory.yml" site_a -m qrx.setup.apply \
  -a '{"plan_data": {"devices": "all", "password": "alpha-pass",
       "wireless": {"ssid": "Site A", "security": "wpa-psk", "key": "short"}}}' \
  >"$work/bad.out" 2>&1 && fail "a bad plan did not fail: $(cat "$work/bad.out")"
ANSIBLE_CALLBACK_TREE_DIR=$work/bad ansible -i "$work/inventory.yml" site_b -m qrx.setup.apply \
  -a "plan=$work/b-bad.json" >>"$work/bad.out" 2>&1 && fail "a missing plan did not fail"
expect bad site_a 'r["plan_errors"]' "['qrx-cli: plan_data: wireless.key: Passphrase should be between 8 to 63 characters in ASCII format.', 'qrx-cli: plan_data: 1 error; nothing was sent']"
expect bad site_b '"b-bad.json" in r["msg"] and r["rc"]' 2
[ "$(wc -l <"$work/site_a/ap.log")" -eq "$lines_a" ] || fail "a bad plan reached the devices"

# The same at -vvv, where Ansible shows each module's invocation and every warning: a check
# run of both sites, a WPS PIN and a WEP key given inline, and a plan file (with no password
# from the task) whose PIN qrx-cli refuses, quoting it.
inventory "$work/b.json"
play verbose --check -vvv
[ "$rc" -eq 0 ] || fail "check mode at -vvv failed ($rc): $(cat "$work/verbose.out")"
grep -q '"invocation"' "$work/verbose.out" || fail "-vvv shows no invocation: $(cat "$work/verbose.out")"
adhoc() { # adhoc NAME HOST ARGS: the module alone at -vvv in check mode
  ANSIBLE_CALLBACK_TREE_DIR=$work/$1 ansible -i "$work/inventory.yml" "$2" -m qrx.setup.apply \
    --check -vvv -a "$3" >"$work/$1.out" 2>&1
}
adhoc pin site_a '{"plan_data": {"devices": "all", "password": "alpha-pass",
  "wps": {"method": "pin", "pin": "49226874"}}}' || fail "the PIN run failed: $(cat "$work/pin.out")"
expect pin site_a '[d["wouldSend"] for d in r["devices"]]' "[['wps'], ['wps']]"
adhoc wep site_a '{"plan_data": {"devices": "all", "password": "alpha-pass",
  "wireless": {"ssid": "Site A", "security": "wep", "key": "wepsecret1234"}}}' ||
  fail "the WEP run failed: $(cat "$work/wep.out")"
sed 's/"wireless": {[^}]*}/"wps": {"method": "pin", "pin": "31415926"}/' "$work/b.json" >"$work/b-pin.json"
grep -q 31415926 "$work/b-pin.json" || fail "no plan with a wrong PIN"
adhoc badpin site_b "plan=$work/b-pin.json cli=$work/bin/qrx-cli" &&
  fail "a wrong PIN did not fail: $(cat "$work/badpin.out")"
expect badpin site_b 'r["rc"]' 2
expect badpin site_b '"wps.pin" in r["msg"]' True

# Keys, passwords and PINs stay out of every output, at every verbosity; each plan the module
# wrote was the user's alone, and none is left.
outputs=("$work"/{check,first,second,refusing,bad,verbose,pin,wep,badpin} "$work"/*.out)
# 27182819 is A-1's own WPS PIN, which the device reports when it is read.
for secret in "alpha passphrase 1" alpha-pass bravo-pass not-this-one 49226874 wepsecret1234 \
  31415926 27182819; do
  ! grep -rqF -- "$secret" "${outputs[@]}" ||
    fail "\"$secret\" shows in Ansible's output: $(grep -rF -- "$secret" "${outputs[@]}")"
done
grep -q 'qrx-apply-' "$work/plan-modes" || fail "no plan written by the module was seen"
! grep -v '^600 root ' "$work/plan-modes" | grep -q qrx-apply- ||
  fail "a plan written by the module was not private: $(cat "$work/plan-modes")"
! ls "$TMPDIR" | grep -q qrx-apply- || fail "plans left behind: $(ls "$TMPDIR")"
echo ok
