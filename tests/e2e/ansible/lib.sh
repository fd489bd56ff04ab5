# Sourced by the Ansible tests and the many-sites benchmark: Ansible without configuration,
# writing nothing outside WORK, with the collection qrx.setup installed from its tarball as a
# controller installs it (offline); and the sites, each a namespace of its own with its own LAN
# of simulated access points (site.sh). Needs QRX_CLI, QRX_APSIM, QRX_ROOT, QRX_COLLECTION.
# shellcheck shell=bash

qrx_sites=()

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# qrx_ansible_env WORK: the environment, the collection, and WORK/bin/qrx-cli, qrx-cli as the
# sites run it (short search and pause).
qrx_ansible_env() {
  work=$1
  mkdir -p "$work/home" "$work/tmp" "$work/bin" "$work/collections"
  : >"$work/ansible.cfg"
  export HOME=$work/home TMPDIR=$work/tmp ANSIBLE_CONFIG=$work/ansible.cfg
  export ANSIBLE_HOME=$work/home/.ansible ANSIBLE_LOCAL_TEMP=$work/home/local
  export ANSIBLE_REMOTE_TEMP=$work/home/remote ANSIBLE_COLLECTIONS_PATH=$work/collections
  export ANSIBLE_COLLECTIONS_SCAN_SYS_PATH=false ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=false
  export ANSIBLE_GATHERING=explicit ANSIBLE_CALLBACKS_ENABLED=ansible.builtin.tree
  export ANSIBLE_LOAD_CALLBACK_PLUGINS=true # the tree callback for the ad-hoc runs too
  export ANSIBLE_DEPRECATION_WARNINGS=false ANSIBLE_PERSISTENT_CONTROL_PATH_DIR=$work/home/pc
  unset ANSIBLE_LOG_PATH
  [ -f "${QRX_COLLECTION:-}" ] || fail "no collection tarball (QRX_COLLECTION=${QRX_COLLECTION:-})"
  ansible-galaxy collection install --offline -p "$work/collections" "$QRX_COLLECTION" \
    >"$work/install.out" 2>&1 || fail "the collection did not install: $(cat "$work/install.out")"
  cat >"$work/bin/qrx-cli" <<SH
#!/bin/sh
exec '$QRX_CLI' "\$@" --timeout 1000 --settle 300
SH
  chmod 755 "$work/bin/qrx-cli"
}

# qrx_start_site NAME APSIM-ARGS...: the site's namespace and LAN, ready when this returns; its
# folder is WORK/NAME (ap.log: the simulators' log; python: the site's interpreter).
qrx_start_site() {
  local name=$1 dir=$work/$1 fd line
  shift
  mkdir -p "$dir/state"
  exec {fd}< <(exec "$QRX_ROOT/scripts/vlan" --lans 1 -- bash "$QRX_ROOT/tests/e2e/ansible/site.sh" \
    "$dir" "$@" 2>"$dir/vlan.log")
  qrx_sites+=($!)
  read -r -u "$fd" line && [ "$line" = ready ] || fail "site $name did not start: $(cat "$dir/vlan.log")"
}

qrx_stop_sites() {
  local p
  for p in "${qrx_sites[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${qrx_sites[@]}"; do wait "$p" 2>/dev/null || true; done
}

# result PHASE HOST EXPR: EXPR in Python over the host's result r (WORK/PHASE/HOST, as the tree
# callback wrote it).
result() {
  python3 - "$work/$1/$2" "$3" <<'EOF'
import json, sys
r = json.load(open(sys.argv[1]))
print(eval(sys.argv[2], {"r": r}))
EOF
}
# expect PHASE HOST EXPR VALUE: fails, with the phase's output (WORK/PHASE.out), unless EXPR
# gives VALUE.
expect() {
  local got
  got=$(result "$1" "$2" "$3" 2>&1)
  [ "$got" = "$4" ] || fail "$1 $2: $3 is \"$got\", expected \"$4\"; $(cat "$work/$1.out")"
}
