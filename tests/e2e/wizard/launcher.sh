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
# The wizard's engine must never see a real network.
if [ "${QRX_NETNS:-}" != 1 ]; then
  exec "$QRX_ROOT/scripts/netns" bash "$0" "$@"
fi
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- log:" >&2
  cat "$work"/disc/qrx-setup*.Log >&2 2>/dev/null || true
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

# The disc, with the log switched on (the log file must exist beforehand).
cp -r "$QRX_DISC" "$work/disc"
rm -f "$work"/disc/qrx-setup*.Log
: >"$work/disc/qrx-setup.Log"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

# A display of our own.
display=
for n in $(seq 91 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    display=:$n
    break
  fi
done
[ -n "$display" ] || fail "no free display number"
Xvfb "$display" -screen 0 1024x768x24 -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
unset XAUTHORITY
wait_for 20 xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb did not start"

log_has() { grep -qa -- "$1" "$work"/disc/qrx-setup*.Log; }
visible_windows() { xdotool search --onlyvisible --name '^QRX-502WB Setup Wizard$' 2>/dev/null || true; }
# Clicks at a point of a window's client area.
click_at() { # window x y
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --sync $((X + $2)) $((Y + $3)) click 1
}

cd "$work/disc"
QT_QPA_PLATFORM=xcb ./qrx-setup &
app_pid=$!

# The launcher: the one visible window with the product's title.
launcher=$(timeout 30 xdotool search --sync --onlyvisible --name '^QRX-502WB Setup Wizard$' | head -n 1) ||
  fail "the launcher did not appear"
eval "$(xdotool getwindowgeometry --shell "$launcher")"
[ "$WIDTH" = 600 ] && [ "$HEIGHT" = 450 ] || fail "launcher is ${WIDTH}x$HEIGHT"
# The wizard entered its first page while still hidden.
wait_for 10 log_has "TFormMain::ShowPage() FrameLicense1" || fail "no licence page at start"

# Setup Wizard (356,94 197x32): the launcher hides, the wizard shows the licence page.
click_at "$launcher" 454 110
wait_for 20 log_has "TFormMain::showEvent() FrameLicense1" || fail "the wizard did not show the licence page"
wizard_shown() { local w; w=$(visible_windows); [ -n "$w" ] && [ "$w" != "$launcher" ]; }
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
ended() { [ ! -e "/proc/$app_pid" ] || grep -q '^[0-9]* (.*) Z' "/proc/$app_pid/stat"; }
wait_for 30 ended || fail "Exit did not end the program"
set +e
wait "$app_pid"
rc=$?
set -e
app_pid=
[ "$rc" = 0 ] || fail "the program ended with $rc"
log_has "main() ended" || fail "no orderly end"

# The message box's caption is MsgTitle and nothing else, also when MsgTitle is empty.
ini=$(ls "$work"/disc/*.ini | head -n 1)
cp "$ini" "$work/ini.orig"
for caption in "Attention" ""; do
  sed -e "s/^MsgTitle=.*/MsgTitle=$caption/" -e 's/^UserGuide=.*/UserGuide=NoSuchGuide.pdf/' \
    "$work/ini.orig" >"$ini"
  QT_QPA_PLATFORM=xcb ./qrx-setup &
  app_pid=$!
  launcher=$(timeout 30 xdotool search --sync --onlyvisible --name '^QRX-502WB Setup Wizard$' | head -n 1) ||
    fail "the launcher did not appear again"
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
  wait_for 30 ended || fail "Exit did not end the program (caption '$caption')"
  wait "$app_pid" || fail "the program ended with an error (caption '$caption')"
  app_pid=
done
echo "PASS"
