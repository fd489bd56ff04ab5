#!/usr/bin/env bash
# The built program from a copy of the disc folder, on a virtual X server: the launcher
# appears, Setup Wizard opens the wizard on the licence page, a second copy started meanwhile
# ends at once with exit code 0 and its log line, Back returns to the launcher, and Exit ends
# the program with exit code 0. Then, with the user guide missing, its message box carries
# MsgTitle exactly as the INI gives it (a caption of its own, then an empty one): nothing is
# added to a caption and an empty one stays empty.
#   QRX_DISC  the disc folder (build/disc)      QRX_ROOT  the source tree
set -euo pipefail
: "${QRX_DISC:?}" "${QRX_ROOT:?}"
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
# The wizard's engine must never see a real network.
enter_netns "$@"
require_tools Xvfb xdotool
fail_log_title=log

# The disc with the log switched on, a runtime folder and a display of our own.
start_work
copy_disc
private_runtime
start_display

start_program

# The launcher: the one visible window with the product's title.
wait_launcher "the launcher did not appear"
eval "$(xdotool getwindowgeometry --shell "$launcher")"
[ "$WIDTH" = 600 ] && [ "$HEIGHT" = 450 ] || fail "launcher is ${WIDTH}x$HEIGHT"
# The wizard entered its first page while still hidden.
wait_for 10 log_has "TFormMain::ShowPage() FrameLicense1" || fail "no licence page at start"

# Setup Wizard (356,94 197x32): the launcher hides, the wizard shows the licence page.
click_at "$launcher" 454 110
wait_for 20 log_has "TFormMain::showEvent() FrameLicense1" || fail "the wizard did not show the licence page"
wait_for 20 wizard_shown || fail "the wizard window is not the one visible window"
wizard=$(visible_windows)
[ "$(echo "$wizard" | wc -l)" = 1 ] || fail "more than one visible window: $wizard"

# A second copy ends at once, with exit code 0 and nothing but its log line.
set +e
timeout 30 ./qrx-setup
second=$?
set -e
[ "$second" = 0 ] || fail "the second copy ended with $second"
log_has "FAIL another instance is running" || fail "no log line from the second copy"
kill -0 "$app_pid" 2>/dev/null || fail "the first copy ended"

# Back on the licence page (389,288 on the page at 0,104): the launcher shows again.
click_at "$wizard" 431 402
launcher_back() { [ "$(visible_windows)" = "$launcher" ]; }
wait_for 20 launcher_back || fail "Back did not return to the launcher"
log_has "wizard result 2" || fail "the wizard did not end with Cancel"

# Exit (357,287 197x31) ends the program with exit code 0.
click_at "$launcher" 455 302
expect_orderly_end "Exit did not end the program"

# The message box's caption is MsgTitle and nothing else, also when MsgTitle is empty.
for caption in "Attention" ""; do
  ini_with_missing_guide "$caption"
  start_program
  wait_launcher "the launcher did not appear again"
  [ "$(xdotool getwindowname "$launcher")" = "QRX-502WB Setup Wizard" ] ||
    fail "the launcher's caption is '$(xdotool getwindowname "$launcher")'"
  click_at "$launcher" 454 158 # User Guide unfolds the two guides
  box=
  find_box() {
    local w
    for w in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
      [ "$w" != "$launcher" ] || continue
      eval "$(xdotool getwindowgeometry --shell "$w")"
      [ "$WIDTH" -gt 1 ] && [ "$WIDTH" -lt 600 ] || continue
      box=$w
      return 0
    done
    return 1
  }
  # The user guide (PDF) button appears under User Guide once unfolded; it is pressed until
  # the missing guide's message box is up.
  press_guide() { click_at "$launcher" 454 183; wait_for 2 find_box; }
  wait_for 20 press_guide || fail "no message box for the missing guide (caption '$caption')"
  name=$(xdotool getwindowname "$box")
  [ "$name" = "$caption" ] || fail "the message box's caption is '$name', not '$caption'"
  xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
  box_gone() { ! xdotool getwindowname "$box" >/dev/null 2>&1 || ! find_box; }
  wait_for 20 box_gone || fail "the message box did not close"
  click_at "$launcher" 455 $((302 + 48)) # Exit, moved down by the unfolded guides
  wait_for 30 program_ended || fail "Exit did not end the program (caption '$caption')"
  wait "$app_pid" || fail "the program ended with an error (caption '$caption')"
  app_pid=
done
echo "PASS"
