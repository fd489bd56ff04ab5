#!/usr/bin/env bash
# WPS by push button: live status lines until "Configured", then the configuration is read
# again; a run that reports the WSC failure status fails.
. "$(dirname "$0")/lib.sh"
start_ap ap1 0 --mac 00:AA:BB:CC:DD:01 --name AP-1 --password pw1 \
  --wps-script "3@0,10@100,257@200,34@300"
start_ap ap2 1 --mac 00:AA:BB:CC:DD:02 --name AP-2 --password pw2 --wps-script "3@0,2@200"

cli wps --device 00:AA:BB:CC:DD:01 --password pw1 --timeout 1000 --settle 0 pbc
expect_rc 0
expected="WPS status 3: Start WSC Process
WPS status 10: Send M1
WPS status 257: PBC:TOO MANY AP
WPS status 34: Configured
WPS completed."
[ "$out" = "$expected" ] || fail "status lines: $out"
[ "$(count 'getconfig' ap1)" -eq 2 ] || fail "the configuration was not read again after WPS"

cli wps --device 00:AA:BB:CC:DD:02 --password pw2 --timeout 1000 --settle 0 pin 12345670
[ "$rc" -ne 0 ] || fail "a failed WPS run succeeded"
expect_out "WPS status 2: WSC Fail"
expect_one_error_line "WPS failed"
grep -q 'wps-pin: result 1' "$work/ap2.log" || fail "the PIN request did not arrive"
echo "ok"
