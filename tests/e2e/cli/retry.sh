#!/usr/bin/env bash
# A setting that gets no answer is sent once more after a logout and a fresh login; a second
# silence is a failure, reported in one line.
. "$(dirname "$0")/lib.sh"
start_ap ap1 0 --mac 00:AA:BB:CC:DD:01 --name AP-1 --password pw1 --drop set-wireless:once
start_ap ap2 1 --mac 00:AA:BB:CC:DD:02 --name AP-2 --password pw2 --drop set-ip

cli set-wireless --device 00:AA:BB:CC:DD:01 --password pw1 --timeout 1000 \
  --request-timeout 1500 --settle 0 Office none
expect_rc 0
expect_out "SSID:               Office"
[ "$(count 'login: result 1' ap1)" -eq 2 ] || fail "expected a second login: $(cat "$work/ap1.log")"
[ "$(count 'logout: result 1' ap1)" -ge 1 ] || fail "no logout before the second login"
[ "$(count 'set-wireless: result 1' ap1)" -eq 1 ] || fail "the resend was not applied"

cli set-ip --device 00:AA:BB:CC:DD:02 --password pw2 --timeout 1000 --request-timeout 1000 \
  --settle 0 dhcp
[ "$rc" -ne 0 ] || fail "a setting without answer succeeded"
expect_one_error_line "no answer to the IP setting"
[ "$(count 'dropped set-ip' ap2)" -eq 2 ] || fail "expected exactly two attempts"
echo "ok"
