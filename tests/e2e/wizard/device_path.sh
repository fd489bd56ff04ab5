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
: "${QRX_DISC:?}" "${QRX_ROOT:?}" "${QRX_APSIM:?}" "${QRX_CLI:?}"
path=${1:-}
case "$path" in
static | dhcp) ;;
*)
  echo "usage: device_path.sh static|dhcp" >&2
  exit 2
  ;;
esac
for tool in Xvfb xdotool dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
# The texts on the screen are read as a screen reader reads them, over AT-SPI.
a11y_bus=/usr/libexec/at-spi-bus-launcher
[ -x "$a11y_bus" ] || { echo "SKIP: at-spi2-core is not installed"; exit 77; }
/usr/bin/python3 -c 'import dbus' 2>/dev/null || { echo "SKIP: python3-dbus is not installed"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
# Every socket of the wizard, the simulators and the tool lives on a private virtual LAN.
if [ -z "${QRX_LAN1_PID:-}" ]; then
  exec "$QRX_ROOT/scripts/vlan" --lans 2 -- bash "$here/${0##*/}" "$@"
fi
# A D-Bus session of our own, whose accessibility bus keeps its socket in our own runtime
# folder (the wizard's single-instance lock lives there too).
if [ -z "${QRX_E2E_SESSION:-}" ]; then
  runtime=$(mktemp -d)
  chmod 700 "$runtime"
  rc=0
  XDG_RUNTIME_DIR=$runtime QRX_E2E_SESSION=1 dbus-run-session -- bash "$here/${0##*/}" "$@" || rc=$?
  rm -rf "$runtime"
  exit "$rc"
fi
others=$(ip -o link show | awk -F': ' '{print $2}' | grep -Ev '^(lo|qrx[0-9]+(@.*)?)$' || true)
if [ -n "$others" ]; then
  echo "FAIL: unexpected interfaces on the wizard's side: $others" >&2
  exit 1
fi

work=$(mktemp -d)
xvfb_pid=
app_pid=
ap_pids=()
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  local p
  for p in "${ap_pids[@]}"; do
    kill "$p" 2>/dev/null || true
  done
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($path): $*" >&2
  echo "--- wizard log:" >&2
  cat "$work"/disc/qrx-setup*.Log >&2 2>/dev/null || true
  local f
  for f in "$work"/ap*.log; do
    [ -e "$f" ] || continue
    echo "--- simulator ${f##*/}:" >&2
    tail -n 60 "$f" >&2
  done
  exit 1
}

