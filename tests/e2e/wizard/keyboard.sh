#!/usr/bin/env bash
# The whole wizard walked with the keyboard alone, as a person who uses no mouse does: the
# built program from a copy of the disc folder under Xvfb, on a virtual LAN with two simulated
# access points. Only key events reach it (xdotool key and type): no click, no select-all, no
# text set through the accessibility bus. Each value is typed over what its field shows when the
# page gives it the focus; the screen is read over AT-SPI to know where the focus is, as a
# screen reader would tell the person.
#
#   keyboard.sh static-manual  static address, then the manual profile with WPA-PSK, the
#                              summary saved through the file dialog, sent
#   keyboard.sh dhcp-wps       the DHCP switch, then WPS by PIN (one refused PIN first)
#
# Both start with one mistyped password. What the device took is read back with qrx-cli and
# from the simulator's log.
#
# Environment: QRX_DISC (build/disc), QRX_ROOT, QRX_APSIM, QRX_CLI. Exit 77 when Xvfb,
# xdotool, dbus-run-session or the accessibility pieces are missing.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

path=$(one_of "${1:-}" static-manual dhcp-wps) || usage "keyboard.sh static-manual|dhcp-wps"
enter_wizard_lan "$@"
start_wireless_walk "keyboard $path"
check_a11y_bus
start_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# ---- Keys only.

# The object with the keyboard focus, "ROLE <TAB> NAME".
focused() { field_texts 2>/dev/null | sed -n 's/^\*\t//p' | head -n 1; }
# Keys and text to the window a person works in ($win: the wizard, or the file dialog over
# it). The window is given the input focus first, as a window manager does when a box over it
# closes (Xvfb has none).
win=
press() {
  xdotool windowfocus --sync "$win"
  xdotool key --delay 60 "$@"
}
type_in() { # TEXT
  xdotool windowfocus --sync "$win"
  type_text "$1"
}
# Presses Tab until the focus is on ROLE NAME (at most 30 times).
tab_to() { # ROLE NAME
  local i
  for ((i = 0; i < 30; i++)); do
    if has_focus "$1" "$2"; then return 0; fi
    press Tab
  done
  has_focus "$1" "$2" || fail "Tab does not reach the $1 \"$2\"; the focus is on: $(focused)"
}
expect_focus() { # ROLE NAME WHAT
  xdotool windowfocus --sync "$win"
  wait_for 20 has_focus "$1" "$2" || fail "$3: the focus is on $(focused), not the $1 \"$2\""
}
expect_field() { # LABEL TEXT WHAT
  wait_for 20 field_reads "$1" "$2" ||
    fail "$3: the field \"$1\" does not read \"$2\": $(field_texts 2>&1 | grep -F -- "$1")"
}
# The text a field shows now.
field_text() { # LABEL
  field_texts 2>/dev/null | awk -F'\t' -v l="$1" '$1 == l { print $2; exit }'
}
# Walks Tab to the button and presses it with KEY (space or Return).
press_button() { # NAME KEY
  tab_to "push button" "$1"
  press "$2"
}

# ---- Launcher, licence, cabling pictures.

wait_launcher "the launcher did not appear"
wait_for 10 log_has "TFormMain::ShowPage() FrameLicense1" || fail "no licence page at start"
win=$launcher
xdotool windowfocus --sync "$win"
expect_focus "push button" "Setup Wizard" "the launcher's first button"
press Return
wait_for 20 wizard_shown || fail "Return on Setup Wizard did not open the wizard"
wizard=$(visible_windows)
win=$wizard

tab_to "check box" "I accept the terms in the License Agreement."
press space
press_button Next space
expect_page FrameTutorial1 "Space on Next with the licence accepted"
press_button Next Return
expect_page FrameTutorial21 "Return on Next of the first cabling picture"
press_button Next Return
expect_page FrameDevList1 "Return on Next of the second cabling picture"

# ---- Device list: the arrow keys choose the device.

read_two_devices
if [ "$path" = static-manual ]; then target_mac=$office_mac; else target_mac=$lab_mac; fi
target_row=$(grep -n " $target_mac\$" <<<"$rows" | cut -d: -f1)
[ -n "$target_row" ] || fail "the device $target_mac is not listed: $rows"
press Home
for ((i = 1; i < target_row; i++)); do press Down; done
press_button Configure space
expect_page FramePassword1 "Configure with a device chosen by the arrow keys"

# ---- Login, first with a mistyped password.

