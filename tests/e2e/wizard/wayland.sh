#!/usr/bin/env bash
# wayland.sh launcher|device-list|drag: the built program from a copy of the disc folder as a
# Wayland client of weston (QT_QPA_PLATFORM=wayland, no X display in its environment), in a
# D-Bus session of the test's own whose accessibility bus is how the test reads the screen and
# acts on it (AT-SPI: a11y_texts.py, a11y_act.py), on the private virtual LAN of two simulated
# access points. What the compositor shows is read from weston itself: its scene graph (which
# windows are mapped, where, with which title) and its log of the program's requests.
#   launcher:    under weston's headless backend: the launcher is mapped at 600 x 450 with the
#                product's title, its buttons read as a screen reader reads them, the log says
#                that the lookup of windows by title needs X11, and no GPU driver is loaded;
#                Setup Wizard shows the wizard in its place, Back brings the launcher back,
#                Exit ends the program with exit code 0. Then, with the user guide missing,
#                its message box carries MsgTitle exactly as the INI gives it: a caption of its
#                own, to AT-SPI and to the compositor; an empty one, which a screen reader
#                replaces by the box's text.
#   device-list: under the headless backend, the wizard walked by accessibility actions alone:
#                Setup Wizard, the licence ticked, the two cabling pictures, the device search,
#                whose list shows both devices; Exit and Yes end the program.
#   drag:        weston drawing into a window on Xvfb, whose pointer (xdotool) is the
#                compositor's pointer, as the headless backend has no input devices: a press
#                on the launcher's background and a move hand the move to the compositor
#                (xdg_toplevel.move), and the launcher ends up moved by as much as the pointer.
# Skips (77) without weston, qt6-wayland, dbus-run-session, at-spi2-core or python3-dbus (and
# Xvfb and xdotool for drag).
#   QRX_DISC  the disc folder (build/disc)   QRX_ROOT  the source tree
#   QRX_APSIM qrx-apsim                      QRX_CLI   qrx-cli
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
mode=$(one_of "${1:-}" launcher device-list drag) || usage "wayland.sh launcher|device-list|drag"
[ "$mode" != drag ] || require_tools Xvfb xdotool
wizard_display=wayland
enter_wizard_lan "$@"
export LC_ALL=C.UTF-8
fail_context="wayland $mode"
fail_log_title="wizard log (last lines)"
fail_log_lines=60

start_work
title="QRX-502WB Setup Wizard"

# The launcher mapped by the compositor: its geometry and title as weston holds them.
# "SURFACE X Y" of the launcher: once known ($launcher), only its surface counts.
launcher=
launcher_view() {
  compositor_windows | awk -v t="$title" -v s="$launcher" \
    '$4 == 600 && $5 == 450 && substr($0, index($0, $6)) == t && (s == "" || $1 == s) {print $1, $2, $3; exit}'
}
wait_launcher_mapped() { # WHAT
  launcher_mapped() { [ -n "$(launcher_view)" ]; }
  wait_for 30 launcher_mapped ||
    fail "$1: the compositor shows no 600 x 450 window \"$title\": $(compositor_windows)"
}
# The program from start to a mapped launcher, read over AT-SPI.
start_launcher() {
  launcher=
  start_wayland_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  wait_launcher_mapped "start"
  launcher=$(launcher_view | cut -d' ' -f1)
}
launcher_buttons() {
  local b
  for b in "Setup Wizard" "User Guide" "Product Registration" "Exit"; do
    screen_shows filler "push button" "$b" || return 1
  done
}

