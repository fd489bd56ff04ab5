#!/usr/bin/env bash
# The bash completion of qrx-cli, sourced as bash-completion loads it and called as bash calls
# it: the commands and each command's options are those that qrx-cli's own help lists,
# --interface offers this namespace's interfaces, --password-file files, and the arguments,
# --auth, --mode and plan files complete to what each command takes.
#   QRX_COMPLETION  the completion file
. "$(dirname "$0")/lib.sh"
: "${QRX_COMPLETION:?}"
# shellcheck disable=SC1090
. "$QRX_COMPLETION"

# offered LINE: what the completion offers for the last word of LINE (words split as bash
# splits them: "=" and ":" are words of their own), sorted, on one line.
offered() {
  local line=$1 split
  local -a words
  split=${line//=/ = }
  read -ra words <<<"${split//:/ : }"
  [[ "$line" == *" " ]] && words+=("")
  COMP_WORDS=("${words[@]}")
  COMP_CWORD=$((${#words[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _qrx_cli
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//'
}

expect() { # LINE EXPECTED
  local got
  got=$(offered "$1")
  [ "$got" = "$2" ] || fail "completing \"$1\" offers \"$got\", expected \"$2\""
}

sorted() { tr ' ' '\n' | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//'; }

# The commands are those of qrx-cli --help.
cli --help
commands=$(sed -n '/^Commands:$/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' <<<"$out" | sorted)
[ -n "$commands" ] || fail "no commands in qrx-cli --help: $out"
expect "qrx-cli " "$(echo "$commands help --help --version" | sorted)"
expect "qrx-cli set-" "set-ip set-wireless"
expect "qrx-cli help " "$commands"

# Each command's options are exactly the long options its help lists.
for command in $commands; do
  cli "$command" --help
  options=$(grep -oE '^  (-h, )?--[a-z-]+' <<<"$out" | sed 's/.*\(--\)/\1/' | sorted)
  [ -n "$options" ] || fail "$command --help lists no options"
  expect "qrx-cli $command -" "$options"
  expect "qrx-cli $command --device 00:AA:BB:CC:DD:01 --" "$options"
done

# Interfaces as this namespace has them (scripts/vlan gives qrx0 and qrx1, and lo).
expect "qrx-cli discover --interface q" "qrx0 qrx1"
expect "qrx-cli discover --interface " "lo qrx0 qrx1"
expect "qrx-cli discover --interface=q" "qrx0 qrx1"
expect "qrx-cli apply plan.json --json --interface qrx" "qrx0 qrx1"

# Values and arguments.
expect "qrx-cli set-wireless --auth " "auto open shared"
expect "qrx-cli set-wireless --device 00:AA:BB:CC:DD:01 --mode=w" "wpa wpa2"
expect "qrx-cli set-ip --device 00:AA:BB:CC:DD:01 " "dhcp static"
expect "qrx-cli set-ip --device 00:AA:BB:CC:DD:01 --password pw " "dhcp static"
expect "qrx-cli set-ip --device=00:AA:BB:CC:DD:01 s" "static"
expect "qrx-cli set-ip static " ""
expect "qrx-cli set-wireless --device 00:AA:BB:CC:DD:01 Office " "none wep wpa"
expect "qrx-cli set-wireless Office --auth shared w" "wep wpa"
expect "qrx-cli wps --device 00:AA:BB:CC:DD:01 p" "pbc pin"
expect "qrx-cli wps pin " ""
# Nothing is guessed for a MAC address, a password or a number.
expect "qrx-cli show --device " ""
expect "qrx-cli show --password " ""
expect "qrx-cli discover --timeout " ""

# apply: plan files and folders, nothing else.
mkdir -p "$work/plans/site.d"
: >"$work/plans/office.json"
: >"$work/plans/lab.json"
: >"$work/plans/notes.txt"
(
  cd "$work/plans" || exit 1
  expect "qrx-cli apply " "lab.json office.json site.d"
  expect "qrx-cli apply --dry-run o" "office.json"
  expect "qrx-cli apply office.json " ""
  # --password-file: any file or folder; the argument after its value is the first.
  expect "qrx-cli show --device 00:AA:BB:CC:DD:01 --password-file " "lab.json notes.txt office.json site.d"
  expect "qrx-cli wps --password-file n" "notes.txt"
  expect "qrx-cli set-ip --password-file=n" "notes.txt"
  expect "qrx-cli set-ip --password-file notes.txt " "dhcp static"
  expect "qrx-cli wps --password-file - p" "pbc pin"
) || exit 1
echo PASS
