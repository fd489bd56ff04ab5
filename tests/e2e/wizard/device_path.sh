#!/usr/bin/env bash
# device_path.sh static|dhcp: the built program from a copy of the disc folder, on a virtual
# X server and a virtual LAN with two simulated access points (one per adapter, the second
# answering by broadcast), driven from outside with keys and clicks as a person would:
# launcher, licence, the two cabling pictures, the device search (both devices listed), the
# login (a wrong password first: the login message box, then the right one) and the setup
# method page. Then
#   static: the static option, the IP settings page (the computer's own address is refused,
#           and so is a gateway outside the network; then 10.77.0.50 / 255.255.255.0 /
#           10.77.0.254 typed box by box) on the first device;
#   dhcp:   the dynamic option ("Configure") on the second device;
# the wireless method page follows, Exit and Yes end the program, and qrx-cli reads the
# device back: it holds the new settings, and the other device is untouched.
# Pages are followed in the wizard's log; what the screen shows (the list's rows, the
# device's address, the texts of the message boxes) is read as a screen reader reads it,
# over AT-SPI (a D-Bus session of the test's own, a11y_texts.py). Skips (77) without Xvfb,
# xdotool, dbus-run-session, at-spi2-core or python3-dbus.
#   QRX_DISC  the disc folder (build/disc)   QRX_ROOT  the source tree
#   QRX_APSIM qrx-apsim                      QRX_CLI   qrx-cli
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
path=$(one_of "${1:-}" static dhcp) || usage "device_path.sh static|dhcp"
enter_wizard_lan "$@"
fail_context=$path
fail_log_title="wizard log"

start_work

# ---- The access points: "Office" on LAN 0 (unicast answers), "Lab" on LAN 1 (broadcast).
start_two_devices

# ---- The disc, a display, the accessibility bus, then the program: launcher, Setup Wizard.
copy_disc
start_display
check_a11y_bus
start_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
open_wizard

# ---- Licence: Next stays put until the box is ticked (ChkAccept, 24,224 inside the group).
click_at "$wizard" "$btn_next_x" "$btn_y"
accept_licence_and_cabling

# ---- Device search: it starts on arrival and lists both devices after the 4 s wait.
read_two_devices
if ! grep -qx "QRX-502WB-Office $office_mac" <<<"$rows" ||
  ! grep -qx "QRX-502WB-Lab $lab_mac" <<<"$rows"; then
  fail "the rows are not the two devices: $rows"
fi
if [ "$path" = static ]; then
  target_mac=$office_mac other_mac=$lab_mac
else
  target_mac=$lab_mac other_mac=$office_mac
fi
target_row=$(grep -n " $target_mac\$" <<<"$rows" | cut -d: -f1)

# Configure does nothing while no row is selected.
click_at "$wizard" "$btn_next_x" "$btn_y"
select_row "$target_row"
click_at "$wizard" "$btn_next_x" "$btn_y"
expect_page FramePassword1 "Configure with a device selected"
[ "$(log_count 'TFormMain::ShowPage() FramePassword1')" = 1 ] ||
  fail "Configure without a selection left the device list"

# ---- Login: a wrong password first (the field holds the default password).
edit_password() { # TEXT
  click_at "$wizard" $((group_x + 160 + 100)) $((group_y + 70 + 10))
  keys_to "$wizard" ctrl+a BackSpace
  type_text "$1"
}
edit_password "not-the-password"
click_at "$wizard" "$btn_next_x" "$btn_y"
wait_for 30 log_has "TFramePassword::BtnLoginClick() FAIL" || fail "a wrong password did not fail"
answer_popup "a wrong password" "Unable to log in to the device."
on_page FramePassword1 || fail "a failed login left the login page"

edit_password "$password"
click_at "$wizard" "$btn_next_x" "$btn_y"
expect_page FrameSetupMethod1 "Login with the right password"
# The device's address as it was read, and the dynamic option chosen ("Configure").
shows_current() {
  screen_shows dialog label 192.168.1.254 && screen_shows dialog label 255.255.255.0 &&
    screen_shows dialog label 192.168.1.1 && screen_shows dialog "push button" Configure
}
wait_for 20 shows_current ||
  fail "the setup method page does not show the device's address: $(screen_texts 2>&1)"

