#!/usr/bin/env bash
# Two access points on two adapters, one of them answering twice and by broadcast, the other
# flooding junk after its answer: the JSON list holds each once, with the adapter that heard it.
. "$(dirname "$0")/lib.sh"
start_ap ap1 0 --mac 00:AA:BB:CC:DD:01 --name AP-1 --password pw1 --ssid Net1 --flood 500
start_ap ap2 1 --mac 00:AA:BB:CC:DD:02 --name AP-2 --password pw2 --ssid Net2 \
  --twice discover --reply-broadcast

cli discover --json --timeout 1500
expect_rc 0
# One line per device object: "{ ... }".
devices=$(awk '/\{/{b=""} {b=b $0} /\}/{print b}' <<<"$out")
[ "$(grep -c '"mac"' <<<"$devices")" -eq 2 ] || fail "expected two devices: $out"
grep '"mac": "00:AA:BB:CC:DD:01"' <<<"$devices" | grep -q '"adapter": "qrx0"' ||
  fail "AP-1 not heard on qrx0: $out"
grep '"mac": "00:AA:BB:CC:DD:02"' <<<"$devices" | grep '"name": "AP-2"' |
  grep '"address": "10.77.1.2"' | grep -q '"localAddress": "10.77.1.1"' ||
  fail "AP-2 not listed with its address on qrx1: $out"
[ "$(count '-> 255.255.255.255:5433 opcode 0' ap2)" -eq 2 ] || fail "AP-2 did not answer twice"
grep -q '500 junk datagrams' "$work/ap1.log" || fail "AP-1 sent no junk"

# Another qrx-cli searching holds port 5433: the second says so and names the first; the exit
# code is that of any search that cannot start.
"$QRX_CLI" discover --timeout 60000 >/dev/null 2>&1 &
holder=$!
port_held() { grep -q '^ *[0-9]*: [0-9A-F]*:1539 ' /proc/net/udp; }
for _ in $(seq 300); do port_held && break; sleep 0.1; done
port_held || fail "the first qrx-cli did not bind port 5433"
cli discover --timeout 500
expect_rc 1
grep -qF "qrx-cli: Unable to initialize adapter interface." <<<"$err" || fail "no adapter line: $err"
grep -qF "UDP port 5433 is in use by another program" <<<"$err" || fail "the port is not named: $err"
grep -qF "It is held by qrx-cli (process $holder)." <<<"$err" || fail "the holder is not named: $err"
kill "$holder"
wait "$holder" 2>/dev/null

# Restricted to one adapter, with the per-adapter report.
cli discover --interface qrx1 --verbose --timeout 1000
expect_rc 0
expect_out "AP-2"
grep -q "AP-1" <<<"$out" && fail "AP-1 is not on qrx1: $out"
grep -q "adapter qrx1 MAC 02:51:00:00:01:01 address 10.77.1.1/255.255.255.0: socket open" \
  <<<"$err" || fail "no report for qrx1: $err"
grep -q "qrx0" <<<"$err" && fail "qrx0 was probed: $err"

cli discover --interface nosuch --timeout 500
[ "$rc" -ne 0 ] || fail "an unknown interface succeeded"
expect_one_error_line "nosuch"
echo "ok"
