#!/usr/bin/env bash
# Each command takes the options its help lists and no other: an option of another command or
# of none, an adapter that is not on the computer and a number out of its range are wrong input
# (exit 2, one line on stderr, nothing sent). --password-file reads the password from a file or
# from standard input for a real login, and apply warns once about a plan with secrets that
# others can read.
. "$(dirname "$0")/lib.sh"
start_ap ap1 0 --mac 00:AA:BB:CC:DD:01 --name AP-1 --password pw1 --ssid Net1
mac=00:AA:BB:CC:DD:01
heard=$(count '<-' ap1)
nothing_sent() { # nothing_sent WHAT: fails when AP-1 heard a datagram since the last look
  [ "$(count '<-' ap1)" -eq "$heard" ] || fail "$1: a datagram went out: $(tail -5 "$work/ap1.log")"
}

# run_cases: one case a line, "expected exit|expected text on the one stderr line|arguments";
# the arguments are split at blanks, and @ stands for --device $mac. Nothing is sent for any,
# and each ends at once (a search of 0 ms would never end: 10 s is plenty).
run_cases() {
  local code expected args
  local -a words
  while IFS='|' read -r code expected args; do
    read -ra words <<<"${args//@/--device $mac}"
    timeout 10 "$QRX_CLI" "${words[@]}" </dev/null >"$work/out" 2>"$work/err"
    rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
    [ "$rc" -ne 124 ] || fail "$args: still running after 10 s"
    [ "$rc" -eq "$code" ] || fail "$args: exit code $rc, expected $code ($err)"
    expect_one_error_line "$expected"
    [ -z "$out" ] || fail "$args printed: $out"
    nothing_sent "$args"
  done
}

# An option the command does not take, for every command; options that qrx-cli once ignored
# (discover --settle, wps --json) are among them. A value option's value is not taken for an
# argument, and apply names the option before it looks at its plan file (missing here).
run_cases <<'CASES'
2|discover takes no --device (see qrx-cli discover --help)|discover @
2|discover takes no --settle (see qrx-cli discover --help)|discover --settle 0
2|discover takes no --password-file (see qrx-cli discover --help)|discover --password-file -
2|show takes no --auth (see qrx-cli show --help)|show @ --password pw1 --auth open
2|show takes no --dry-run (see qrx-cli show --help)|show @ --password pw1 --dry-run
2|show takes no --request-timeout (see qrx-cli show --help)|show @ --password pw1 --request-timeout=5
2|set-ip takes no --mode (see qrx-cli set-ip --help)|set-ip @ --password pw1 --mode wpa2 dhcp
2|set-ip takes no --force (see qrx-cli set-ip --help)|set-ip @ --password pw1 --force dhcp
2|set-wireless takes no --dry-run (see qrx-cli set-wireless --help)|set-wireless @ --password pw1 --dry-run Net none
2|wps takes no --json (see qrx-cli wps --help)|wps @ --password pw1 --json pbc
2|wps takes no --auth (see qrx-cli wps --help)|wps @ --password pw1 --auth open pbc
2|apply takes no --device: the plan names the devices|apply missing.json @
2|apply takes no --password: the plan names the devices|apply missing.json --password pw1
2|apply takes no --password-file: the plan names the devices|apply missing.json --password-file -
2|apply takes no --auth (see qrx-cli apply --help)|apply missing.json --auth open
2|unknown option --bogus (see qrx-cli wps --help)|wps @ --password pw1 --bogus pbc
2|unknown option -x (see qrx-cli show --help)|show @ --password pw1 -x
2|--json takes no value (see qrx-cli show --help)|show @ --password pw1 --json=yes
2|--timeout needs a value (see qrx-cli discover --help)|discover --timeout
CASES

# An adapter that is not on the computer, for each kind of command: the message names the
# adapters there are (scripts/vlan gives qrx0 and qrx1).
run_cases <<'CASES'
2|--interface eth9: no such adapter (adapters to search on: qrx0, qrx1)|discover --interface eth9
2|--interface eth9: no such adapter (adapters to search on: qrx0, qrx1)|show @ --password pw1 --interface eth9
2|--interface eth9: no such adapter (adapters to search on: qrx0, qrx1)|set-ip @ --password pw1 --interface=eth9 dhcp
2|--interface eth9: no such adapter (adapters to search on: qrx0, qrx1)|apply missing.json --interface eth9
CASES
# An adapter that is there is searched on.
cli discover --interface qrx0 --timeout 1000
expect_rc 0
expect_out "AP-1"
heard=$(count '<-' ap1)

# Every number out of its range in one wording, at both ends of each range.
run_cases <<'CASES'
2|--timeout: 0 is out of range (1 to 3600000)|discover --timeout 0
2|--timeout: 3600001 is out of range (1 to 3600000)|show @ --password pw1 --timeout 3600001
2|--timeout: -5 is out of range (1 to 3600000)|apply missing.json --timeout=-5
2|--settle: -1 is out of range (0 to 3600000)|set-ip @ --password pw1 --settle -1 dhcp
2|--settle: 99999999999 is out of range (0 to 3600000)|apply missing.json --settle 99999999999
2|--request-timeout: 3600001 is out of range (0 to 3600000)|wps @ --password pw1 --request-timeout 3600001 pbc
2|--request-timeout: 4000000 is out of range (0 to 3600000)|set-wireless @ --password pw1 --request-timeout 4000000 Net none
2|--timeout: 1s is not a number (1 to 3600000)|discover --timeout 1s
CASES

