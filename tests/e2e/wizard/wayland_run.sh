#!/usr/bin/env bash
# wayland_run.sh CMD [ARG...]: runs CMD as a client of a Wayland compositor of its own (weston,
# headless) with an X server of its own beside it (Xvfb, on DISPLAY), in a private runtime
# folder and network namespace; exits with CMD's exit code. Skips (77) without weston,
# qt6-wayland or Xvfb.
#   QRX_ROOT  the source tree
set -euo pipefail
: "${QRX_ROOT:?}"
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "$0")/lib.sh"
enter_netns "$@"
require_wayland
require_tools Xvfb xdotool
start_work
private_runtime
start_display
start_wayland
"$@"
