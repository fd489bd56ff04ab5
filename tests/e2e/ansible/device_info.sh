#!/usr/bin/env bash
# The module qrx.setup.device_info, from the collection's tarball as installed offline: one
# playbook reads two sites (each a namespace of its own with its own LAN of simulated access
# points) and asserts their MAC addresses and SSIDs; site A reads every device that answers,
# site B a list of MACs, one with a password of its own and one that is not there. A device
# whose login fails is listed with the reason and does not fail its site. Check mode gives the
# same facts; neither run sends a setting, and no output holds a password, a key or the WPS
# PIN, also at -vvv.
#   QRX_CLI, QRX_APSIM, QRX_ROOT, QRX_COLLECTION (the tarball). Runs as root (namespaces).
set -uo pipefail
: "${QRX_CLI:?}" "${QRX_APSIM:?}" "${QRX_ROOT:?}" "${QRX_COLLECTION:?}"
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

qrx_start_site site_a \
  --mac 00:AA:BB:CC:0A:01 --name A-1 --password alpha-pass --ssid "Alpha North" --channel 11 \
  --security wpa-psk --psk "alpha psk secret" --wpa-mode wpa2 --wps-pin 49226874 \
  --mac 00:AA:BB:CC:0A:02 --name A-2 --password alpha-pass --ssid Alpha --ip-mode dhcp \
  --security wep --wep-key alpw1 \
  --mac 00:AA:BB:CC:0A:03 --name A-3 --password alpha-pass --refuse-login \
  --mac 00:AA:BB:CC:0A:04 --name A-4 --password alpha-own
qrx_start_site site_b \
  --mac 00:AA:BB:CC:0B:01 --name B-1 --password bravo-pass --ssid Bravo \
  --mac 00:AA:BB:CC:0B:02 --name B-2 --password bravo-own --ssid "Bravo Lab" \
  --security wpa-psk --psk "bravo psk secret" --wpa-mode auto \
  --mac 00:AA:BB:CC:0B:03 --name B-3 --password bravo-pass --ssid Bravo

# Site B lists its devices (one MAC written with dashes, one not on the LAN); B-3 is not read.
cat >"$work/inventory.yml" <<EOF
sites:
  vars:
    ansible_connection: local
    site_cli: $work/bin/qrx-cli
  hosts:
    site_a:
      ansible_python_interpreter: $work/site_a/python
      site_password: alpha-pass
      site_macs: ["00:AA:BB:CC:0A:01", "00:AA:BB:CC:0A:02", "00:AA:BB:CC:0A:03", "00:AA:BB:CC:0A:04"]
      site_ssids: [Alpha North, Alpha]
    site_b:
      ansible_python_interpreter: $work/site_b/python
      site_password: bravo-pass
      site_devices:
        - {mac: "00-aa-bb-cc-0b-02", password: bravo-own}
        - {mac: "00:AA:BB:CC:0B:01"}
        - {mac: "00:AA:BB:CC:0B:09"}
      site_macs: ["00:AA:BB:CC:0B:02", "00:AA:BB:CC:0B:01", "00:AA:BB:CC:0B:09"]
      site_ssids: [Bravo Lab, Bravo]
EOF
# The module's result is copied into a file of the host's own, since the tree callback keeps
# only each host's last result.
cat >"$work/facts.yml" <<EOF
- name: Read the access points of every site
  hosts: sites
  gather_facts: false
  tasks:
    - name: Read the site's access points
      qrx.setup.device_info:
        password: "{{ site_password }}"
        devices: "{{ site_devices | default(omit) }}"
        cli: "{{ site_cli }}"
      register: info
    - name: The site shows its own MAC addresses and networks
      ansible.builtin.assert:
        that:
          - info.devices | map(attribute='mac') | list == site_macs
          - info.devices | selectattr('read') | map(attribute='ssid') | list == site_ssids
          - info is not changed
    - name: Keep the result
      ansible.builtin.copy:
        content: "{{ info | to_json }}"
        dest: "{{ result_dir }}/{{ inventory_hostname }}"
        mode: "0600"
      check_mode: false
EOF

# play PHASE [ARGS...]: the playbook; the module's result for each host in $work/PHASE/<host>.
play() {
  local phase=$1
  shift
  mkdir -p "$work/$phase"
  ansible-playbook -i "$work/inventory.yml" "$work/facts.yml" -e "result_dir=$work/$phase" "$@" \
    >"$work/$phase.out" 2>&1
  rc=$?
}
sets() { grep -cE 'set-ip|set-wireless|setconfig|wps-pbc|wps-pin' "$work/$1/ap.log" || true; }

