#!/usr/bin/env bash
# site.sh DIR APSIM-ARGS...: one site of the Ansible test, run by scripts/vlan. Starts the
# site's simulated access points in LAN 0 (log in DIR/ap.log), writes DIR/python, the Python
# interpreter Ansible uses for this site (Python entered into this namespace, with the site's
# own state folder for qrx-cli), then prints "ready", and waits to be ended.
set -euo pipefail
: "${QRX_APSIM:?}" "${QRX_ROOT:?}"
dir=$1
shift
# The simulator's "ready" line says its sockets are bound.
exec 3< <(exec "$QRX_ROOT/scripts/vlan-run" 0 "$QRX_APSIM" --verbose "$@" 2>"$dir/ap.log")
ap=$!
read -r line <&3 && [[ "$line" == ready* ]] ||
  { echo "site.sh: the simulator did not start: $(cat "$dir/ap.log")" >&2; exit 1; }
python=$(command -v python3)
cat >"$dir/python" <<PY
#!/bin/sh
export XDG_STATE_HOME='$dir/state'
exec nsenter -t $$ -n -- '$python' "\$@"
PY
chmod 755 "$dir/python"
echo ready
wait "$ap"
