#!/usr/bin/env bash
# site.sh DIR APSIM-ARGS...: one site of the Ansible test, run by scripts/vlan. Starts the
# site's simulated access points in LAN 0 (log in DIR/ap.log), writes DIR/python, the Python
# interpreter Ansible uses for this site (Python entered into this namespace, with the site's
# own state folder for qrx-cli), then prints "ready", and waits to be ended.
set -euo pipefail
: "${QRX_APSIM:?}" "${QRX_ROOT:?}"
dir=$1
shift
# shellcheck source=../../../scripts/lib/apsim.sh
. "$QRX_ROOT/scripts/lib/apsim.sh"
# The tests read what each device heard in the log; a benchmark asks for none
# (QRX_APSIM_QUIET=1), as a line for every device and datagram would be most of its work.
verbose=(--verbose)
[ "${QRX_APSIM_QUIET:-}" != 1 ] || verbose=()
qrx_apsim_start 0 "$dir/ap.out" "$dir/ap.log" "$QRX_APSIM" "${verbose[@]}" "$@" ||
  { echo "site.sh: see above" >&2; exit 1; }
ap=$qrx_apsim_pid
python=$(command -v python3)
cat >"$dir/python" <<PY
#!/bin/sh
export XDG_STATE_HOME='$dir/state'
exec nsenter -t $$ -n -- '$python' "\$@"
PY
chmod 755 "$dir/python"
echo ready
wait "$ap"
