#!/usr/bin/env bash
# show, set-ip static and set-wireless wpa, each read back with show; the device names port
# 6000 for the requests after the login, and a second device with the same password sits on
# the other adapter.
. "$(dirname "$0")/lib.sh"
start_ap ap1 0 --mac 00:AA:BB:CC:DD:01 --name AP-1 --password pw1 --ssid Net1 --port-reply 6000
start_ap ap2 1 --mac 00:AA:BB:CC:DD:02 --name AP-2 --password pw1 --ssid Net2
dev=(--device 00:AA:BB:CC:DD:01 --password pw1 --timeout 1000)

cli show "${dev[@]}"
expect_rc 0
expect_out "AP-1 00:AA:BB:CC:DD:01 at 10.77.0.2"
expect_out "IP mode:            static"
expect_out "IP address:         192.168.1.254"
expect_out "SSID:               Net1"
expect_out "Security:           None"

cli set-ip "${dev[@]}" --settle 0 static 10.0.0.5 255.255.255.0 10.0.0.1
expect_rc 0
cli show "${dev[@]}"
expect_rc 0
expect_out "IP address:         10.0.0.5"
expect_out "Subnet mask:        255.255.255.0"
expect_out "Gateway:            10.0.0.1"
[ "$(count 'set-ip: result 1' ap1)" -eq 1 ] || fail "the setting did not reach AP-1 once"
grep -q 'set-ip' "$work/ap2.log" && fail "AP-2 took a setting meant for AP-1"
# Everything after the login went to the port the login reply named.
grep 'on port 5432' "$work/ap1.log" | grep -qE 'getconfig|set-ip|logout' &&
  fail "a request after the login went to port 5432"

cli set-wireless "${dev[@]}" --settle 0 Office wpa secret123 --mode wpa2
expect_rc 0
cli show "${dev[@]}" --json
expect_rc 0
expect_out '"ssid": "Office"'
expect_out '"securityText": "WPA-PSK"'
expect_out '"wpaModeText": "WPA2 Only"'
expect_out '"cipherText": "AES"'

cli set-wireless "${dev[@]}" --settle 0 Lab wep 0123456789abcdef0123456789 --auth shared
expect_rc 0
expect_out "SSID:               Lab"
expect_out "Authentication:     Shared"
expect_out "WEP key length:     128 bit"

# An address unchanged is not sent again.
cli set-ip "${dev[@]}" static 10.0.0.5 255.255.255.0 10.0.0.1
expect_rc 0
expect_out "nothing sent"
[ "$(count 'set-ip: result 1' ap1)" -eq 1 ] || fail "an unchanged address was sent"
echo "ok"
