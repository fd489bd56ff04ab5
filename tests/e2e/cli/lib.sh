# Shared by the command-line tests. They run inside scripts/vlan (the wizard's namespace with
# qrx0 and qrx1); QRX_CLI and QRX_APSIM name the programs, QRX_ROOT the source tree.
set -uo pipefail
: "${QRX_CLI:?}" "${QRX_APSIM:?}" "${QRX_ROOT:?}"
# shellcheck source=../../../scripts/lib/apsim.sh
. "$QRX_ROOT/scripts/lib/apsim.sh"
work=$(mktemp -d)
# What qrx-cli apply notes of the keys it set stays in the test's own folder.
export XDG_STATE_HOME=$work/state
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# start_ap NAME LAN ARGS...: a simulator in LAN's namespace, verbose log in $work/NAME.log;
# returns once it has printed its "ready" line.
start_ap() {
  local name=$1 lan=$2
  shift 2
  qrx_apsim_start "$lan" "$work/$name.out" "$work/$name.log" "$QRX_APSIM" --verbose "$@" \
    2>"$work/$name.why" || fail "simulator $name: $(cat "$work/$name.why")"
}

# cli ARGS...: runs qrx-cli; its stdout in $out, stderr in $err, exit code in $rc.
cli() {
  "$QRX_CLI" "$@" >"$work/out" 2>"$work/err"
  rc=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

expect_rc() {
  [ "$rc" -eq "$1" ] || fail "exit code $rc, expected $1; stdout: $out; stderr: $err"
}

expect_out() {
  grep -qF -- "$1" <<<"$out" || fail "stdout lacks \"$1\": $out"
}

# The failure is one line on stderr that says what went wrong.
expect_one_error_line() {
  [ -n "$err" ] || fail "nothing on stderr"
  [ "$(wc -l <<<"$err")" -eq 1 ] || fail "more than one line on stderr: $err"
  grep -qF -- "$1" <<<"$err" || fail "stderr lacks \"$1\": $err"
}

# count WORD NAME: how many requests the simulator NAME handled or ignored that match WORD.
count() {
  grep -c -- "$1" "$work/$2.log" || true
}