expect_focus text "Password:" "the login page on arrival"
type_in "vobec"
press Return
answer_popup "a mistyped password" "Unable to log in to the device."
on_page FramePassword1 || fail "a refused login left the login page"
expect_focus text "Password:" "back from the message"
# Typed over what the field holds now: the refused password.
type_in "$password"
press Return
expect_page FrameSetupMethod1 "Return after the right password"
[ "$(log_count 'TFormUDP::SendLogin()')" -ge 2 ] || fail "the second login was not sent"

# ---- Setup method, and the address.

expect_focus "radio button" "‘Dynamic IP Address’ Configuration" "the setup method on arrival"
if [ "$path" = static-manual ]; then
  press Down
  wait_for 20 screen_shows dialog "push button" Next ||
    fail "the static option does not caption the button Next: $(screen_texts 2>&1 | grep 'push button')"
  press_button Next space
  expect_page FrameDevIPCfg1 "Next with the static option"
  expect_focus text "IP Address: box 1" "the IP page on arrival"
  # The device shows 192.168.1.254/24 via 192.168.1.1: each is typed over.
  type_in "10.77.0.61"
  press Tab
  expect_focus text "Subnet Mask: box 1" "Tab from the address"
  type_in "255.255.0.0"
  # Shift+Tab back through the mask's boxes reaches the address at its start, once more the
  # gateway at its start.
  press shift+Tab shift+Tab shift+Tab shift+Tab
  expect_focus text "IP Address: box 1" "Shift+Tab from the mask's last box"
  press shift+Tab
  expect_focus text "Gateway: box 1" "Shift+Tab from the address"
  type_in "10.77.0.1"
  press_button Next space
  wait_for 60 on_page FrameSetWlMethod1 ||
    fail "Next on the IP page: the wizard shows $(current_page)"
  grep -aq 'set-ip: result 1' "$work/ap0.log" || fail "the simulator took no IP setting"
else
  wait_for 20 screen_shows dialog "push button" Configure ||
    fail "the dynamic option does not caption the button Configure"
  press_button Configure Return
  wait_for 60 on_page FrameSetWlMethod1 ||
    fail "Configure with the dynamic option: the wizard shows $(current_page)"
fi

# ---- Wireless.

expect_focus "radio button" "Manual Setup" "the wireless method on arrival"
if [ "$path" = static-manual ]; then
  ssid='Büro-Netz' psk='Sommer 2026: gut & sicher!'
  press_button Next space
  expect_page FrameWlProfile1 "Next with Manual Setup"
  expect_inner FrameWlProfSSID1 "the profile pages' first page"
  expect_focus text "SSID:" "the network name on arrival"
  [ -n "$(field_text SSID:)" ] || fail "the network name field is empty on arrival"
  type_in "$ssid"
  expect_field SSID: "$ssid" "the typed network name"
  press_button Next space
  expect_inner FrameWlProfSecurity1 "Next on the network name page"

  expect_focus "combo box" None "the security list on arrival"
  press End
  wait_for 20 screen_shows dialog "combo box" WPA-PSK || fail "End did not choose WPA-PSK"
  press_button Next Return
  expect_inner FrameWlProfPSK1 "Next with WPA-PSK"

  expect_focus text "Pre-Shared Key:" "the key on arrival"
  press shift+Tab
  press Home Down
  wpa2_aes() { screen_shows dialog "combo box" "WPA2 Only" && screen_shows dialog "combo box" AES; }
  wait_for 20 wpa2_aes || fail "WPA2 Only with AES is not shown: $(screen_texts 2>&1 | grep 'combo box')"
  press Tab
  expect_focus text "Pre-Shared Key:" "Tab from the mode list"
  type_in "$psk"
  expect_field "Pre-Shared Key:" "$psk" "the typed key"
  press_button Next space
  expect_inner FrameWlProfConfirm1 "Next with a key"

  # The QR code to join the network, shown large: a screen reader names it, its Close holds the
  # focus, and Return closes it.
  press_button "QR Code" space
  qr_window() { visible_windows | grep -vx "$wizard" | head -n 1 | grep .; }
  wait_for 20 qr_window >/dev/null || fail "QR Code showed no window"
  wait_for 20 screen_shows dialog graphic "QR code to join $ssid" ||
    fail "the QR code is not named: $(screen_texts 2>&1 | grep -i qr)"
  win=$(qr_window)
  expect_focus "push button" Close "the QR code's window on arrival"
  press Return
  qr_closed() { ! qr_window >/dev/null; }
  wait_for 20 qr_closed || fail "Return did not close the QR code's window"
  win=$wizard

  # Save, through the file dialog, by the keyboard too.
  mkdir "$work/saved"
  saved="$work/saved/keyboard.txt"
  press_button Save space
  file_dialog() { xdotool search --onlyvisible --name '^Save As$' 2>/dev/null | head -n 1 | grep .; }
  wait_for 30 file_dialog >/dev/null || fail "Save showed no file dialog"
  name_field() { field_texts 2>/dev/null | grep -qi '^file name'; }
  wait_for 20 name_field || fail "the file dialog shows no name field: $(field_texts 2>&1)"
  name_label=$(field_texts 2>/dev/null | grep -i '^file name' | cut -f1 | head -n 1)
  win=$(file_dialog)
  expect_focus text "$name_label" "the file dialog on arrival"
  type_in "$saved"
  press Return
  dialog_closed() { ! file_dialog >/dev/null; }
  wait_for 30 dialog_closed || fail "the file dialog did not close"
  wait_for 20 log_has "TFrameWlProfConfirm::BtnSaveClick() saved" || fail "the summary was not saved"
  grep -aq "$psk" "$saved" || fail "the saved summary lacks the key: $(cat "$saved")"
  grep -aq "$ssid" "$saved" || fail "the saved summary lacks the network name"

  win=$wizard
  press_button Next space
  wait_for 60 on_page FrameSuccess1 || fail "Next on the summary: the wizard shows $(current_page)"
