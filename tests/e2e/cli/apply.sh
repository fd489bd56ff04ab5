#!/usr/bin/env bash
# qrx-cli apply: three access points configured from one plan and read back; a second run
# writes nothing, a new passphrase is written again; a bad plan is refused whole with every error and nothing sent; a device that
# refuses the login and one that loses its setting twice fail while the third is configured.
. "$(dirname "$0")/lib.sh"

# Three devices in one simulator with one password: a setting that reached a device other than
# the one logged in to would show in the log as applied there.
start_ap fleet 0 --mac 00:AA:BB:CC:DD:01 --name AP-1 --password pw \
  --mac 00:AA:BB:CC:DD:02 --name AP-2 --password pw \
  --mac 00:AA:BB:CC:DD:03 --name AP-3 --password pw --ip-mode dhcp
applied() { # applied REQ NAME: how many such settings the device NAME of the fleet took
  grep -c "apsim $2: .*$1: result 1" "$work/fleet.log" || true
}
sets() { grep -cE 'set-ip|set-wireless|setconfig' "$work/$1.log" || true; }

cat >"$work/plan.json" <<'EOF'
{
  "devices": [
    {"mac": "00:AA:BB:CC:DD:01"},
    {"mac": "00:AA:BB:CC:DD:02", "ip": "10.77.0.40"},
    {"mac": "00:aa:bb:cc:dd:03"}
  ],
  "password": "pw",
  "ip": {"mode": "static", "range": "10.77.0.20-10.77.0.29",
         "netmask": "255.255.255.0", "gateway": "10.77.0.1"},
  "wireless": {"ssid": "Office", "security": "wpa-psk", "mode": "wpa2", "key": "correct horse"}
}
EOF

# (a) every device configured, each read back after its pause; --verbose shows every step.
cli apply "$work/plan.json" --timeout 1000 --settle 500 --verbose
expect_rc 0
expect_out "3 of 3 devices as planned"
# One line per device and step; the pause after AP-1's setting holds no request: AP-2 is set
# before AP-1 is read back.
line_of() { grep -nF -- "$1" <<<"$out" | head -1 | cut -d: -f1; }
set2=$(line_of "[2/3] 00:AA:BB:CC:DD:02 AP-2: ip: accepted")
read1=$(line_of "[1/3] 00:AA:BB:CC:DD:01 AP-1: ip read back: as planned")
[ -n "$set2" ] && [ -n "$read1" ] && [ "$set2" -lt "$read1" ] ||
  fail "AP-1's pause was not used for AP-2: $out"
expect_out "[3/3] 00:AA:BB:CC:DD:03 AP-3: wireless read back: as planned"
for n in 1 2 3; do
  grep -qE "^00:AA:BB:CC:DD:0$n AP-$n +configured" <<<"$out" || fail "AP-$n not configured: $out"
  [ "$(applied set-ip AP-$n)" -eq 1 ] || fail "AP-$n took $(applied set-ip AP-$n) IP settings"
  [ "$(applied set-wireless AP-$n)" -eq 1 ] || fail "AP-$n took $(applied set-wireless AP-$n) wireless settings"
done
declare -A address=([1]=10.77.0.20 [2]=10.77.0.40 [3]=10.77.0.21)
for n in 1 2 3; do
  cli show --device 00:AA:BB:CC:DD:0$n --password pw --timeout 1000
  expect_rc 0
  expect_out "IP address:         ${address[$n]}"
  expect_out "Gateway:            10.77.0.1"
  expect_out "SSID:               Office"
  expect_out "WPA mode:           WPA2 Only"
done

# (d) the same plan again: every device is read, none written.
before=$(sets fleet)
cli apply "$work/plan.json" --timeout 1000 --json
expect_rc 0
[ "$(sets fleet)" -eq "$before" ] || fail "a second run sent settings: $(tail -20 "$work/fleet.log")"
[ "$(grep -c '"result": "unchanged"' <<<"$out")" -eq 3 ] || fail "not unchanged thrice: $out"
expect_out '"ok": true'
grep -q '"ssid": "Office"' <<<"$out" || fail "the report lacks the read-back: $out"

# A new passphrase: the devices cannot show their keys, so the profile goes out again to each
# one, and a run after that writes nothing. The note of the keys set is the user's alone.
[ "$(stat -c %a "$XDG_STATE_HOME/qrx-cli/applied-keys")" = 600 ] || fail "the key note is readable by others"
grep -q 'correct horse' "$XDG_STATE_HOME/qrx-cli/applied-keys" && fail "the key note holds the key"
sed 's/"correct horse"/"battery staple"/' "$work/plan.json" >"$work/rekey.json"
cli apply "$work/rekey.json" --timeout 1000 --settle 500 --verbose
expect_rc 0
expect_out "[1/3] 00:AA:BB:CC:DD:01 AP-1: wireless: shown as planned, but the key cannot be read back and is not known to be set"
for n in 1 2 3; do
  [ "$(applied set-wireless AP-$n)" -eq 2 ] || fail "AP-$n took $(applied set-wireless AP-$n) wireless settings after the new key"
done
before=$(sets fleet)
cli apply "$work/rekey.json" --timeout 1000
expect_rc 0
[ "$(sets fleet)" -eq "$before" ] || fail "a run after the new key sent settings again"

# A dry run of a changed profile says what it would send and sends nothing.
sed 's/"Office"/"Lab"/' "$work/plan.json" >"$work/lab.json"
cli apply "$work/lab.json" --timeout 1000 --dry-run --verbose
expect_rc 0
expect_out 'wireless: would send SSID "Lab"'
[ "$(sets fleet)" -eq "$before" ] || fail "a dry run sent settings"