# Waits until a command succeeds, for at most $1 seconds.
wait_for() {
  local limit=$1
  shift
  local deadline=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# ---- The access points: "Office" on LAN 0 (unicast answers), "Lab" on LAN 1 (broadcast).
office_mac=00:AA:BB:CC:DD:01
lab_mac=00:AA:BB:CC:DD:02
password=vobek
start_ap() { # LAN ARGS...
  local lan=$1
  shift
  "$QRX_ROOT/scripts/vlan-run" "$lan" "$QRX_APSIM" --verbose "$@" \
    >"$work/ap$lan.out" 2>"$work/ap$lan.log" &
  ap_pids+=("$!")
  local pid=$!
  ap_ready() { grep -q '^ready' "$work/ap$lan.out" 2>/dev/null || ! kill -0 "$pid" 2>/dev/null; }
  wait_for 20 ap_ready || fail "the simulator on LAN $lan did not get ready"
  grep -q '^ready' "$work/ap$lan.out" || fail "the simulator on LAN $lan ended: $(cat "$work/ap$lan.log")"
}
start_ap 0 --mac "$office_mac" --name QRX-502WB-Office --password "$password" --ssid Office \
  --ip-mode static --ip 192.168.1.254 --netmask 255.255.255.0 --gateway 192.168.1.1
start_ap 1 --mac "$lab_mac" --name QRX-502WB-Lab --password "$password" --ssid Lab \
  --ip-mode static --ip 192.168.1.254 --netmask 255.255.255.0 --gateway 192.168.1.1 \
  --reply-broadcast

# ---- The disc, with the log switched on (the log file must exist beforehand).
cp -r "$QRX_DISC" "$work/disc"
rm -f "$work"/disc/qrx-setup*.Log
: >"$work/disc/qrx-setup.Log"

# ---- A display of our own: Xvfb picks a free number and tells it.
Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display_known() { [ -s "$work/display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; }
wait_for 20 display_known || fail "Xvfb did not tell its display"
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
unset XAUTHORITY
wait_for 20 xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb does not answer"

# What a screen reader finds on the screen, one "window role, role, name" a line.
screen_texts() { /usr/bin/python3 "$here/a11y_texts.py"; }
screen_shows() { # WINDOW-ROLE ROLE NAME
  local texts # read whole: grep -q ending early would break the pipe under pipefail
  texts=$(screen_texts 2>/dev/null) || return 1
  grep -qxF -- "$1"$'\t'"$2"$'\t'"$3" <<<"$texts"
}
log_has() { grep -qa -- "$1" "$work"/disc/qrx-setup*.Log; }
log_count() { grep -ca -- "$1" "$work"/disc/qrx-setup*.Log || true; }
# The page the wizard shows now: the last page it entered.
current_page() {
  grep -a 'TFormMain::ShowPage() ' "$work"/disc/qrx-setup*.Log | tail -n 1 | sed 's/.*ShowPage() //;s/\r$//'
}
on_page() { [ "$(current_page)" = "$1" ]; }
expect_page() { # PAGE WHAT
  wait_for 30 on_page "$1" || fail "$2: the wizard shows $(current_page), not $1"
}
title='^QRX-502WB Setup Wizard$'
visible_windows() { xdotool search --onlyvisible --name "$title" 2>/dev/null || true; }
# Clicks at a point of a window's client area. (mousemove --sync waits for a motion, which
# never comes when the pointer is already there.)
click_at() { # window x y
  # shellcheck disable=SC2034 # all of them are set by the eval of --shell output
  local X Y WIDTH HEIGHT SCREEN WINDOW x y
  eval "$(xdotool getwindowgeometry --shell "$1")"
  x=$((X + $2)) y=$((Y + $3))
  eval "$(xdotool getmouselocation --shell)"
  if [ "$X" != "$x" ] || [ "$Y" != "$y" ]; then
    xdotool mousemove --sync "$x" "$y"
  fi
  xdotool click 1
}
# Keys go to the window that holds the input focus; give it to the window first.
keys_to() { # window KEY...
  local w=$1
  shift
  xdotool windowfocus --sync "$w"
  xdotool key --delay 40 "$@"
}
type_text() { # TEXT (into the focused control)
  xdotool type --delay 40 -- "$1"
}
# A window shown over the wizard (message box or question): visible, product title, neither
# the launcher nor the wizard, and not the 190 x 50 wait window.
popup() {
  # shellcheck disable=SC2034 # set by the eval of --shell output
  local w WIDTH HEIGHT X Y SCREEN WINDOW
  for w in $(visible_windows); do
    [ "$w" = "$launcher" ] || [ "$w" = "$wizard" ] && continue
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" = 190 ] && [ "$HEIGHT" = 50 ] && continue
    echo "$w"
    return 0
  done
  return 1
}
no_popup() { ! popup >/dev/null; }
# Waits for the message box that follows WHAT and closes it with Return (its one button, or
# the default Yes of a question).
answer_popup() { # WHAT TEXT
  local box
  wait_for 30 popup >/dev/null || fail "no message box after $1"
  box=$(popup)
  wait_for 20 screen_shows "alert message" label "$2" ||
    fail "the message box after $1 does not say \"$2\": $(screen_texts 2>&1 | grep '^alert')"
  keys_to "$box" Return
  wait_for 20 no_popup || fail "the message box after $1 did not close"
}

# Page geometry (window coordinates): pages sit at 0,104; their group box at 24,16.
page_y=104
btn_y=$((page_y + 288 + 10))   # the 85 x 21 buttons' middle
btn_exit_x=$((24 + 42))
btn_next_x=$((492 + 42))        # Next, Configure or Login
group_x=24
group_y=$((page_y + 16))

# The accessibility bus runs before the wizard starts, so that the wizard joins it.
screen_texts >/dev/null 2>"$work/a11y.err" || fail "no accessibility bus: $(cat "$work/a11y.err")"

cd "$work/disc"
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 ./qrx-setup &
app_pid=$!

launcher=$(timeout 30 xdotool search --sync --onlyvisible --name "$title" | head -n 1) ||
  fail "the launcher did not appear"
wizard=
wait_for 10 log_has "TFormMain::ShowPage() FrameLicense1" || fail "no licence page at start"

# Setup Wizard on the launcher (356,94 197x32).
click_at "$launcher" 454 110
wizard_shown() { local w; w=$(visible_windows); [ -n "$w" ] && [ "$w" != "$launcher" ]; }
wait_for 20 wizard_shown || fail "the wizard did not appear"
wizard=$(visible_windows)
[ "$(echo "$wizard" | wc -l)" = 1 ] || fail "more than one visible window: $wizard"
wait_for 20 log_has "TFormMain::showEvent() FrameLicense1" || fail "no licence page shown"

# ---- Licence: Next stays put until the box is ticked (ChkAccept, 24,224 inside the group).
click_at "$wizard" "$btn_next_x" "$btn_y"
click_at "$wizard" $((group_x + 24 + 6)) $((group_y + 224 + 8))
click_at "$wizard" "$btn_next_x" "$btn_y"
expect_page FrameTutorial1 "Next on the licence page with the box ticked"
click_at "$wizard" "$btn_next_x" "$btn_y"
expect_page FrameTutorial21 "Next on the first cabling picture"
click_at "$wizard" "$btn_next_x" "$btn_y"
expect_page FrameDevList1 "Next on the second cabling picture"

# ---- Device search: it starts on arrival and lists both devices after the 4 s wait.
wait_for 30 log_has "TFrameDevList::EndSearch() " || fail "the search did not end"
log_has "TFrameDevList::EndSearch() 2 found" || fail "the search did not find both devices"
# The rows as they read: name and MAC address of each, in the order the devices answered.
list_rows() {
  screen_texts 2>/dev/null | awk -F'\t' '$1 == "dialog" && $2 == "tree item" {print $3}' |
    paste - - | tr '\t' ' '
}
two_rows() { [ "$(list_rows | wc -l)" = 2 ]; }
wait_for 20 two_rows || fail "the list does not show two rows: $(list_rows)"
rows=$(list_rows)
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
# The list (24,40 inside the group): a click just under its header selects the first row,
# Down moves the selection on.
click_at "$wizard" $((group_x + 24 + 120)) $((group_y + 40 + 24))
downs=()
for ((i = 1; i < target_row; i++)); do
  downs+=(Down)
done
[ "${#downs[@]}" -eq 0 ] || keys_to "$wizard" "${downs[@]}"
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
ended() { [ ! -e "/proc/$app_pid" ] || grep -q '^[0-9]* (.*) Z' "/proc/$app_pid/stat"; }
wait_for 30 ended || fail "Exit and Yes did not end the program"
set +e
wait "$app_pid"
rc=$?
set -e
app_pid=
[ "$rc" = 0 ] || fail "the program ended with $rc"
log_has "main() ended" || fail "no orderly end"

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
