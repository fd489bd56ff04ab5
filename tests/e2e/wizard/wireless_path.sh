#!/usr/bin/env bash
# wireless_path.sh manual|wps: the whole wizard, from the launcher to the success page, with
# the built program from a copy of the disc folder, on a virtual X server and a virtual LAN
# with two simulated access points (one per adapter, the second answering by broadcast),
# driven from outside with keys and clicks as a person would: launcher, licence, the two
# cabling pictures, the device search, the login and the dynamic option ("Configure") on the
# setup method page. Then
#   manual: on the first device, the manual set-up: a new network name with a character
#           outside ASCII (the text travels as UTF-8), WPA-PSK, "WPA2 Only" (the cipher follows:
#           AES) and a passphrase; the confirmation page's summary as a screen reader reads
#           it; Save through the file dialog (the file must hold the summary's lines, CR LF);
#           Next sends, waits for the device to settle, reads back and shows the success page.
#   wps:    on the second device, WPS by PIN: a PIN whose checksum fails is refused, a valid
#           one is sent; the device reports its run ("Configured" soon after the start) and,
#           after the page's own pause, the configuration is read back and the success page
#           follows.
# Exit and Yes on the success page end the program. What arrived is proven from the device's
# side: qrx-cli reads the device back (manual), the simulator's log shows the request it
# accepted, and the request's TLVs as the wizard logged them before enciphering carry the
# typed values byte for byte. The other device is untouched.
# Pages are followed in the wizard's log; what the screen shows is read over AT-SPI (a D-Bus
# session of the test's own, a11y_texts.py). Skips (77) without Xvfb, xdotool,
# dbus-run-session, at-spi2-core or python3-dbus.
#   QRX_DISC  the disc folder (build/disc)   QRX_ROOT  the source tree
#   QRX_APSIM qrx-apsim                      QRX_CLI   qrx-cli
#   QRX_E2E_SSID  the network name typed on the manual path (default "Büro-Netz")
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
path=$(one_of "${1:-}" manual wps) || usage "wireless_path.sh manual|wps"
enter_wizard_lan "$@"
# The two access points ("Office" on LAN 0, answering by unicast; "Lab" on LAN 1, by
# broadcast, with a WPA-PSK network and a quick WPS run), the disc and the display.
start_wireless_walk "$path"

# The size of the last request logged after LOG-LINE.
request_size() { # LOG-LINE
  grep -a -A1 -- "$1" "$work"/disc/qrx-setup*.Log | tail -n 1 | sed -n 's/.*\[Tx\] size=\([0-9]*\).*/\1/p'
}

# The profile pages' controls: captions on the left, the control at 176 in the group box.
control_x=$((group_x + 176 + 40))
row_y() { echo $((group_y + $1 + 10)); } # TOP: the middle of a 21-pixel row

# ---- The accessibility bus, then the program: launcher, Setup Wizard.
check_a11y_bus
start_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
open_wizard

# ---- Licence (the box ticked), the cabling pictures.
accept_licence_and_cabling

# ---- Device search: both devices, then the one of this path.
read_two_devices
if [ "$path" = manual ]; then
  target_mac=$office_mac other_mac=$lab_mac other_ssid=Lab
else
  target_mac=$lab_mac other_mac=$office_mac other_ssid=Office
fi
target_row=$(grep -n " $target_mac\$" <<<"$rows" | cut -d: -f1)
[ -n "$target_row" ] || fail "the device $target_mac is not listed: $rows"
select_row "$target_row"
click_at "$wizard" "$btn_next_x" "$btn_y"
expect_page FramePassword1 "Configure with a device selected"

# ---- Login with the default password the field holds; the dynamic option ("Configure").
click_at "$wizard" "$btn_next_x" "$btn_y"
expect_page FrameSetupMethod1 "Login with the default password"
wait_for 20 screen_shows dialog "push button" Configure ||
  fail "the setup method page does not offer Configure: $(screen_texts 2>&1)"