# (c) a bad plan: every error with its place, exit 2, nothing sent at all.
lines_before=$(wc -l <"$work/fleet.log")
cat >"$work/bad.json" <<'EOF'
{
  "devices": [
    {"mac": "00:AA:BB:CC:DD:01", "pasword": "pw"},
    {"mac": "00:AA:BB:CC:DD:02", "ip": "10.77.0.300"},
    {"mac": "00:AA:BB:CC:DD:03"},
    {"mac": "00:AA:BB:CC:DD:01"}
  ],
  "password": "pw",
  "ip": {"mode": "static", "range": "10.77.0.20-10.77.0.21", "netmask": "255.255.255.0"},
  "wireless": {"ssid": "Office", "security": "wpa-psk", "key": "short"}
}
EOF
cli apply "$work/bad.json" --timeout 1000
expect_rc 2
for e in 'devices[0].pasword: unknown key' \
  'devices[1].ip: "10.77.0.300" is not an address' \
  'devices[3].mac: 00:AA:BB:CC:DD:01 is listed already at devices[0]' \
  'wireless.key: Passphrase should be between 8 to 63' \
  'ip.range: too small: 2 free addresses from 10.77.0.20 to 10.77.0.21 for 3 devices' \
  '5 errors; nothing was sent'; do
  grep -qF -- "$e" <<<"$err" || fail "stderr lacks \"$e\": $err"
done
[ -z "$out" ] || fail "a bad plan printed progress: $out"
[ "$(wc -l <"$work/fleet.log")" -eq "$lines_before" ] || fail "a bad plan reached the devices"

# (b) AP-4 refuses the login, AP-5 loses the wireless setting twice (the first send and the one
# after a fresh login); AP-6 between them is still configured.
start_ap other 1 --mac 00:AA:BB:CC:DD:04 --name AP-4 --password pw --refuse-login \
  --mac 00:AA:BB:CC:DD:05 --name AP-5 --password pw \
  --drop set-wireless:once --drop set-wireless:once \
  --mac 00:AA:BB:CC:DD:06 --name AP-6 --password pw
cat >"$work/mixed.json" <<'EOF'
{
  "devices": [{"mac": "00:AA:BB:CC:DD:04"}, {"mac": "00:AA:BB:CC:DD:05"},
              {"mac": "00:AA:BB:CC:DD:06"}],
  "password": "pw",
  "wireless": {"ssid": "Lab", "security": "none"}
}
EOF
cli apply "$work/mixed.json" --timeout 1000 --request-timeout 1000 --settle 300
expect_rc 1
grep -qE '^00:AA:BB:CC:DD:04 AP-4 +failed .*the device refused the login' <<<"$out" ||
  fail "the summary does not name AP-4's refusal: $out"
grep -qE '^00:AA:BB:CC:DD:05 AP-5 +failed .*no answer to the wireless setting' <<<"$out" ||
  fail "the summary does not name AP-5's lost setting: $out"
grep -qE '^00:AA:BB:CC:DD:06 AP-6 +configured' <<<"$out" || fail "AP-6 not configured: $out"
expect_out "1 of 3 devices as planned"
# Without --verbose, one line per device done, saying how it ended; the summary lists the
# devices by outcome, the failures last.
[ "$(grep -c '^\[[0-9]/3\] ' <<<"$out")" -eq 3 ] || fail "not one progress line per device: $out"
expect_out "[2/3] 00:AA:BB:CC:DD:05 AP-5: failed: wireless: Unable to connect"
expect_out "[3/3] 00:AA:BB:CC:DD:06 AP-6: configured: sent and read back: wireless"
[ "$(grep -E '^00:AA:BB:CC:DD:0[456] ' <<<"$out" | cut -c1-17 | tr '\n' ' ')" = \
  "00:AA:BB:CC:DD:06 00:AA:BB:CC:DD:04 00:AA:BB:CC:DD:05 " ] || fail "the summary is not by outcome: $out"
[ "$(grep -c 'AP-5: .*dropped set-wireless' "$work/other.log")" -eq 2 ] ||
  fail "AP-5 did not get exactly two tries"
cli show --device 00:AA:BB:CC:DD:06 --password pw --timeout 1000
expect_rc 0
expect_out "SSID:               Lab"
cli show --device 00:AA:BB:CC:DD:05 --password pw --timeout 1000
expect_out "SSID:               wireless"

# A device that never confirms the end of its login would take the next device's setting (both
# have the same password): the run sends no further setting and says why.
start_ap sticky 1 --mac 00:AA:BB:CC:DD:07 --name AP-7 --password pw --drop logout \
  --mac 00:AA:BB:CC:DD:08 --name AP-8 --password pw
cat >"$work/sticky.json" <<'EOF'
{"devices": [{"mac": "00:AA:BB:CC:DD:07"}, {"mac": "00:AA:BB:CC:DD:08"}], "password": "pw",
 "wireless": {"ssid": "Lab", "security": "none"}}
EOF
cli apply "$work/sticky.json" --timeout 1000 --settle 300
expect_rc 1
grep -qE '^00:AA:BB:CC:DD:08 AP-8 +failed +no setting sent: 00:AA:BB:CC:DD:07 did not confirm' \
  <<<"$out" || fail "AP-8 was not held back: $out"
# One wireless datagram went out (AP-7 took it, AP-8 ignored it): none for AP-8.
[ "$(grep -c 'set-wireless' "$work/sticky.log")" -eq 2 ] ||
  fail "not exactly one wireless setting sent: $(grep set-wireless "$work/sticky.log")"
[ "$(grep -c 'AP-7: .*set-wireless: result 1' "$work/sticky.log")" -eq 1 ] ||
  fail "AP-7 did not take its setting once"
echo "ok"
