# Sourced by the end-to-end scripts that drive the built wizard on a virtual X server
# (device_path.sh, wireless_path.sh, launcher.sh, keyboard.sh and tests/package/package.sh) or
# under a Wayland compositor (wayland.sh, wayland_run.sh): their shared set-up (namespaces,
# D-Bus session, scratch folder, display or compositor, simulators), clean-up and
# failure report, and the helpers that read the wizard's log and screen and act on it with
# keys and clicks as a person would. Needs QRX_ROOT; defines functions and a few settings
# only, and starts nothing by itself.
# shellcheck shell=bash disable=SC2034 # its settings are read by the scripts that source it

# The folder of this file and of the scripts beside it.
lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../../scripts/lib/apsim.sh
. "$QRX_ROOT/scripts/lib/apsim.sh"

# ---- The arguments, skips (exit 77) and namespaces.

# The usage line, and exit code 2.
usage() { # TEXT
  echo "usage: $*" >&2
  exit 2
}

# Prints WORD when it is one of CHOICE...; fails otherwise.
one_of() { # WORD CHOICE...
  local word=$1 choice
  shift
  for choice in "$@"; do
    [ "$word" != "$choice" ] || { echo "$word"; return 0; }
  done
  return 1
}

# Skips the test unless every TOOL is installed.
require_tools() { # TOOL...
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
}

# The texts on the screen are read as a screen reader reads them, over AT-SPI: skips the test
# without the accessibility bus (at-spi2-core) or python3-dbus.
require_a11y() {
  [ -x /usr/libexec/at-spi-bus-launcher ] || { echo "SKIP: at-spi2-core is not installed"; exit 77; }
  /usr/bin/python3 -c 'import dbus' 2>/dev/null || { echo "SKIP: python3-dbus is not installed"; exit 77; }
}

