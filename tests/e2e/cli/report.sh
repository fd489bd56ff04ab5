#!/usr/bin/env bash
# qrx-cli apply --dry-run sends no setting and no WPS request, for every kind of plan: the
# simulator hears only the search, logins, configuration reads and logouts, and each device is
# reported as a dry run with what it would send. The --json report of a dry run and of real
# runs holds, for every device, what the simulator holds: its MAC, name and address, the
# settings it took, and its configuration read back.
. "$(dirname "$0")/lib.sh"

start_ap fleet 0 --mac 00:AA:BB:CC:DD:01 --name AP-1 --password pw \
  --mac 00:AA:BB:CC:DD:02 --name "Büro 2" --password pw
address=10.77.0.2 # the simulator's own address on LAN 0

# run PLAN EXPECTED ARGS...: apply --json with ARGS; the report is checked against what the
# simulator logged during this run alone.
run() {
  local plan=$1 expected=$2
  shift 2
  local before
  before=$(wc -l <"$work/fleet.log")
  printf '%s\n' "$plan" >"$work/plan.json"
  cli apply "$work/plan.json" --json --timeout 1000 --settle 300 "$@"
  tail -n +"$((before + 1))" "$work/fleet.log" >"$work/run.log"
  python3 "$QRX_ROOT/tests/e2e/cli/report_check.py" "$work/out" "$work/run.log" "$address" \
    "$expected" || fail "the report of $plan does not hold what the simulator holds: $out"
}
# both WOULD_SEND: what a dry run reports for each of the two devices.
both() {
  printf '{"00:AA:BB:CC:DD:01": {"name": "AP-1", "result": "dry run", "wouldSend": %s},
           "00:AA:BB:CC:DD:02": {"name": "Büro 2", "result": "dry run", "wouldSend": %s}}' "$1" "$1"
}

devices='"devices": [{"mac": "00:AA:BB:CC:DD:01"}, {"mac": "00:AA:BB:CC:DD:02"}], "password": "pw"'
static='"ip": {"mode": "static", "range": "10.77.0.20-10.77.0.29", "netmask": "255.255.255.0",
  "gateway": "10.77.0.1"}'
declare -A dry=(
  [dhcp]="{$devices, \"ip\": {\"mode\": \"dhcp\"}}"
  [static]="{$devices, $static}"
  [none]="{$devices, \"wireless\": {\"ssid\": \"Lab\", \"security\": \"none\"}}"
  [wep]="{$devices, \"wireless\": {\"ssid\": \"Lab\", \"security\": \"wep\", \"key\": \"abcde\"}}"
  [wpa-psk]="{$devices, \"wireless\": {\"ssid\": \"Lab\", \"security\": \"wpa-psk\",
    \"key\": \"correct horse\"}}"
  [pbc]="{$devices, \"wps\": {\"method\": \"pbc\"}}"
  [pin]="{$devices, \"wps\": {\"method\": \"pin\", \"pin\": \"12345670\"}}"
  [static+wpa-psk]="{$devices, $static, \"wireless\": {\"ssid\": \"Lab\", \"security\": \"wpa-psk\",
    \"key\": \"correct horse\"}}"
)
declare -A would=([dhcp]='["ip"]' [static]='["ip"]' [none]='["wireless"]' [wep]='["wireless"]'
  [wpa-psk]='["wireless"]' [pbc]='["wps"]' [pin]='["wps"]' [static+wpa-psk]='["ip", "wireless"]')
for kind in "${!dry[@]}"; do
  before=$(wc -l <"$work/fleet.log")
  run "${dry[$kind]}" "$(both "${would[$kind]}")" --dry-run
  expect_rc 0
  grep -q '"dryRun": true' <<<"$out" || fail "$kind: the report is not marked as a dry run"
  # Nothing but the search (opcode 0), logins (1), logouts (2) and reads (3) reached the devices.
  heard=$(tail -n +"$((before + 1))" "$work/fleet.log" | grep -F ': <- ' |
    sed -n 's/.*, opcode \([^,]*\), .*/\1/p' | sort -u | tr '\n' ' ')
  [ "$heard" = "0 1 2 3 " ] || fail "$kind: a dry run sent opcodes $heard"
  # The progress on stderr says what would be sent, and the summary says it is a dry run.
  cli apply "$work/plan.json" --dry-run --timeout 1000
  expect_rc 0
  [ "$(grep -cE '^00:AA:BB:CC:DD:0[12] .* dry run +would send: ' <<<"$out")" -eq 2 ] ||
    fail "$kind: not every device is reported as a dry run with what it would send: $out"
done
[ "$(grep -cE 'set-ip|set-wireless|wps-pbc|wps-pin|setconfig' "$work/fleet.log")" -eq 0 ] ||
  fail "a dry run reached a device with a setting: $(grep -E 'set-|wps-' "$work/fleet.log")"

# A real run: each device took both settings; AP-9 is listed but not there.
plan="{\"devices\": [{\"mac\": \"00:AA:BB:CC:DD:01\"}, {\"mac\": \"00:AA:BB:CC:DD:02\"},
  {\"mac\": \"00:AA:BB:CC:DD:09\"}], \"password\": \"pw\", $static,
  \"wireless\": {\"ssid\": \"Lab\", \"security\": \"wpa-psk\", \"mode\": \"wpa\", \"key\": \"correct horse\"}}"
run "$plan" '{"00:AA:BB:CC:DD:01": {"name": "AP-1", "result": "configured", "written": ["ip", "wireless"]},
  "00:AA:BB:CC:DD:02": {"name": "Büro 2", "result": "configured", "written": ["ip", "wireless"]},
  "00:AA:BB:CC:DD:09": {"result": "not found", "error": "no answer to the discovery"}}'
expect_rc 1
# Run again: read only. The report still says what each device shows.
run "$plan" '{"00:AA:BB:CC:DD:01": {"name": "AP-1", "result": "unchanged"},
  "00:AA:BB:CC:DD:02": {"name": "Büro 2", "result": "unchanged"},
  "00:AA:BB:CC:DD:09": {"result": "not found", "error": "no answer to the discovery"}}'
expect_rc 1
echo "ok"
