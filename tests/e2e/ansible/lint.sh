#!/usr/bin/env bash
# The collection qrx.setup passes Debian's ansible-lint with the production profile, offline:
# run on a copy of the collection, so that the linter's caches stay out of the source tree.
#   QRX_ROOT: the source tree.
set -euo pipefail
: "${QRX_ROOT:?}"
if ! command -v ansible-lint >/dev/null; then
  echo "SKIP: ansible-lint is missing (package ansible-lint; ./scripts/test installs it)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/ansible_collections/qrx"
cp -r "$QRX_ROOT/contrib/ansible/ansible_collections/qrx/setup" "$work/ansible_collections/qrx/"
cd "$work/ansible_collections/qrx/setup"
export HOME=$work/home ANSIBLE_HOME=$work/home/.ansible ANSIBLE_LOCAL_TEMP=$work/home/tmp
export ANSIBLE_COLLECTIONS_PATH=$work NO_COLOR=1
ansible-lint --version
if ! ansible-lint --offline --nocolor --profile production >"$work/lint.out" 2>&1; then
  cat "$work/lint.out"
  echo "FAIL: ansible-lint --profile production reports the collection"
  exit 1
fi
cat "$work/lint.out"
grep -q 'Passed with production profile' "$work/lint.out" || {
  echo "FAIL: ansible-lint did not say it passed with the production profile"
  exit 1
}