else
  press Down
  press_button Next space
  expect_page FrameWPSMethod1 "Next with WPS chosen by the arrow keys"
  expect_focus "radio button" "Push Button Method" "the WPS page on arrival"
  press Down
  press Tab
  expect_focus text "Wireless Device PIN:" "Tab from the PIN option"
  type_in 12345678
  press_button Next Return
  answer_popup "a PIN whose checksum fails" "Invalid PIN code."
  expect_focus text "Wireless Device PIN:" "back from the message"
  log_has "TFormUDP::SendWPSPIN()" && fail "a refused PIN was sent"
  type_in 12345670
  expect_field "Wireless Device PIN:" 12345670 "the PIN typed over the refused one"
  press_button Next space
  wait_for 60 on_page FrameSuccess1 || fail "Next on the WPS page: the wizard shows $(current_page)"
fi
wait_for 20 screen_shows dialog label "Congratulations!" || fail "no success page on the screen"
# The run is over: the page arrives on Exit, so Return finishes.
expect_focus "push button" Exit "the success page on arrival"
press Return
answer_popup "Exit" "Do you want to exit the Setup Wizard?"
expect_orderly_end "Exit and Yes by the keyboard did not end the program"

# ---- What the device took.

show_json() { # MAC
  "$QRX_CLI" show --device "$1" --password "$password" --json >"$work/show.json" 2>"$work/show.err" ||
    fail "qrx-cli show $1: $(cat "$work/show.err")"
}
json_get() { # PYTHON-EXPRESSION over d
  /usr/bin/python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print($1)" "$work/show.json"
}
show_json "$target_mac"
if [ "$path" = static-manual ]; then
  got=$(json_get "d['lan']['mode'], d['lan']['address'], d['lan']['netmask'], d['lan']['gateway']")
  [ "$got" = "static 10.77.0.61 255.255.0.0 10.77.0.1" ] || fail "the device's address: $got"
  got=$(json_get "d['wireless']['ssid'], d['wireless']['securityText'], d['wireless']['wpaModeText']")
  [ "$got" = "$ssid WPA-PSK WPA2 Only" ] || fail "the device's wireless settings: $got"
else
  got=$(json_get "d['lan']['mode']")
  [ "$got" = dhcp ] || fail "the device does not take its address by DHCP: $got"
  [ "$(grep -ac 'wps-pin: result 1' "$work/ap1.log")" = 1 ] ||
    fail "the simulator did not take exactly one WPS PIN request: $(grep -a wps "$work/ap1.log")"
  tlvs=$(request_tlvs "TFormUDP::SendWPSPIN()") || fail "the WPS PIN request is not in the log"
  grep -qx "6C 8 $(hex_of 12345670)" <<<"$tlvs" || fail "the request does not carry the PIN: $tlvs"
fi
echo "PASS: keyboard $path"
