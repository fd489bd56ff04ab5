#!/usr/bin/env bash
# site.sh DIR APSIM-ARGS...: one site of the Ansible test, run by scripts/vlan. Starts the
# site's simulated access points in LAN 0 (log in DIR/ap.log), writes DIR/python, the Python
# interpreter Ansible uses for this site (Python entered into this namespace, with the site's
# own state folder for qrx-cli), then DIR/ready, and waits to be ended.
set -euo pipefail
: "${QRX_APSIM:?}" "${QRX_ROOT:?}"
dir=$1
shift
"$QRX_ROOT/scripts/vlan-run" 0 "$QRX_APSIM" --verbose "$@" >"$dir/ap.out" 2>"$dir/ap.log" &
ap=$!
until grep -q '^ready' "$dir/ap.out" 2>/dev/null; do
  kill -0 "$ap" 2>/dev/null || { echo "site.sh: the simulator did not start: $(cat "$dir/ap.log")" >&2; exit 1; }
  # Waits on the simulator's ready line, polling its output.
  sleep 0.02
done
python=$(command -v python3)
cat >"$dir/python" <<PY
#!/bin/sh
export XDG_STATE_HOME='$dir/state'
exec nsenter -t $$ -n -- '$python' "\$@"
PY
chmod 755 "$dir/python"
echo ready >"$dir/ready"
wait "$ap"