case $mode in
launcher)
  copy_disc
  start_wayland
  check_a11y_bus
  start_launcher
  wait_for 20 launcher_buttons || fail "the launcher's buttons do not read: $(screen_texts 2>&1)"
  wait_for 10 log_has "TFormMain::ShowPage() FrameLicense1" || fail "no licence page at start"
  log_has "window lookup by title needs X11" || fail "the log does not say that the window lookup needs X11"
  # Mapped and drawn without any GPU driver (the test environment asks for no window frames).
  ! grep -E 'libEGL_[a-z]+\.so|_dri\.so' "/proc/$app_pid/maps" ||
    fail "the launcher loaded a GPU driver"

  # Setup Wizard: the launcher leaves the screen, the wizard takes its place.
  a11y_do "Setup Wizard" "push button" "Setup Wizard"
  wait_for 20 log_has "TFormMain::showEvent() FrameLicense1" || fail "the wizard did not show the licence page"
  wizard_only() { [ -z "$(launcher_view)" ] && [ "$(compositor_windows | wc -l)" = 1 ]; }
  wait_for 20 wizard_only || fail "the wizard is not the one window on the screen (the launcher was $launcher): $(compositor_windows)"
  grep -q "^[0-9]* [0-9-]* [0-9-]* [0-9]* [0-9]* $title\$" <<<"$(compositor_windows)" ||
    fail "the wizard's title: $(compositor_windows)"

  # Back on the licence page: the launcher again (a new surface: Wayland windows are made anew
  # each time they show), alone; Exit ends the program.
  a11y_do "Back" "push button" "Back"
  launcher=
  wait_launcher_mapped "Back on the licence page"
  wait_for 20 launcher_buttons || fail "Back: the launcher's buttons do not read: $(screen_texts 2>&1)"
  [ "$(compositor_windows | wc -l)" = 1 ] || fail "Back: not one window on the screen: $(compositor_windows)"
  log_has "wizard result 2" || fail "the wizard did not end with Cancel"
  a11y_do "Exit on the launcher" "push button" "Exit"
  expect_orderly_end "Exit did not end the program"

  # The message box's caption is MsgTitle and nothing else, also when MsgTitle is empty.
  for caption in "Attention" ""; do
    ini_with_missing_guide "$caption"
    : >"$work/weston.log"
    start_launcher
    a11y_do "User Guide" "push button" "User Guide"
    a11y_do "User Guide (PDF)" "push button" "User Guide (PDF)"
    # A screen reader names a window by its caption, or by its text when it has none.
    box_reads() { screen_shows "alert message" "alert message" "${caption:-Unable to open the user guide.}"; }
    wait_for 20 box_reads ||
      fail "no message box captioned \"$caption\" over AT-SPI: $(screen_texts 2>&1 | grep '^alert')"
    # The compositor gets the caption as it is. (An untitled window reaches it under the
    # program's name: Qt's Wayland platform puts that in, and only its private interface
    # reaches the window's title past it.)
    box_titled() { local t; t=$(compositor_titles); grep -qxF -- "$caption" <<<"$t"; }
    if [ -n "$caption" ]; then
      wait_for 20 box_titled ||
        fail "the compositor got no window titled \"$caption\": $(compositor_titles | tr '\n' '|')"
    fi
    a11y_do "OK" "push button" "OK"
    a11y_do "Exit (caption '$caption')" "push button" "Exit"
    expect_orderly_end "Exit did not end the program (caption '$caption')"
  done
  ;;

device-list)
  start_two_devices
  copy_disc
  start_wayland
  check_a11y_bus
  start_launcher
  a11y_do "Setup Wizard" "push button" "Setup Wizard"
  wait_for 20 log_has "TFormMain::showEvent() FrameLicense1" || fail "the wizard did not show the licence page"
  # Next offers no action until the licence is accepted.
  wait_for 20 screen_shows dialog "push button" Next || fail "no Next on the licence page"
  [ -z "$(a11y_act "push button" Next "?")" ] || fail "Next can be pressed before the licence is accepted"
  a11y_do "the licence box" "check box" "I accept the terms in the License Agreement." Toggle
  a11y_do "Next with the licence accepted" "push button" "Next"
  expect_page FrameTutorial1 "Next on the licence page with the box ticked"
  a11y_do "Next on the first cabling picture" "push button" "Next"
  expect_page FrameTutorial21 "Next on the first cabling picture"
  a11y_do "Next on the second cabling picture" "push button" "Next"
  expect_page FrameDevList1 "Next on the second cabling picture"
  read_two_devices
  if ! grep -qx "QRX-502WB-Office $office_mac" <<<"$rows" ||
    ! grep -qx "QRX-502WB-Lab $lab_mac" <<<"$rows"; then
    fail "the rows are not the two devices: $rows"
  fi
  a11y_do "Exit" "push button" "Exit"
  wait_for 20 screen_shows "alert message" label "Do you want to exit the Setup Wizard?" ||
    fail "no exit question: $(screen_texts 2>&1 | grep '^alert')"
  a11y_do "Yes" "push button" "Yes"
  expect_orderly_end "Exit and Yes did not end the program"
  ;;

drag)
  copy_disc
  start_display
  start_wayland nested
  check_a11y_bus
  start_launcher
  read -r _ x0 y0 <<<"$(launcher_view)"
  # The compositor's window lies at 0,0 of the X screen, so the two share their coordinates.
  # The pointer enters it from outside (the compositor takes the position from that), then
  # presses on the background left of the buttons (100,200 in the launcher) and moves.
  xdotool mousemove --sync 1010 740
  px=$((x0 + 100)) py=$((y0 + 200))
  xdotool mousemove --sync "$px" "$py"
  xdotool mousedown 1
  xdotool mousemove --sync $((px + 3)) $((py + 2))
  move_asked() { grep -q 'rq xdg_toplevel@[0-9]*\.move(' "$work/weston.log"; }
  wait_for 20 move_asked || fail "a move on the background did not hand the move to the compositor"
  xdotool mousemove --sync $((px + 120)) $((py + 70))
  xdotool mouseup 1
  moved() { [ "$(launcher_view | cut -d' ' -f2,3)" = "$((x0 + 120)) $((y0 + 70))" ]; }
  wait_for 20 moved ||
    fail "the launcher was at $x0,$y0 and is at $(launcher_view), not moved by 120,70"
  a11y_do "Exit" "push button" "Exit"
  expect_orderly_end "Exit did not end the program"
  ;;
esac
echo "PASS (wayland $mode)"
