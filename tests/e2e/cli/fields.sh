#!/usr/bin/env bash
# qrx-cli apply compares every field it plans: a device that shows the plan but for one field
# is configured again, and only with the setting that holds that field; a device that shows
# every field is only read.
. "$(dirname "$0")/lib.sh"

cat >"$work/wpa.json" <<'EOF'
{
  "devices": [
    {"mac": "00:AA:BB:CC:DD:01", "ip": "10.77.5.11"},
    {"mac": "00:AA:BB:CC:DD:02", "ip": "10.77.5.12"},
    {"mac": "00:AA:BB:CC:DD:03", "ip": "10.77.5.13"},
    {"mac": "00:AA:BB:CC:DD:04", "ip": "10.77.5.14"},
    {"mac": "00:AA:BB:CC:DD:05", "ip": "10.77.5.15"},
    {"mac": "00:AA:BB:CC:DD:06", "ip": "10.77.5.16"}
  ],
  "password": "pw",
  "ip": {"mode": "static", "netmask": "255.255.255.0", "gateway": "10.77.5.1"},
  "wireless": {"ssid": "Office", "security": "wpa-psk", "mode": "wpa2", "key": "correct horse"}
}
EOF
cat >"$work/wep.json" <<'EOF'
{
  "devices": [{"mac": "00:AA:BB:CC:DD:07"}, {"mac": "00:AA:BB:CC:DD:08"}],
  "password": "pw",
  "wireless": {"ssid": "Office", "security": "wep", "auth": "shared", "key": "abcde"}
}
EOF

# The devices cannot show their keys: a first run on LAN 0 sets every profile, so that the keys
# are noted as set for these MAC addresses.
args=()
for n in 1 2 3 4 5 6 7 8; do args+=(--mac "00:AA:BB:CC:DD:0$n" --name "AP-$n" --password pw); done
start_ap fresh 0 "${args[@]}"
for plan in wpa wep; do
  cli apply "$work/$plan.json" --interface qrx0 --timeout 1000 --settle 300
  expect_rc 0
done

# The same MAC addresses on LAN 1, each showing the plan but for one field.
wpa=(--password pw --ip-mode static --netmask 255.255.255.0 --gateway 10.77.5.1 --ssid Office
  --channel 0 --security wpa-psk --wpa-mode wpa2 --cipher aes --psk "correct horse")
wep=(--password pw --ssid Office --channel 0 --security wep --auth shared --wep-key abcde)
start_ap shown 1 \
  --mac 00:AA:BB:CC:DD:01 --name AP-1 "${wpa[@]}" --ip 10.77.5.11 \
  --mac 00:AA:BB:CC:DD:02 --name AP-2 "${wpa[@]}" --ip 10.77.5.12 --gateway 10.77.5.254 \
  --mac 00:AA:BB:CC:DD:03 --name AP-3 "${wpa[@]}" --ip 10.77.5.13 --ssid Offices \
  --mac 00:AA:BB:CC:DD:04 --name AP-4 "${wpa[@]}" --ip 10.77.5.14 --security none \
  --mac 00:AA:BB:CC:DD:05 --name AP-5 "${wpa[@]}" --ip 10.77.5.15 --wpa-mode wpa \
  --mac 00:AA:BB:CC:DD:06 --name AP-6 "${wpa[@]}" --ip 10.77.5.16 --cipher tkip \
  --mac 00:AA:BB:CC:DD:07 --name AP-7 "${wep[@]}" --auth open \
  --mac 00:AA:BB:CC:DD:08 --name AP-8 "${wep[@]}"

# result NAME RESULT WRITTEN: the device's line of the report and what was written to it; the
# simulator took exactly those settings.
expect_device() {
  local n=$1 result=$2 written=$3
  local line
  line=$(grep -E "^00:AA:BB:CC:DD:0$n AP-$n " <<<"$out") || fail "AP-$n is not in the summary: $out"
  grep -qE " $result( |$)" <<<"$line" || fail "AP-$n is not $result: $line"
  if [ "$result" = configured ]; then
    grep -qF "sent and read back: $written" <<<"$line" || fail "AP-$n: not \"$written\": $line"
  fi
  for setting in set-ip set-wireless; do
    local took
    took=$(grep -c "apsim AP-$n: .*$setting: result 1" "$work/shown.log")
    if [ "$setting" = "set-${written:-none}" ]; then
      [ "$took" -eq 1 ] || fail "AP-$n took $took $setting requests, expected 1"
    else
      [ "$took" -eq 0 ] || fail "AP-$n took $took $setting requests, expected none"
    fi
  done
}

cli apply "$work/wpa.json" --interface qrx1 --timeout 1000 --settle 300
expect_rc 0
expect_device 1 unchanged ""
expect_device 2 configured ip # the gateway alone differs
expect_device 3 configured wireless # the SSID
expect_device 4 configured wireless # the security
expect_device 5 configured wireless # the WPA mode
expect_device 6 configured wireless # the cipher
cli apply "$work/wep.json" --interface qrx1 --timeout 1000 --settle 300
expect_rc 0
expect_device 7 configured wireless # the WEP authentication
expect_device 8 unchanged ""
echo "ok"
