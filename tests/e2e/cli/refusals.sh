#!/usr/bin/env bash
# A refused login ends with one line and a non-zero exit; wrong keys, addresses and PINs are
# refused before any datagram is sent.
. "$(dirname "$0")/lib.sh"
start_ap ap1 0 --mac 00:AA:BB:CC:DD:01 --name AP-1 --password pw1 --refuse-login
start_ap ap2 1 --mac 00:AA:BB:CC:DD:02 --name AP-2 --password pw2

cli show --device 00:AA:BB:CC:DD:01 --password pw1 --timeout 1000
[ "$rc" -ne 0 ] || fail "a refused login succeeded"
expect_one_error_line "the device refused the login"
[ -z "$out" ] || fail "output after a refused login: $out"

dev=(--device 00:AA:BB:CC:DD:02 --password pw2 --timeout 1000)
heard=$(count '<-' ap2) # the discovery and login of the refused show above
while IFS='|' read -r expected args; do
  read -ra words <<<"$args"
  cli "${words[0]}" "${dev[@]}" "${words[@]:1}"
  [ "$rc" -eq 2 ] || fail "$args: exit code $rc, expected 2 ($err)"
  expect_one_error_line "$expected"
done <<'CASES'
Passphrase should be between 8 to 63 characters in ASCII format.|set-wireless Net wpa short
Passphrase should be 64 hex digits.|set-wireless Net wpa 0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdeg
You have entered an incorrect WEP key.|set-wireless Net wep abcdef
You have entered an incorrect WEP key.|set-wireless Net wep 0123456789abcdef012345678z
The IP Address entered is invalid.|set-ip static 127.0.0.2 255.0.0.0
The IP Address entered is invalid.|set-ip static 192.168.1.0 255.255.255.0
The Subnet Mask entered is invalid.|set-ip static 192.168.1.20 255.0.255.0
The Default Gateway entered is invalid.|set-ip static 192.168.1.20 255.255.255.0 192.168.2.1
Invalid PIN Code|wps pin 12345671
Invalid PIN Code|wps pin 1234567
CASES
[ "$(count '<-' ap2)" -eq "$heard" ] || fail "a datagram went out for a refused entry"

# The same device is reachable: the refusals above were the entries, not the network.
cli discover --timeout 1000
expect_rc 0
expect_out "AP-2"
[ "$(count 'discover:' ap2)" -eq 2 ] || fail "expected exactly two discoveries at AP-2"
echo "ok"
