#!/usr/bin/env bash
# Every command's help (--help, -h, anywhere before "--", or "qrx-cli help COMMAND") is printed
# on stdout with exit 0; --version of all three programs prints "<program> <version>" of the
# build. None of it sends a datagram (the simulator on the LAN hears nothing), qrx-setup
# answers without a display and while another copy holds the single-instance lock.
#   QRX_SETUP  the wizard program     QRX_VERSION  the project's version, as the build states it
. "$(dirname "$0")/lib.sh"
: "${QRX_SETUP:?}" "${QRX_VERSION:?}"
start_ap ap1 0 --mac 00:AA:BB:CC:DD:01 --name AP-1 --password pw1

# The commands a person can ask about, in the order the overall help lists them.
commands=(discover show set-ip set-wireless wps apply)

cli --help
expect_rc 0
listed=$(sed -n '/^Commands:$/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' <<<"$out" | tr '\n' ' ')
[ "$listed" = "${commands[*]} " ] || fail "qrx-cli --help lists: $listed"
overall=$out
for args in "-h" "help"; do
  cli $args
  expect_rc 0
  [ "$out" = "$overall" ] || fail "qrx-cli $args differs from qrx-cli --help: $out"
done

for command in "${commands[@]}"; do
  cli "$command" --help
  expect_rc 0
  [ -z "$err" ] || fail "$command --help wrote on stderr: $err"
  [[ "$out" == "usage: qrx-cli $command "* ]] || fail "$command --help printed: $out"
  grep -q '^Options:$' <<<"$out" || fail "$command --help names no options: $out"
  grep -qE '^  --interface IF ' <<<"$out" || fail "$command --help lacks --interface: $out"
  help=$out
  # The same help however it is asked for, also after other arguments and options (no
  # password is asked, nothing is checked or sent).
  for args in "$command -h" "help $command" "$command --device 00:AA:BB:CC:DD:01 static --help" \
    "$command --bogus x -h"; do
    read -ra words <<<"$args"
    cli "${words[@]}" </dev/null
    expect_rc 0
    [ "$out" = "$help" ] || fail "qrx-cli $args printed: $out"
  done
done

# After "--" a --help is an argument, not a request for help.
cli set-ip --device 00:AA:BB:CC:DD:01 --password pw1 -- --help
[ "$rc" -eq 2 ] || fail "set-ip -- --help: exit code $rc, expected 2 ($out)"
[ -z "$out" ] || fail "set-ip -- --help printed: $out"
for args in "bogus --help" "help bogus"; do
  read -ra words <<<"$args"
  cli "${words[@]}"
  expect_rc 2
  expect_one_error_line "unknown command bogus"
done
cli
expect_rc 2
# A wrong option points at the command's own help.
cli show --bogus
expect_rc 2
expect_one_error_line "unknown option --bogus (see qrx-cli show --help)"

# --version of each program, without a display or network; the wizard also while another copy
# holds its lock (which would otherwise end it silently).
cli --version
expect_rc 0
[ "$out" = "qrx-cli $QRX_VERSION" ] || fail "qrx-cli --version printed: $out"
out=$("$QRX_APSIM" --version 2>&1) || fail "qrx-apsim --version: exit code $?"
[ "$out" = "qrx-apsim $QRX_VERSION" ] || fail "qrx-apsim --version printed: $out"
run=$work/run
mkdir -m 0700 "$run"
exec 9>"$run/QRX-502WB_Mutex.lock"
flock -n 9 || fail "cannot take the lock"
for args in --version "-platform xcb --version"; do
  read -ra words <<<"$args"
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$run" QT_QPA_PLATFORM=xcb \
    "$QRX_SETUP" "${words[@]}" 2>&1) || fail "qrx-setup $args: exit code $?"
  [ "$out" = "qrx-setup $QRX_VERSION" ] || fail "qrx-setup $args printed: $out"
done
out=$(env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$run" QT_QPA_PLATFORM=xcb \
  "$QRX_SETUP" --help 2>&1) || fail "qrx-setup --help: exit code $?"
[[ "$out" == "usage: qrx-setup "* ]] || fail "qrx-setup --help printed: $out"
out=$("$QRX_APSIM" --help 2>&1) || fail "qrx-apsim --help: exit code $?"
[[ "$out" == "usage: qrx-apsim "* ]] || fail "qrx-apsim --help printed: $out"

[ "$(count '<-' ap1)" -eq 0 ] || fail "help or version sent datagrams: $(cat "$work/ap1.log")"
echo PASS