# The playbook over both sites, as it is and in check mode, at -vvv: the asserts hold.
for phase in run check; do
  if [ $phase = check ]; then play $phase --check -vvv; else play $phase -vvv; fi
  [ "$rc" -eq 0 ] || fail "the $phase playbook failed ($rc): $(cat "$work/$phase.out")"
  for site in site_a site_b; do
    grep -qE "$site +: ok=3 +changed=[01] .*failed=0" "$work/$phase.out" ||
      fail "$phase: $site did not read: $(cat "$work/$phase.out")"
  done
done
grep -q '"invocation"' "$work/run.out" || fail "-vvv shows no invocation: $(cat "$work/run.out")"

# What the module returns, field by field; check mode returns the same.
for host in site_a site_b; do
  [ "$(result run $host 'r["devices"]')" = "$(result check $host 'r["devices"]')" ] ||
    fail "check mode on $host differs: $(result run $host 'r["devices"]') / $(result check $host 'r["devices"]')"
done
fields='[(d["mac"], d["name"], d["read"], d["ip_mode"], d["address"], d["netmask"], d["gateway"], d["ssid"], d["channel"], d["security"], d["wpa_mode"]) for d in r["devices"]]'
expect run site_a "${fields}[:2]" "[('00:AA:BB:CC:0A:01', 'A-1', True, 'static', '192.168.1.254', '255.255.255.0', '192.168.1.1', 'Alpha North', 11, 'wpa-psk', 'wpa2'), ('00:AA:BB:CC:0A:02', 'A-2', True, 'dhcp', '192.168.1.254', '255.255.255.0', '192.168.1.1', 'Alpha', 6, 'wep', None)]"
expect run site_b "${fields}[:2]" "[('00:AA:BB:CC:0B:02', 'B-2', True, 'static', '192.168.1.254', '255.255.255.0', '192.168.1.1', 'Bravo Lab', 6, 'wpa-psk', 'auto'), ('00:AA:BB:CC:0B:01', 'B-1', True, 'static', '192.168.1.254', '255.255.255.0', '192.168.1.1', 'Bravo', 6, 'none', None)]"
# Devices that could not be read: listed with the reason, their settings unknown.
expect run site_a '[(d["mac"], d["read"], d["ssid"]) for d in r["devices"][2:]]' \
  "[('00:AA:BB:CC:0A:03', False, None), ('00:AA:BB:CC:0A:04', False, None)]"
expect run site_a '"refused the login" in r["devices"][2]["error"]' True
expect run site_a '"Unable to log in" in r["devices"][3]["error"]' True
expect run site_b '(r["devices"][2]["read"], r["devices"][2]["error"])' \
  "(False, 'no answer to the discovery')"
expect run site_a '(r["changed"], r.get("failed", False))' "(False, False)"
expect check site_b '(r["changed"], r.get("failed", False))' "(False, False)"
# Only the listed settings: nothing else the device shows.
expect run site_a 'sorted(set().union(*(d.keys() for d in r["devices"])))' \
  "['address', 'channel', 'error', 'gateway', 'ip_mode', 'mac', 'name', 'netmask', 'read', 'security', 'ssid', 'wpa_mode']"

# A password is needed for every device that is read.
ANSIBLE_CALLBACK_TREE_DIR=$work/nopw ansible -i "$work/inventory.yml" site_b -m qrx.setup.device_info \
  -a '{"devices": [{"mac": "00:AA:BB:CC:0B:01"}]}' >"$work/nopw.out" 2>&1 &&
  fail "no password did not fail: $(cat "$work/nopw.out")"
expect nopw site_b 'r["msg"]' "password is required for 00:AA:BB:CC:0B:01"

# Not one setting reached a device, and no secret shows in any output.
for site in site_a site_b; do
  [ "$(sets $site)" -eq 0 ] || fail "a setting reached $site: $(grep -E 'set-|wps-' "$work/$site/ap.log")"
  grep -q login "$work/$site/ap.log" || fail "no device of $site was logged in to"
done
outputs=("$work"/{run,check,nopw} "$work"/*.out)
for secret in alpha-pass alpha-own bravo-pass bravo-own "alpha psk secret" alpw1 \
  "bravo psk secret" 49226874; do
  ! grep -rqF -- "$secret" "${outputs[@]}" ||
    fail "\"$secret\" shows in Ansible's output: $(grep -rF -- "$secret" "${outputs[@]}" | head -5)"
done
! compgen -G "$TMPDIR/qrx-info-*" >/dev/null || fail "plans left behind: $(ls "$TMPDIR")"
echo ok
