#!/usr/bin/env bash
# The Debian package: built with CPack from the build folder, its control fields and file list
# checked, lintian without errors or warnings, the desktop entry and metainfo valid, then
# unpacked into a scratch root: the manual pages carry each program's --help text as the
# programs print it and render without warnings, the version is the package's, ansible-doc
# shows both modules of the collection qrx.setup (also from the collection's tarball, installed
# offline), and qrx-setup started through its link in usr/bin shows the launcher (on a virtual
# X server, in a private network namespace) and logs into the folder of the real program file,
# where its companions lie; with that folder read-only, the switch and
# the log are those of $XDG_STATE_HOME.
#   QRX_BUILD  the build folder     QRX_ROOT  the source tree
set -euo pipefail
: "${QRX_BUILD:?}" "${QRX_ROOT:?}"
# shellcheck source-path=SCRIPTDIR source=../e2e/wizard/lib.sh
. "$QRX_ROOT/tests/e2e/wizard/lib.sh"
enter_netns "$@"
require_tools dpkg-deb lintian Xvfb xdotool

start_work

# Built by the package target, as a user builds it.
rm -f "$QRX_BUILD"/qrx-setup_*.deb
cmake --build "$QRX_BUILD" --target package >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "the package target failed"; }
deb=$(ls "$QRX_BUILD"/qrx-setup_*.deb)
[ "$(echo "$deb" | wc -l)" = 1 ] || fail "not one package: $deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = qrx-setup ] || fail "Package is $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
[ "$(field Section)" = net ] || fail "Section is $(field Section)"
[[ "$(field Version)" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "Version is $(field Version)"
depends=$(field Depends)
for lib in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libjpeg62-turbo; do
  [[ ",$depends" == *", $lib ("* || ",$depends" == *",$lib ("* || "$depends" == "$lib ("* ]] ||
    fail "Depends lacks $lib: $depends"
done

dpkg-deb -c "$deb" | awk '{print $6 ($7 ? " " $7 " " $8 : "")}' | sed 's|^\./|/|' | sort >"$work/files"
expected=(
  /usr/bin/qrx-apsim /usr/bin/qrx-cli "/usr/bin/qrx-setup -> ../lib/qrx-setup/qrx-setup"
  /usr/lib/qrx-setup/qrx-setup /usr/lib/qrx-setup/qrx-setup.ini /usr/lib/qrx-setup/license.rtf
  /usr/lib/qrx-setup/UserGuide.pdf /usr/lib/qrx-setup/QIG/index.html
  /usr/share/applications/io.qrx.Setup.desktop /usr/share/metainfo/io.qrx.Setup.metainfo.xml
  /usr/share/icons/hicolor/256x256/apps/qrx-setup.png
  /usr/share/doc/qrx-setup/copyright /usr/share/doc/qrx-setup/changelog.gz
  /usr/share/ansible/collections/ansible_collections/qrx/setup/galaxy.yml
  /usr/share/ansible/collections/ansible_collections/qrx/setup/meta/runtime.yml
  /usr/share/ansible/collections/ansible_collections/qrx/setup/plugins/modules/apply.py
  /usr/share/ansible/collections/ansible_collections/qrx/setup/plugins/modules/device_info.py
  /usr/share/man/man1/qrx-setup.1.gz /usr/share/man/man1/qrx-cli.1.gz
  /usr/share/man/man1/qrx-apsim.1.gz /usr/share/bash-completion/completions/qrx-cli
)
for f in "${expected[@]}"; do
  grep -qxF -- "$f" "$work/files" || fail "the package lacks $f"
done
# Nothing outside /usr, and no build or test leftovers.
! grep -v '^/usr/' "$work/files" | grep -q . || fail "files outside /usr: $(grep -v '^/usr/' "$work/files")"
! grep -Eq 'CMakeFiles|\.Log$|cmake_install|_test|bench_' "$work/files" || fail "leftovers in the package"

lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian reports errors or warnings"; }
cat "$work/lintian.log"
# The collection brings no lintian tag of its own.
! grep -F 'usr/share/ansible/' "$work/lintian.log" || fail "lintian tags the Ansible collection"

root=$work/root
dpkg-deb -x "$deb" "$root"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/io.qrx.Setup.desktop" || fail "desktop entry invalid"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/io.qrx.Setup.metainfo.xml" >"$work/as.log" 2>&1 ||
    { cat "$work/as.log" >&2; fail "metainfo invalid"; }
fi

# The user guide shows the pages as the build drew them: a picture for each one it names.
want=$(grep -o '<img src=' "$QRX_ROOT/docs/userguide.html" | wc -l)
got=$(pdfimages -list "$root/usr/lib/qrx-setup/UserGuide.pdf" | awk 'NR > 2 && $3 == "image"' | wc -l)
[ "$want" -ge 10 ] && [ "$got" = "$want" ] || fail "the user guide holds $got pictures, its source names $want"

"$root/usr/bin/qrx-cli" --help >"$work/help" 2>&1 || true
grep -q "usage: qrx-cli" "$work/help" || fail "qrx-cli --help printed: $(cat "$work/help")"

# ansible-doc shows both modules, options and examples, from the unpacked collection and from
# the collection's tarball (made by the same build) as ansible-galaxy installs it, offline.
if command -v ansible-doc >/dev/null; then
  tarball=$(ls "$QRX_BUILD"/contrib/ansible/qrx-setup-*.tar.gz) || fail "no collection tarball was built"
  [ "$(echo "$tarball" | wc -l)" = 1 ] || fail "not one collection tarball: $tarball"
  HOME=$work ANSIBLE_HOME=$work/.ansible ansible-galaxy collection install --offline \
    -p "$work/galaxy" "$tarball" >"$work/galaxy.log" 2>&1 ||
    { cat "$work/galaxy.log" >&2; fail "the collection's tarball did not install"; }
  for collections in "$root/usr/share/ansible/collections" "$work/galaxy"; do
    for module in apply:plan_data device_info:devices; do
      HOME=$work ANSIBLE_HOME=$work/.ansible ANSIBLE_COLLECTIONS_PATH=$collections \
        ansible-doc "qrx.setup.${module%%:*}" >"$work/doc" 2>&1 ||
        { cat "$work/doc" >&2; fail "ansible-doc qrx.setup.${module%%:*} failed ($collections)"; }
      grep -q -- "- ${module#*:}\$" "$work/doc" && grep -q "^EXAMPLES:" "$work/doc" &&
        grep -q "qrx.setup.${module%%:*}:" "$work/doc" ||
        fail "ansible-doc qrx.setup.${module%%:*} shows no options or examples ($collections): $(cat "$work/doc")"
    done
  done
fi

# Each manual page renders without a warning and holds every line of its program's --help
# (and of each qrx-cli command's), as the installed program prints it today.
for program in qrx-setup qrx-cli qrx-apsim; do
  page=$root/usr/share/man/man1/$program.1.gz
  [ "$("$root/usr/bin/$program" --version)" = "$program $(field Version)" ] ||
    fail "$program --version is not the package's version $(field Version)"
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>"$work/man.err" | col -bx >"$work/man.txt"
  [ ! -s "$work/man.err" ] || fail "$program.1 renders with warnings: $(cat "$work/man.err")"
  "$root/usr/bin/$program" --help >"$work/help"
  if [ "$program" = qrx-cli ]; then
    for command in $(sed -n '/^Commands:$/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' "$work/help"); do
      "$root/usr/bin/$program" "$command" --help >>"$work/help"
    done
  fi
  missing=$(sed 's/^ *//;/^$/d' "$work/help" | sort -u | comm -23 - <(sed 's/^ *//' "$work/man.txt" | sort -u))
  [ -z "$missing" ] || fail "$program.1 lacks these lines of the help: $missing"
done

# The wizard through its link: it must find its INI file, pictures and log beside the real file.
: >"$root/usr/lib/qrx-setup/qrx-setup.Log"
private_runtime
start_display
title=$(sed -n 's/^AppTitle=//p' "$root/usr/lib/qrx-setup/qrx-setup.ini" | tr -d '\r')
(cd "$work" && QT_QPA_PLATFORM=xcb exec "$root/usr/bin/qrx-setup") &
app_pid=$!
launcher=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1) ||
  fail "the launcher did not appear"
eval "$(xdotool getwindowgeometry --shell "$launcher")"
[ "$WIDTH" = 600 ] && [ "$HEIGHT" = 450 ] || fail "the launcher is ${WIDTH}x$HEIGHT"
wait_for 20 grep -qa "TFormMain::ShowPage() FrameLicense1" "$root/usr/lib/qrx-setup/qrx-setup.Log" ||
  fail "no log beside the real program file"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true

# Installed as the package installs it, the program's folder cannot be written: the switch and
# the log are then in $XDG_STATE_HOME/qrx-setup (the folder read-only in a mount namespace of
# the program's own, since root may write through any mode).
state=$work/state
mkdir -p "$state/qrx-setup"
: >"$state/qrx-setup/qrx-setup.Log"
starts_beside=$(grep -ca "== START LOG ==" "$root/usr/lib/qrx-setup/qrx-setup.Log")
lib=$root/usr/lib/qrx-setup
(cd "$work" && XDG_STATE_HOME=$state QT_QPA_PLATFORM=xcb exec unshare -m --propagation private \
  sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && exec "$2"' - "$lib" "$root/usr/bin/qrx-setup") &
app_pid=$!
wait_for 30 grep -qa "TFormMain::ShowPage() FrameLicense1" "$state/qrx-setup/qrx-setup.Log" ||
  fail "no log in the state folder with the program's folder read-only"
[ "$(grep -ca "== START LOG ==" "$lib/qrx-setup.Log")" = "$starts_beside" ] ||
  fail "the run with a read-only folder also logged beside the program"
echo "PASS ($(basename "$deb"))"