# The program runs as a Wayland client of weston: skips the test without weston or Qt's Wayland
# platform (qt6-wayland).
require_wayland() {
  require_tools weston weston-debug
  local plugins
  plugins=$(/usr/bin/qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null ||
    echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
  [ -e "$plugins/platforms/libqwayland-generic.so" ] || { echo "SKIP: qt6-wayland is not installed"; exit 77; }
}

# Runs the calling script again inside a private network namespace (scripts/netns), unless it
# is in one already: the wizard's engine must never see a real network.
enter_netns() { # ARG... (the script's own)
  if [ "${QRX_NETNS:-}" != 1 ]; then
    exec "$QRX_ROOT/scripts/netns" bash "$0" "$@"
  fi
}

# For a script that drives the wizard against simulated devices, read over AT-SPI: needs
# QRX_DISC, QRX_ROOT, QRX_APSIM and QRX_CLI, and skips without Xvfb, xdotool, dbus-run-session
# or the accessibility pieces. Then runs the calling script again on a private virtual LAN of
# two adapters (scripts/vlan), where every socket of the wizard, the simulators and the tool
# lives; there, again inside a D-Bus session of its own, whose accessibility bus keeps its
# socket in a runtime folder of its own (the wizard's single-instance lock lives there too).
# Returns in that innermost run, once it has made sure that no interface but the LANs' is in
# sight.
# A script that sets wizard_display=wayland first needs weston and Qt's Wayland platform instead
# of Xvfb and xdotool (require_wayland).
enter_wizard_lan() { # ARG... (the script's own)
  : "${QRX_DISC:?}" "${QRX_ROOT:?}" "${QRX_APSIM:?}" "${QRX_CLI:?}"
  if [ "${wizard_display:-x11}" = wayland ]; then
    require_wayland
  else
    require_tools Xvfb xdotool
  fi
  require_tools dbus-run-session
  require_a11y
  local script
  script=$(cd "$(dirname "$0")" && pwd)/${0##*/}
  if [ -z "${QRX_LAN1_PID:-}" ]; then
    exec "$QRX_ROOT/scripts/vlan" --lans 2 -- bash "$script" "$@"
  fi
  if [ -z "${QRX_E2E_SESSION:-}" ]; then
    local runtime rc=0
    runtime=$(mktemp -d)
    chmod 700 "$runtime"
    XDG_RUNTIME_DIR=$runtime QRX_E2E_SESSION=1 dbus-run-session -- bash "$script" "$@" || rc=$?
    rm -rf "$runtime"
    exit "$rc"
  fi
  local others
  others=$(ip -o link show | awk -F': ' '{print $2}' | grep -Ev '^(lo|qrx[0-9]+(@.*)?)$' || true)
  if [ -n "$others" ]; then
    echo "FAIL: unexpected interfaces on the wizard's side: $others" >&2
    exit 1
  fi
}

# ---- The scratch folder, clean-up and failure.

# What fail() shows after its message; a script sets these after sourcing this file.
fail_context=     # "FAIL (CONTEXT): ..." when set, else "FAIL: ..."
fail_log_title=   # the heading of the wizard's log ("--- TITLE:"); empty: the log is not shown
fail_log_lines=   # only the last so many lines of the wizard's log; empty: all of it
fail_sim_lines=60 # the last so many lines of each simulator's log

# Makes the scratch folder $work and arranges for cleanup() on exit.
start_work() {
  work=$(mktemp -d)
  xvfb_pid=
  weston_pid=
  app_pid=
  ap_pids=()
  trap cleanup EXIT
}

# Ends the program, the simulators and the display (those still running), waits for them and
# removes the scratch folder.
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  local p
  for p in "${ap_pids[@]}"; do
    kill "$p" 2>/dev/null || true
  done
  if [ -n "$weston_pid" ]; then kill "$weston_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}

# The test fails: MESSAGE, then the wizard's log and the simulators' logs as the fail_*
# settings say, and exit code 1.
fail() { # MESSAGE...
  echo "FAIL${fail_context:+ ($fail_context)}: $*" >&2
  if [ -n "$fail_log_title" ]; then
    echo "--- $fail_log_title:" >&2
    if [ -n "$fail_log_lines" ]; then
      tail -n "$fail_log_lines" "${work:-}"/disc/qrx-setup*.Log >&2 2>/dev/null || true
    else
      cat "${work:-}"/disc/qrx-setup*.Log >&2 2>/dev/null || true
    fi
  fi
  local f
  for f in "${work:-/nonexistent}"/ap*.log; do
    [ -e "$f" ] || continue
    echo "--- simulator ${f##*/}:" >&2
    tail -n "$fail_sim_lines" "$f" >&2
  done
  exit 1
}

# Waits until a command succeeds, for at most $1 seconds.
wait_for() { # SECONDS COMMAND [ARG...]
  local limit=$1
  shift
  local deadline=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# ---- What the wizard runs on.

# Starts a simulated access point on LAN (its output in $work/apLAN.out and .log) and waits
# until it is ready.
start_simulator() { # LAN ARG... (qrx-apsim's)
  local lan=$1 rc=0
  shift
  qrx_apsim_start "$lan" "$work/ap$lan.out" "$work/ap$lan.log" "$QRX_APSIM" --verbose "$@" 2>"$work/ap$lan.why" || rc=$?
  ap_pids+=("$qrx_apsim_pid")
  [ "$rc" = 0 ] || fail "$(cat "$work/ap$lan.why")"
}

# The two devices: "Office" on LAN 0 (unicast answers) and "Lab" on LAN 1 (answering by
# broadcast), both with the address 192.168.1.254 and the same password; ARG... are further
# settings of Lab.
office_mac=00:AA:BB:CC:DD:01
lab_mac=00:AA:BB:CC:DD:02
password=vobek
# shellcheck disable=SC2120 # the further settings are optional
start_two_devices() { # ARG... (qrx-apsim's, for Lab)
  start_simulator 0 --mac "$office_mac" --name QRX-502WB-Office --password "$password" --ssid Office \
    --ip-mode static --ip 192.168.1.254 --netmask 255.255.255.0 --gateway 192.168.1.1
  start_simulator 1 --mac "$lab_mac" --name QRX-502WB-Lab --password "$password" --ssid Lab \
    --ip-mode static --ip 192.168.1.254 --netmask 255.255.255.0 --gateway 192.168.1.1 \
    --reply-broadcast "$@"
}

# The set-up of a walk to the wireless pages: typed text as UTF-8 whatever locale ctest runs
# in, the failure report (the wizard's last lines, the simulators'), the scratch folder, the two
# devices (Lab holding a WPA-PSK network and running WPS: started, one step, "Configured" after
# 4 s), the disc copy with its log on, and a display of our own.
start_wireless_walk() { # CONTEXT (of the failure messages)
  export LC_ALL=C.UTF-8
  fail_context=$1
  fail_log_title="wizard log (last lines)"
  fail_log_lines=120
  fail_sim_lines=40
  start_work
  start_two_devices --security wpa-psk --wpa-mode auto --cipher auto --psk lab-secret-1 \
    --wps-script 3@0,10@100,34@4000
  copy_disc
  start_display
}

# A copy of the disc folder in $work/disc, with the log switched on (the log file must exist
# beforehand).
copy_disc() {
  cp -r "$QRX_DISC" "$work/disc"
  rm -f "$work"/disc/qrx-setup*.Log
  : >"$work/disc/qrx-setup.Log"
}

# The disc's INI file with MsgTitle=CAPTION and a user guide that is not on the disc (its
# message box carries the caption); the INI as copied is kept in $work/ini.orig.
ini_with_missing_guide() { # CAPTION
  local ini
  ini=$(find "$work/disc" -maxdepth 1 -name '*.ini' | head -n 1)
  [ -e "$work/ini.orig" ] || cp "$ini" "$work/ini.orig"
  sed -e "s/^MsgTitle=.*/MsgTitle=$1/" -e 's/^UserGuide=.*/UserGuide=NoSuchGuide.pdf/' \
    "$work/ini.orig" >"$ini"
}

# A runtime folder of the test's own (the wizard's single-instance lock lives there).
private_runtime() {
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR=$work/runtime
}

# A display of our own: Xvfb picks a free number and tells it; DISPLAY is set once it answers.
start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  # shellcheck disable=SC2317 # called through wait_for
  display_known() { [ -s "$work/display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; }
  wait_for 20 display_known || fail "Xvfb did not tell its display"
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  DISPLAY=:$(head -n 1 "$work/display")
  export DISPLAY
  unset XAUTHORITY
  wait_for 20 xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb does not answer"
}

# A Wayland compositor of our own: weston with no screen (its headless backend), or, with
# "nested", drawing into a window on the X server of start_display, whose pointer, driven by
# xdotool, is the compositor's pointer (the headless backend has no input devices at all). Its
# socket lives in the runtime folder (XDG_RUNTIME_DIR, which must be private); it logs the
# requests of its clients in $work/weston.log and answers weston-debug. WAYLAND_DISPLAY is set
# once it listens.
start_wayland() { # [nested]
  : "${XDG_RUNTIME_DIR:?}"
  local backend=(--backend=headless-backend.so)
  [ "${1:-}" != nested ] || backend=(--backend=x11-backend.so --use-pixman --width=1000 --height=700)
  weston "${backend[@]}" --socket=qrx-wayland --idle-time=0 --debug --log="$work/weston.log" \
    --logger-scopes=log,proto >"$work/weston.out" 2>&1 &
  weston_pid=$!
  # shellcheck disable=SC2317 # called through wait_for
  wayland_ready() { [ -S "$XDG_RUNTIME_DIR/qrx-wayland" ] || ! kill -0 "$weston_pid" 2>/dev/null; }
  wait_for 20 wayland_ready || fail "weston did not open its socket"
  kill -0 "$weston_pid" 2>/dev/null || fail "weston did not start: $(tail -n 20 "$work/weston.log")"
  export WAYLAND_DISPLAY=qrx-wayland
  # Qt's Wayland platform opens the GPU's EGL only to ask whether it may draw window frames;
  # the program's windows are frameless and draw in software. On a machine without a GPU that
  # query starts Mesa's software renderer, whose one-time allocations LeakSanitizer reports
  # once the driver is unloaded at exit. Without frames nothing of EGL is loaded, whatever
  # Mesa release the machine has.
  export QT_WAYLAND_DISABLE_WINDOWDECORATION=1
}

# Starts the program from $work/disc as a Wayland client (in the background, $app_pid), with
# no X display in sight and any further NAME=VALUE settings in its environment.
start_wayland_program() { # [NAME=VALUE...]
  cd "$work/disc"
  env -u DISPLAY QT_QPA_PLATFORM=wayland "$@" ./qrx-setup &
  app_pid=$!
}

# The compositor's own view of the program's top-level windows, from weston-debug's scene
# graph: "SURFACE X Y WIDTH HEIGHT TITLE" a line (SURFACE: the compositor's number of the
# window's surface), for every window mapped on the screen.
compositor_windows() {
  timeout 10 weston-debug scene-graph 2>/dev/null | /usr/bin/python3 -c '
import re, sys
title = None
for line in sys.stdin:
    m = re.search(r"role xdg_toplevel, .*surface ID (\d+), top-level window \x27(.*)\x27 of ", line)
    if m:
        surface, title = m.groups()
        continue
    m = re.search(r"position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)", line)
    if m and title is not None:
        x, y, x2, y2 = map(int, m.groups())
        print(surface, x, y, x2 - x, y2 - y, title)
    title = None
' | sort -u
}
# The titles the program gave its windows, as the compositor received them (its request log).
compositor_titles() {
  sed -n 's/.*xdg_toplevel@[0-9]*\.set_title("\(.*\)")$/\1/p' "$work/weston.log"
}

# Acts on an object over AT-SPI as a screen reader's user does (a11y_act.py).
a11y_act() { # ROLE NAME [ACTION]
  /usr/bin/python3 "$lib_dir/a11y_act.py" "$@"
}
# Waits until that object shows, then acts on it.
a11y_do() { # WHAT ROLE NAME [ACTION]
  local what=$1
  shift
  wait_for 20 a11y_act "$@" 2>/dev/null || fail "$what: $(a11y_act "$@" 2>&1)"
}

# ---- The wizard's log.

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

# ---- The screen as a screen reader reads it (over AT-SPI, a11y_texts.py).

# What a screen reader finds on the screen, one "window role, role, name" a line.
screen_texts() { /usr/bin/python3 "$lib_dir/a11y_texts.py"; }
screen_shows() { # WINDOW-ROLE ROLE NAME
  local texts # read whole: grep -q ending early would break the pipe under pipefail
  texts=$(screen_texts 2>/dev/null) || return 1
  grep -qxF -- "$1"$'\t'"$2"$'\t'"$3" <<<"$texts"
}
# The accessibility bus runs before the wizard starts, so that the wizard joins it.
check_a11y_bus() {
  screen_texts >/dev/null 2>"$work/a11y.err" || fail "no accessibility bus: $(cat "$work/a11y.err")"
}

# ---- Text fields and the focus as a screen reader finds them (a11y_fields.py).

# The text fields showing, one "label <TAB> content" a line, and whether one reads TEXT.
field_texts() { /usr/bin/python3 "$lib_dir/a11y_fields.py"; }
field_reads() { # LABEL TEXT
  local texts
  texts=$(field_texts 2>/dev/null) || return 1
  grep -qxF -- "$1"$'\t'"$2" <<<"$texts"
}
has_focus() { # ROLE NAME: the object that holds the keyboard focus
  local texts
  texts=$(field_texts 2>/dev/null) || return 1
  grep -qxF -- "*"$'\t'"$1"$'\t'"$2" <<<"$texts"
}
# Inside the profile container: the last inner page it showed.
current_inner() {
  grep -a 'TFrameWlProfile::ShowInnerPage() ' "$work"/disc/qrx-setup*.Log | tail -n 1 |
    sed 's/.*ShowInnerPage() //;s/\r$//'
}
on_inner() { [ "$(current_inner)" = "$1" ]; }
expect_inner() { # PAGE WHAT
  wait_for 30 on_inner "$1" || fail "$2: the profile pages show $(current_inner), not $1"
}

# ---- What the wizard sent, from the hex dump in its log.

# The payload of the last request the wizard logged after LINE, as "TYPE LENGTH HEX" lines,
# one TLV a line (hex in upper case). The engine logs each datagram before enciphering it.
request_tlvs() { # LOG-LINE
  /usr/bin/python3 - "$1" "$work"/disc/qrx-setup*.Log <<'PY'
import re, sys
marker, log = sys.argv[1], sys.argv[2]
lines = [re.sub(r'^\([^)]*\) ', '', l.rstrip('\r\n')) for l in open(log, encoding='latin-1')]
starts = [i for i, l in enumerate(lines) if l == marker]
if not starts:
    sys.exit(1)
i = starts[-1] + 1
while i < len(lines) and not lines[i].startswith('[Tx] size='):
    i += 1
size = int(lines[i].split('=')[1])
data = bytearray()
i += 1
while len(data) < size and i < len(lines):
    data += bytes.fromhex(lines[i])
    i += 1
if len(data) != size or data[:8] != b'SWP12345':
    sys.exit(1)
payload = data[18:18 + int.from_bytes(data[16:18], 'big')]
p = 0
while p + 2 <= len(payload):
    t, n = payload[p], payload[p + 1]
    print(f'{t:02X} {n} {payload[p + 2:p + 2 + n].hex().upper()}')
    p += 2 + n
PY
}
hex_of() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n' | tr '[:lower:]' '[:upper:]'; }

# ---- Windows, keys and clicks.

window_title='^QRX-502WB Setup Wizard$'
visible_windows() { xdotool search --onlyvisible --name "$window_title" 2>/dev/null || true; }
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
  local w geometry WIDTH HEIGHT X Y SCREEN WINDOW
  for w in $(visible_windows); do
    [ "$w" = "$launcher" ] || [ "$w" = "$wizard" ] && continue
    # A window may close between the search and this look (the wait window does).
    geometry=$(xdotool getwindowgeometry --shell "$w" 2>/dev/null) || continue
    eval "$geometry"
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
btn_y=$((page_y + 288 + 10)) # the 85 x 21 buttons' middle
btn_exit_x=$((24 + 42))
btn_next_x=$((492 + 42)) # Next, Configure or Login
group_x=24
group_y=$((page_y + 16))

# ---- The program from start to end.

# Starts the program from $work/disc (in the background, $app_pid) on the X server, with any
# further NAME=VALUE settings in its environment.
# shellcheck disable=SC2120 # the settings are optional
start_program() { # [NAME=VALUE...]
  cd "$work/disc"
  env QT_QPA_PLATFORM=xcb "$@" ./qrx-setup &
  app_pid=$!
}

# Waits for the launcher: the one visible window with the product's title ($launcher).
wait_launcher() { # MESSAGE (when it does not appear)
  launcher=$(timeout 30 xdotool search --sync --onlyvisible --name "$window_title" | head -n 1) ||
    fail "$1"
}

wizard_shown() { local w; w=$(visible_windows); [ -n "$w" ] && [ "$w" != "$launcher" ]; }

# The program just started: its launcher, then Setup Wizard (356,94 197x32) on it opens the
# wizard ($wizard), which shows the licence page it entered while still hidden.
open_wizard() {
  wait_launcher "the launcher did not appear"
  wizard=
  wait_for 10 log_has "TFormMain::ShowPage() FrameLicense1" || fail "no licence page at start"
  click_at "$launcher" 454 110
  wait_for 20 wizard_shown || fail "the wizard did not appear"
  wizard=$(visible_windows)
  [ "$(echo "$wizard" | wc -l)" = 1 ] || fail "more than one visible window: $wizard"
  wait_for 20 log_has "TFormMain::showEvent() FrameLicense1" || fail "no licence page shown"
}

# The licence accepted (its box ticked: ChkAccept, 24,224 inside the group) and the two
# cabling pictures passed with Next, up to the device list.
accept_licence_and_cabling() {
  click_at "$wizard" $((group_x + 24 + 6)) $((group_y + 224 + 8))
  click_at "$wizard" "$btn_next_x" "$btn_y"
  expect_page FrameTutorial1 "Next on the licence page with the box ticked"
  click_at "$wizard" "$btn_next_x" "$btn_y"
  expect_page FrameTutorial21 "Next on the first cabling picture"
  click_at "$wizard" "$btn_next_x" "$btn_y"
  expect_page FrameDevList1 "Next on the second cabling picture"
}

# The rows of the device list as they read: name and MAC address of each, in the order the
# devices answered.
list_rows() {
  screen_texts 2>/dev/null | awk -F'\t' '$1 == "dialog" && $2 == "tree item" {print $3}' |
    paste - - | tr '\t' ' '
}
two_rows() { [ "$(list_rows | wc -l)" = 2 ]; }
# The device search, which starts on arrival at the list: it finds both devices, and the list
# shows them ($rows).
read_two_devices() {
  wait_for 30 log_has "TFrameDevList::EndSearch() " || fail "the search did not end"
  log_has "TFrameDevList::EndSearch() 2 found" || fail "the search did not find both devices"
  wait_for 20 two_rows || fail "the list does not show two rows: $(list_rows)"
  rows=$(list_rows)
}

# Selects row N of the device list (24,40 inside the group): a click just under its header
# selects the first row, Down moves the selection on.
select_row() { # N
  local downs=() i
  click_at "$wizard" $((group_x + 24 + 120)) $((group_y + 40 + 24))
  for ((i = 1; i < $1; i++)); do
    downs+=(Down)
  done
  [ "${#downs[@]}" -eq 0 ] || keys_to "$wizard" "${downs[@]}"
}

program_ended() { [ ! -e "/proc/$app_pid" ] || grep -q '^[0-9]* (.*) Z' "/proc/$app_pid/stat"; }
# The program ends (MESSAGE when it does not), with exit code 0 and its last log line.
expect_orderly_end() { # MESSAGE
  local rc
  wait_for 30 program_ended || fail "$1"
  set +e
  wait "$app_pid"
  rc=$?
  set -e
  app_pid=
  [ "$rc" = 0 ] || fail "the program ended with $rc"
  log_has "main() ended" || fail "no orderly end"
}