click_at "$wizard" "$btn_next_x" "$btn_y"
expect_page FrameSetWlMethod1 "Configure with the dynamic option"
wait_for 20 screen_shows dialog "radio button" "Manual Setup" ||
  fail "the wireless method page does not show its options: $(screen_texts 2>&1)"

# Keys to the drop-down list that holds the focus: as on any closed list, Home, End and the
# arrows pick an item and count as the user's choice.
pick_keys() { # KEY...
  keys_to "$wizard" "$@"
}
# The text a screen reader reads right after the label CAPTION on the wizard (a summary row's
# value follows its caption), in the snapshot of the screen taken last (take_snapshot).
snapshot=
take_snapshot() { snapshot=$(screen_texts 2>/dev/null); }
value_after() { # CAPTION
  awk -F'\t' -v c="$1" '
    $1 == "dialog" && $2 == "label" { if (take) { print $3; exit } if ($3 == c) take = 1 }' <<<"$snapshot"
}
summary_line() { # CAPTION: a summary row as the saved file holds it
  printf '\t%s %s\r\n' "$1" "$(value_after "$1")"
}

if [ "$path" = manual ]; then
  ssid=${QRX_E2E_SSID:-Büro-Netz}
  psk='Sommer 2026: gut & sicher!'
  # ---- Wireless method: Manual Setup is chosen on arrival.
  click_at "$wizard" "$btn_next_x" "$btn_y"
  expect_page FrameWlProfile1 "Next with Manual Setup"
  expect_inner FrameWlProfSSID1 "the profile pages' first page"

  # ---- SSID: the name the disc's settings give (key SSID of [Setting]), else the device's;
  # replaced with the new one.
  first_ssid=$(awk -F= '/^\[/ {s = $0} s == "[Setting]" && $1 == "SSID" {v = substr($0, 6)}
    END {sub(/\r$/, "", v); print v}' "$work/disc/qrx-setup.ini")
  first_ssid=${first_ssid:-Office}
  wait_for 20 field_reads SSID: "$first_ssid" ||
    fail "the SSID page does not show \"$first_ssid\": $(field_texts 2>&1)"
  click_at "$wizard" "$control_x" "$(row_y 48)"
  keys_to "$wizard" ctrl+a BackSpace
  type_text "$ssid"
  wait_for 20 field_reads SSID: "$ssid" ||
    fail "the SSID field does not read \"$ssid\": $(field_texts 2>&1)"
  click_at "$wizard" "$btn_next_x" "$btn_y"
  expect_inner FrameWlProfSecurity1 "Next on the SSID page"

  # ---- Security: "None" on arrival; WPA-PSK is the third item.
  wait_for 20 screen_shows dialog "combo box" None ||
    fail "the security list does not start on None: $(screen_texts 2>&1 | grep 'combo box')"
  # The list holds the focus on arrival; WPA-PSK is its last item.
  wait_for 20 has_focus "combo box" None ||
    fail "the security list does not hold the focus: $(field_texts 2>&1 | grep '^\*')"
  pick_keys End
  wait_for 20 screen_shows dialog "combo box" WPA-PSK ||
    fail "WPA-PSK was not chosen: $(screen_texts 2>&1 | grep 'combo box')"
  click_at "$wizard" "$btn_next_x" "$btn_y"
  expect_inner FrameWlProfPSK1 "Next with WPA-PSK"

  # ---- Pre-shared key: "WPA2 Only" (the second mode) leaves one cipher, AES.
  # The key field holds the focus on arrival; the mode list comes before it.
  wait_for 20 has_focus text "Pre-Shared Key:" ||
    fail "the key field does not hold the focus: $(field_texts 2>&1 | grep '^\*')"
  pick_keys shift+Tab
  mode_focused() {
    local texts
    texts=$(field_texts 2>/dev/null) || return 1
    grep -q $'^\\*\tcombo box\t' <<<"$texts"
  }
  wait_for 20 mode_focused || fail "Shift+Tab did not reach the mode list: $(field_texts 2>&1 | grep '^\*')"
  pick_keys Home Down
  wpa2_aes() { screen_shows dialog "combo box" "WPA2 Only" && screen_shows dialog "combo box" AES; }
  wait_for 20 wpa2_aes || fail "WPA2 Only with AES is not shown: $(screen_texts 2>&1 | grep 'combo box')"
  click_at "$wizard" "$control_x" "$(row_y 80)"
  keys_to "$wizard" ctrl+a BackSpace
  type_text "$psk"
  wait_for 20 field_reads "Pre-Shared Key:" "$psk" ||
    fail "the key field does not read the key: $(field_texts 2>&1)"
  click_at "$wizard" "$btn_next_x" "$btn_y"
  expect_inner FrameWlProfConfirm1 "Next with a passphrase"

  # ---- Confirmation: the summary as it reads.
  summary_ok() {
    take_snapshot
    [ "$(value_after "SSID")" = "$ssid" ] && [ "$(value_after "Security Mode:")" = WPA-PSK ] &&
      [ "$(value_after "WPA Mode:")" = "WPA2 Only" ] &&
      [ "$(value_after "Cipher Type:")" = AES ] && [ "$(value_after "Key:")" = "$psk" ] &&
      [ -n "$(value_after "IP Address:")" ]
  }
  wait_for 20 summary_ok ||
    fail "the summary does not show the new settings: $(screen_texts 2>&1 | grep $'^dialog\tlabel')"
  # The file the summary must give, from the page as it reads.
  {
    printf 'Network Settings\r\n'
    summary_line "IP Address:"
    summary_line "Subnet:"
    summary_line "Gateway:"
    printf 'Wireless Settings\r\n'
    summary_line "SSID"
    summary_line "Security Mode:"
    summary_line "WPA Mode:"
    summary_line "Cipher Type:"
    summary_line "Key:"
  } >"$work/expected.txt"
  # The network rows show an address of the device (read back after the switch to DHCP).
  grep -aq $'^\tIP Address: [0-9]*\\.[0-9]*\\.[0-9]*\\.[0-9]*\r$' "$work/expected.txt" ||
    fail "the summary's address row: $(sed -n 2p "$work/expected.txt")"

  # ---- QR Code, pressed as a screen reader's user presses it: the code to join the network,
  # shown large and named; Close, pressed the same way, closes it.
  a11y_do "QR Code" "push button" "QR Code"
  wait_for 20 screen_shows dialog graphic "QR code to join $ssid" ||
    fail "QR Code showed no named code: $(screen_texts 2>&1 | grep -i qr)"
  a11y_do "Close of the QR code" "push button" "Close"
  qr_gone() { ! screen_shows dialog graphic "QR code to join $ssid"; }
  wait_for 20 qr_gone || fail "Close did not close the QR code's window"

  # ---- Save (343,222 in the group): the file dialog; the path typed into its name field.
  saved="$work/saved/Wireless settings.txt"
  mkdir "$work/saved"
  click_at "$wizard" $((group_x + 343 + 42)) $((group_y + 222 + 10))
  file_dialog() {
    local w
    for w in $(xdotool search --onlyvisible --name '^Save As$' 2>/dev/null); do
      echo "$w"
      return 0
    done
    return 1
  }
  wait_for 30 file_dialog >/dev/null || fail "Save showed no file dialog"
  dialog=$(file_dialog)
  # The name field holds the focus when the dialog opens.
  name_field() {
    local texts
    texts=$(field_texts 2>/dev/null) || return 1
    grep -qi '^file name' <<<"$texts"
  }
  wait_for 20 name_field || fail "the file dialog shows no name field: $(field_texts 2>&1)"
  xdotool windowfocus --sync "$dialog"
  xdotool key --delay 40 ctrl+a BackSpace
  type_text "$saved"
  xdotool key --delay 40 Return
  dialog_closed() { ! file_dialog >/dev/null; }
  wait_for 30 dialog_closed || fail "the file dialog did not close"
  wait_for 20 log_has "TFrameWlProfConfirm::BtnSaveClick() saved" || fail "the summary was not saved"
  [ -f "$saved" ] || fail "no file at $saved: $(ls -la "$work/saved")"
  cmp -s "$saved" "$work/expected.txt" ||
    fail "the saved file differs from the page: $(diff <(od -c "$work/expected.txt") <(od -c "$saved"))"
  [ "$(wc -l <"$saved")" = 10 ] || fail "the saved file does not have ten lines"
  on_inner FrameWlProfConfirm1 || fail "Save left the confirmation page"

  # ---- Next sends, waits for the device, reads back, and the success page follows.
  click_at "$wizard" "$btn_next_x" "$btn_y"
  wait_for 60 on_page FrameSuccess1 || fail "Next on the confirmation page: the wizard shows $(current_page)"
  log_has "TFormUDP::SendWlSetting()" || fail "no wireless setting was sent"
  [ "$(log_count 'TFormUDP::SendWlSetting()')" = 1 ] || fail "the wireless setting was sent more than once"
else
  pin_ok=12345670 pin_bad=12345678
  # ---- Wireless method: WPS (40,72 in the group).
  click_at "$wizard" $((group_x + 40 + 6)) $((group_y + 72 + 8))
  click_at "$wizard" "$btn_next_x" "$btn_y"
  expect_page FrameWPSMethod1 "Next with WPS"
  # ---- WPS: the push button method on arrival; the PIN method (16,84) and its field (160,106).
  click_at "$wizard" $((group_x + 16 + 6)) $((group_y + 84 + 8))
  click_at "$wizard" $((group_x + 160 + 60)) $((group_y + 106 + 10))
  keys_to "$wizard" ctrl+a BackSpace
  type_text "$pin_bad"
  wait_for 20 field_reads "Wireless Device PIN:" "$pin_bad" ||
    fail "the PIN field does not read $pin_bad: $(field_texts 2>&1)"
  click_at "$wizard" "$btn_next_x" "$btn_y"
  answer_popup "a PIN whose checksum fails" "Invalid PIN code."
  on_page FrameWPSMethod1 || fail "a refused PIN left the WPS page"
  log_has "TFormUDP::SendWPSPIN()" && fail "a refused PIN was sent"
  click_at "$wizard" $((group_x + 160 + 60)) $((group_y + 106 + 10))
  keys_to "$wizard" ctrl+a BackSpace
  type_text "$pin_ok"
  wait_for 20 field_reads "Wireless Device PIN:" "$pin_ok" ||
    fail "the PIN field does not read $pin_ok: $(field_texts 2>&1)"
  click_at "$wizard" "$btn_next_x" "$btn_y"
  # While the device runs WPS (4 s to "Configured", then the page's pause of 10 s), the page
  # says what to do on the client, and the wait window counts down the seconds left, as a
  # screen reader reads them: both on the screen at once.
  instruction="Now start the PIN method on the client device: its PIN $pin_ok is the one entered here."
  waiting_texts=
  guided() {
    waiting_texts=$(screen_texts 2>/dev/null) || return 1
    grep -qxF $'dialog\tlabel\t'"$instruction" <<<"$waiting_texts" &&
      grep -qE $'\tlabel\tPlease wait\\.\\.\\. [0-9]+ s left$' <<<"$waiting_texts"
  }
  wait_for 20 guided || fail "no instruction and count-down while the device waits: $waiting_texts"
  wait_for 30 log_has "TFrameWPSMethod::RecvWPSStatus 34=Configured" ||
    fail "the page did not follow the device's run to Configured"
  # The page's own pause after "Configured", then the read-back.
  wait_for 60 on_page FrameSuccess1 || fail "Next on the WPS page: the wizard shows $(current_page)"
  log_has "TFrameWPSMethod::RecvWPSStatus 3=Start WSC Process" || fail "the start was not logged"
fi

# ---- The success page: Exit, Yes: the program ends.
wait_for 20 screen_shows dialog label "Congratulations!" ||
  fail "the success page does not congratulate: $(screen_texts 2>&1 | grep $'^dialog\tlabel')"
click_at "$wizard" "$btn_exit_x" "$btn_y"
answer_popup "Exit" "Do you want to exit the Setup Wizard?"
expect_orderly_end "Exit and Yes did not end the program"

# ---- What arrived. The device's log line for the request names its size.
ap_log() { if [ "$target_mac" = "$office_mac" ]; then echo "$work/ap0.log"; else echo "$work/ap1.log"; fi; }
wireless_of() { # MAC: the "wireless" object of qrx-cli show, one "key=value" a line
  "$QRX_CLI" show --device "$1" --password "$password" --json >"$work/show.json" 2>"$work/show.err" ||
    fail "qrx-cli show $1: $(cat "$work/show.err")"
  /usr/bin/python3 -c '
import json, sys
for k, v in json.load(open(sys.argv[1]))["wireless"].items():
    if not isinstance(v, list):
        print(f"{k}={v}")' "$work/show.json"
}
if [ "$path" = manual ]; then
  size=$(request_size "TFormUDP::SendWlSetting()")
  grep -aq "<- .* $size bytes: set-wireless: result 1\$" "$(ap_log)" ||
    fail "the device did not accept a $size-byte wireless setting"
  tlvs=$(request_tlvs "TFormUDP::SendWlSetting()") || fail "the wireless setting is not in the log"
  want_tlv() { # TYPE VALUE-HEX WHAT
    grep -qx "$1 $(((${#2}) / 2)) $2" <<<"$tlvs" || fail "the request's $3 is not $2: $tlvs"
  }
  want_tlv 50 "$(hex_of "$ssid")" "network name (UTF-8)"
  want_tlv 53 00 "standard channel"
  want_tlv 60 02 "security mode"
  want_tlv 68 01 "WPA mode"
  want_tlv 69 01 "cipher"
  want_tlv 6A "$(hex_of "$psk")" "pre-shared key"
  # No channel chosen: no extension channel; WPA-PSK: no WEP key.
  if grep -q '^52 \|^63 ' <<<"$tlvs"; then
    fail "the request carries an extension channel or a WEP key: $tlvs"
  fi
  wl=$(wireless_of "$target_mac")
  for want in "ssid=$ssid" security=2 wpaMode=1 cipher=1 "cipherText=AES"; do
    grep -qxF -- "$want" <<<"$wl" || fail "the device does not hold $want: $wl"
  done
else
  size=$(request_size "TFormUDP::SendWPSPIN()")
  grep -aq "<- .* $size bytes: wps-pin: result 1\$" "$(ap_log)" ||
    fail "the device did not accept a $size-byte WPS PIN request"
  tlvs=$(request_tlvs "TFormUDP::SendWPSPIN()") || fail "the WPS PIN request is not in the log"
  grep -qx "6C 8 $(hex_of "$pin_ok")" <<<"$tlvs" || fail "the request does not carry the PIN: $tlvs"
  [ "$(log_count 'TFormUDP::SendWPSPIN()')" = 1 ] || fail "the WPS PIN request was sent more than once"
  log_has "TFormUDP::SendWlSetting()" && fail "the WPS path sent a wireless setting"
  wl=$(wireless_of "$target_mac")
  grep -qxF "ssid=Lab" <<<"$wl" || fail "WPS changed the device's network: $wl"
fi
other=$(wireless_of "$other_mac")
grep -qxF "ssid=$other_ssid" <<<"$other" || fail "the other device changed: $other"
grep -aq "set-wireless: result\|wps-pbc: result\|wps-pin: result" "$work/ap$([ "$other_mac" = "$office_mac" ] && echo 0 || echo 1).log" &&
  fail "the other device was sent a wireless request"
echo "PASS ($path)"