# ---- Setup method.
if [ "$path" = static ]; then
  # RBtnSetIP (16,136 inside the group): its indicator.
  click_at "$wizard" $((group_x + 16 + 6)) $((group_y + 136 + 8))
  click_at "$wizard" "$btn_next_x" "$btn_y"
  expect_page FrameDevIPCfg1 "Next with the static option"

  # The four boxes of an address control at (left, top) inside the group: box i's middle.
  box_x() { echo $((group_x + 150 + 6 + ($1 - 1) * 28 + 11)); }
  ip_y=$((group_y + 58 + 11))
  mask_y=$((group_y + 86 + 11))
  gw_y=$((group_y + 114 + 11))
  # Box 1 of the address, all of it selected, then the address typed: '.' goes on to the next
  # box with its text selected, so each number replaces the old one.
  type_address() { # Y TEXT
    click_at "$wizard" "$(box_x 1)" "$1"
    keys_to "$wizard" ctrl+a
    type_text "$2"
  }
  # The computer's own address on that adapter is refused.
  type_address "$ip_y" "10.77.0.1"
  click_at "$wizard" "$btn_next_x" "$btn_y"
  wait_for 20 log_has "TFrameDevIPCfg::BtnNextClick() ErIPSameAsLocahost" ||
    fail "the computer's own address was not refused"
  answer_popup "the computer's own address" "The IP Address is the same as local host IP."
  on_page FrameDevIPCfg1 || fail "a refused address left the IP settings page"

  type_address "$ip_y" "10.77.0.50"
  # The mask without dots: a full box hands over to the next one.
  click_at "$wizard" "$(box_x 1)" "$mask_y"
  keys_to "$wizard" ctrl+a
  type_text "2552552550"
  # A gateway outside the network is refused.
  type_address "$gw_y" "10.78.0.1"
  click_at "$wizard" "$btn_next_x" "$btn_y"
  wait_for 20 log_has "TFrameDevIPCfg::BtnNextClick() ErDefaultGateway" ||
    fail "a gateway outside the network was not refused"
  answer_popup "a gateway outside the network" "The Default Gateway entered is invalid."
  # Emptied from its last box by Backspace alone (an empty box hands the key back to the box
  # before it), then typed anew.
  click_at "$wizard" "$(box_x 4)" "$gw_y"
  keys_to "$wizard" End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace \
    BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
  type_text "10.77.0.254"
  click_at "$wizard" "$btn_next_x" "$btn_y"
  expect_page FrameSetWlMethod1 "Next with the new address"
  want_mode=static want_ip=10.77.0.50 want_mask=255.255.255.0 want_gw=10.77.0.254
else
  click_at "$wizard" "$btn_next_x" "$btn_y"
  expect_page FrameSetWlMethod1 "Configure with the dynamic option"
  want_mode=dhcp want_ip='' want_mask='' want_gw=''
fi
log_has "TFormUDP::SendIPSetting()" || fail "no IP setting was sent"

# ---- Exit, Yes: the program ends (it holds the client port until then).
click_at "$wizard" "$btn_exit_x" "$btn_y"
answer_popup "Exit" "Do you want to exit the Setup Wizard?"
expect_orderly_end "Exit and Yes did not end the program"

# ---- The devices as they are now.
lan_of() { # MAC: the "lan" object of qrx-cli show, one "key=value" a line
  "$QRX_CLI" show --device "$1" --password "$password" --json >"$work/show.json" 2>"$work/show.err" ||
    fail "qrx-cli show $1: $(cat "$work/show.err")"
  sed -n '/"lan": {/,/}/p' "$work/show.json" | sed -n 's/^ *"\([a-z]*\)": "\([^"]*\)".*/\1=\2/p'
}
target=$(lan_of "$target_mac")
grep -qx "mode=$want_mode" <<<"$target" || fail "the device is not in $want_mode mode: $target"
if [ "$want_mode" = static ]; then
  grep -qx "address=$want_ip" <<<"$target" || fail "the device's address: $target"
  grep -qx "netmask=$want_mask" <<<"$target" || fail "the device's mask: $target"
  grep -qx "gateway=$want_gw" <<<"$target" || fail "the device's gateway: $target"
fi
other=$(lan_of "$other_mac")
if ! grep -qx "mode=static" <<<"$other" || ! grep -qx "address=192.168.1.254" <<<"$other" ||
  ! grep -qx "gateway=192.168.1.1" <<<"$other"; then
  fail "the other device changed: $other"
fi
echo "PASS ($path)"
