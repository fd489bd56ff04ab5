# Shared by the scripts: the Debian packages the project needs, installed when missing.
QRX_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libx11-dev libxdamage-dev libjpeg62-turbo-dev libfontconfig-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  poppler-utils
  xvfb xauth xdotool x11-utils fonts-wine fonts-dejavu-core
  iproute2 util-linux clang-format xdg-utils libssl-dev
  dbus-daemon at-spi2-core python3-dbus weston qt6-wayland qt6-translations-l10n
  clang libclang-rt-14-dev ccache
  dpkg-dev lintian desktop-file-utils appstream
  ansible-core ansible-lint
  libqrencode-dev zbar-tools
)

qrx_ensure_packages() {
  local missing=()
  local p
  for p in "${QRX_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ "${#missing[@]}" -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

# One line of the packages whose point releases can change what a test sees: a red run on
# another day is tied to what changed by comparing this line.
qrx_print_versions() {
  local p v line=()
  for p in libqt6core6 libqt6widgets6 qt6-wayland libegl-mesa0 libgl1-mesa-dri weston xvfb \
    at-spi2-core g++ clang cmake libjpeg62-turbo; do
    v=$(dpkg-query -W -f='${Version}' "$p" 2>/dev/null) || v=none
    line+=("$p=$v")
  done
  echo "== packages: ${line[*]}"
}

qrx_build() { # build-dir [cmake options...]; a warning stops the build
  local dir=$1
  shift
  cmake -S "$QRX_ROOT" -B "$dir" -G Ninja -DQRX_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
