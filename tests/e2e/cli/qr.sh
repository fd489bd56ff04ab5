#!/usr/bin/env bash
# The QR code to join the network: set-wireless --qr draws it on the terminal once the device
# took the setting, apply --qr-dir writes one PNG per device set up (mode 0600, named by MAC).
# Both are read back with zbar as a phone reads them, over a table of names and keys with every
# character the code escapes, a 32-byte UTF-8 name, a 63-character passphrase, 64 hexadecimal
# digits, a 13-character WEP key and an open network.
. "$(dirname "$0")/lib.sh"
command -v zbarimg >/dev/null || fail "zbarimg (zbar-tools) is needed"
start_ap ap1 0 --mac 00:AA:BB:CC:DD:01 --name AP-1 --password pw1 --ssid Old
start_ap ap2 1 --mac 00:AA:BB:CC:DD:02 --name AP-2 --password pw1 --ssid Old
dev=(--device 00:AA:BB:CC:DD:01 --password pw1 --timeout 1000 --settle 0)

# SSID|SECURITY KEY|what a phone reads, worked out by hand
while IFS='|' read -r ssid security key expected; do
  if [ -n "$key" ]; then
    cli set-wireless "${dev[@]}" --qr -- "$ssid" "$security" "$key"
  else
    cli set-wireless "${dev[@]}" --qr -- "$ssid" "$security"
  fi
  expect_rc 0
  got=$(/usr/bin/python3 "$(dirname "$0")/qr_read.py" "$work/out") || fail "$ssid: no code read: $out"
  [ "$got" = "$expected" ] || fail "$ssid: read \"$got\", expected \"$expected\""
done <<'CASES'
a\b;c,d:e"f|wpa|k;e,y:\"pass|WIFI:T:WPA;S:a\\b\;c\,d\:e\"f;P:k\;e\,y\:\\\"pass;;
äöüäöüäöüäöüäöüß|wpa|correct horse|WIFI:T:WPA;S:äöüäöüäöüäöüäöüß;P:correct horse;;
office|wpa|0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!|WIFI:T:WPA;S:office;P:0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!;;
office|wpa|0123456789abcdef0123456789abcdef0123456789abcdef0123456789ABCDEF|WIFI:T:WPA;S:office;P:0123456789abcdef0123456789abcdef0123456789abcdef0123456789ABCDEF;;
lab|wep|Secret-Key-13|WIFI:T:WEP;S:lab;P:Secret-Key-13;;
Café Gast|none||WIFI:T:nopass;S:Café Gast;;
CASES

# No code for a setting that failed, and none mixed into JSON.
cli set-wireless --device 00:AA:BB:CC:DD:01 --password wrong --timeout 1000 --qr Lab none
[ "$rc" -ne 0 ] || fail "a wrong password succeeded"
grep -q $'\x1b\\[30;47m' "$work/out" && fail "a code was drawn for a setting that failed"
cli set-wireless "${dev[@]}" --qr --json Lab none
expect_rc 2

# apply --qr-dir: one private PNG per device, read back; a dry run writes none.
cat >"$work/plan.json" <<'PLAN'
{
  "devices": [{"mac": "00:AA:BB:CC:DD:01"}, {"mac": "00:AA:BB:CC:DD:02"}],
  "password": "pw1",
  "wireless": {"ssid": "Shop;1", "security": "wpa-psk", "mode": "wpa2", "key": "s3cret:pass"}
}
PLAN
chmod 600 "$work/plan.json"
cli apply "$work/plan.json" --dry-run --timeout 1000 --qr-dir "$work/dry"
expect_rc 0
[ -z "$(ls -A "$work/dry" 2>/dev/null)" ] || fail "a dry run wrote codes: $(ls "$work/dry")"
umask 022
cli apply "$work/plan.json" --timeout 1000 --settle 0 --qr-dir "$work/codes"
expect_rc 0
for mac in 00-AA-BB-CC-DD-01 00-AA-BB-CC-DD-02; do
  png=$work/codes/$mac.png
  [ -f "$png" ] || fail "no $mac.png: $(ls "$work/codes")"
  [ "$(stat -c %a "$png")" = 600 ] || fail "$mac.png is mode $(stat -c %a "$png")"
  got=$(zbarimg --raw -q -Sbinary "$png") || fail "zbar read nothing in $mac.png"
  [ "$got" = 'WIFI:T:WPA;S:Shop\;1;P:s3cret\:pass;;' ] || fail "$mac.png reads \"$got\""
done
[ "$(ls "$work/codes" | wc -l)" -eq 2 ] || fail "more files than devices: $(ls "$work/codes")"
echo "ok"
