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

# The device ends each login 800 ms after it began: the setting is taken, the pause outlasts
# the login, so the read-back needs a fresh login, once.
start_ap ap3 0 --mac 00:AA:BB:CC:DD:03 --name AP-3 --password pw3 --connect-timeout-after 800
cli set-wireless --device 00:AA:BB:CC:DD:03 --password pw3 --timeout 1000 --settle 1500 \
  Lab none
expect_rc 0
expect_out "SSID:               Lab"
[ "$(count 'set-wireless: result 1' ap3)" -eq 1 ] || fail "the setting was not sent once"
[ "$(count 'login: result 1' ap3)" -eq 2 ] || fail "expected a fresh login for the read-back"

# When even that read-back fails, the tool says the setting took effect.
start_ap ap4 1 --mac 00:AA:BB:CC:DD:04 --name AP-4 --password pw4 --connect-timeout-after 800 \
  --drop getconfig:after=1
cli set-ip --device 00:AA:BB:CC:DD:04 --password pw4 --timeout 1000 --settle 1500 dhcp
[ "$rc" -eq 1 ] || fail "exit code $rc for a read-back that failed"
expect_one_error_line "the device accepted the setting; reading it back failed"
[ "$(count 'set-ip: result 1' ap4)" -eq 1 ] || fail "the setting was not sent exactly once"
echo "ok"