# --password-file: the first line of a file, without its line end (\n, \r\n or none), or of
# standard input with "-"; a real login follows, with the right password and with a wrong one.
printf 'pw1\nsecond line\n' >"$work/pw-lf"
printf 'pw1\r\n' >"$work/pw-crlf"
printf 'pw1' >"$work/pw-bare"
printf 'pw2\n' >"$work/pw-wrong"
printf 'pw1 \n' >"$work/pw-space" # a blank is part of the password
: >"$work/pw-empty"
accepted=$(count 'login: result 1' ap1)
for file in pw-lf pw-crlf pw-bare; do
  cli show --device $mac --password-file "$work/$file" --timeout 1000 </dev/null
  expect_rc 0
  expect_out "AP-1 00:AA:BB:CC:DD:01 at 10.77.0.2"
  expect_out "SSID:               Net1"
done
"$QRX_CLI" show --device $mac --password-file - --timeout 1000 <<<"pw1" >"$work/out" 2>"$work/err"
rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
expect_rc 0
expect_out "SSID:               Net1"
printf 'pw1\r\n' | "$QRX_CLI" show --device $mac --password-file=- --timeout 1000 --json \
  >"$work/out" 2>"$work/err"
rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
expect_rc 0
expect_out '"ssid": "Net1"'
[ "$(count 'login: result 1' ap1)" -eq $((accepted + 5)) ] || fail "not five logins accepted"

# A wrong password from a file or from standard input: the device ignores the login, which it
# cannot read. Every command that logs in takes the option.
ignored=$(count 'ignored: login' ap1)
for args in "show" "set-ip dhcp" "set-wireless Net none" "wps pbc"; do
  read -ra words <<<"$args"
  cli "${words[0]}" --device $mac --password-file "$work/pw-wrong" --timeout 1000 \
    "${words[@]:1}" </dev/null
  [ "$rc" -eq 1 ] || fail "$args with a wrong password from a file: exit code $rc, expected 1 ($err)"
  expect_one_error_line "no answer to the login: wrong password"
  [ -z "$out" ] || fail "$args with a wrong password printed: $out"
done
"$QRX_CLI" show --device $mac --password-file - --timeout 1000 <"$work/pw-space" >"$work/out" 2>"$work/err"
rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
[ "$rc" -eq 1 ] || fail "a wrong password from standard input: exit code $rc, expected 1 ($err)"
expect_one_error_line "no answer to the login: wrong password"
[ "$(count 'ignored: login' ap1)" -ge $((ignored + 5)) ] || fail "the wrong logins did not reach AP-1"
[ "$(count 'login: result 1' ap1)" -eq $((accepted + 5)) ] || fail "a wrong password was accepted"
heard=$(count '<-' ap1)

# Wrong uses of --password-file: wrong input, the file named, nothing sent.
run_cases <<CASES
2|--password and --password-file: give one of them|show @ --password pw1 --password-file $work/pw-lf
2|--password-file $work/none: No such file or directory|set-ip @ --password-file $work/none dhcp
2|--password-file $work: |wps @ --password-file $work pbc
2|--password-file $work/pw-empty: no password in it (empty)|show @ --password-file $work/pw-empty
2|--password-file standard input: no password in it (empty)|show @ --password-file -
2|--password-file needs a value|show @ --password-file
CASES

# apply: a plan that holds a password, read by others (0644), draws one warning line and the
# run goes on; the same plan at 0600 draws none.
cat >"$work/plan.json" <<'EOF'
{"devices": [{"mac": "00:AA:BB:CC:DD:01"}], "password": "pw1",
 "wireless": {"ssid": "Office", "security": "wpa-psk", "key": "correct horse"}}
EOF
for mode in 644 640 604 600; do
  chmod "$mode" "$work/plan.json"
  cli apply "$work/plan.json" --dry-run --timeout 1000
  expect_rc 0
  expect_out "1 of 1 devices as planned"
  if [ "$mode" = 600 ]; then
    [ -z "$err" ] || fail "a plan at 0600 drew a warning: $err"
  else
    expect_one_error_line "qrx-cli: $work/plan.json: warning: the plan holds a password, key or PIN and others can read it (mode 0$mode); make it private: chmod 600 $work/plan.json"
  fi
done
# What counts as a secret: a password, a device's own password, a key, a PIN; a plan with an
# empty password and none of the others draws no warning. (The device is not on the LAN: the
# run ends once the search is over.)
while IFS='|' read -r warns plan; do
  printf '%s\n' "$plan" >"$work/kinds.json"
  chmod 644 "$work/kinds.json"
  cli apply "$work/kinds.json" --timeout 300
  [ "$(grep -c 'warning: the plan holds' <<<"$err")" -eq "$warns" ] ||
    fail "$plan at 0644: expected $warns warnings: $err"
done <<'CASES'
1|{"devices": [{"mac": "00:AA:BB:CC:DD:99"}], "password": "pw1", "wireless": {"ssid": "Lab", "security": "none"}}
1|{"devices": [{"mac": "00:AA:BB:CC:DD:99", "password": "pw1"}], "password": "", "wireless": {"ssid": "Lab", "security": "none"}}
1|{"devices": [{"mac": "00:AA:BB:CC:DD:99"}], "password": "", "wireless": {"ssid": "Lab", "security": "wep", "key": "12345"}}
1|{"devices": [{"mac": "00:AA:BB:CC:DD:99"}], "password": "", "wps": {"method": "pin", "pin": "12345670"}}
0|{"devices": [{"mac": "00:AA:BB:CC:DD:99"}], "password": "", "wps": {"method": "pbc"}}
CASES
# A plan file that never ends (a device) is refused once it passes the reader's limit.
timeout 20 "$QRX_CLI" apply /dev/zero >"$work/out" 2>"$work/err"
rc=$?
out=$(cat "$work/out")
err=$(cat "$work/err")
expect_rc 2
expect_one_error_line "qrx-cli: /dev/zero: larger than 16 MB: not a plan"
echo "ok"
