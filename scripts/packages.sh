# Sourced by the scripts that build: the Debian packages that the build, the tests and the
# program need, and their installation when some are missing (as root or through sudo). A
# run on a machine that has them all installs nothing. Also the one compiler cache that
# every build folder and every clone of this user shares (use_compiler_cache), and the
# build that fails on a compiler warning (build_without_warnings).

packages=(
  build-essential cmake ninja-build pkg-config ccache python3 python3-numpy python3-scipy python3-sympy tzdata
  libgtest-dev libgmock-dev libbenchmark-dev
  libfmt-dev libjsoncpp-dev libfftw3-dev libeigen3-dev
  libcairo2-dev libpango1.0-dev libgdk-pixbuf-2.0-dev librsvg2-dev libfontconfig-dev
  liblitehtml-dev libgumbo-dev
  fonts-dejavu-core fonts-liberation2 fonts-crosextra-carlito fonts-roboto-unhinted fonts-symbola xvfb xauth
  x11-utils x11-apps xdotool
  libsdl2-dev libftdi1-dev libasound2-dev libsystemd-dev sox
  clang-14 libclang-rt-14-dev
  libcrypt-dev tshark unrtf pngcheck iproute2
)

install_packages() {
  local missing=() p status
  for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$p")
  done
  # Node.js may come from elsewhere than Debian (with its own npm, which conflicts with
  # Debian's npm package): only where the commands are missing are Debian's installed.
  if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    missing+=(nodejs npm)
  fi
  [ ${#missing[@]} -gt 0 ] || return 0
  local apt_get
  if [ "$(id -u)" -eq 0 ]; then
    apt_get=(apt-get)
  elif command -v sudo >/dev/null 2>&1; then
    apt_get=(sudo apt-get)
  else
    echo "These Debian packages are needed: ${missing[*]}" >&2
    echo "Install them as root (apt-get install ${missing[*]}) and run this again." >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${apt_get[@]}" update -qq
  "${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

# One compiler cache for every build folder and every clone: the cache keys are made from
# paths relative to the checkout (base_dir) and leave out the build folder (hash_dir off),
# so a clone in another folder, CI's included, hits what this one compiled. Bounded in size;
# ccache removes the oldest entries beyond it.
use_compiler_cache() {
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/r6600-ccache}"
  export CCACHE_BASEDIR
  CCACHE_BASEDIR="$(realpath "$(dirname "${BASH_SOURCE[0]}")/..")"
  export CCACHE_NOHASHDIR=1
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
}

# build_without_warnings DIR [cmake --build options...]: builds DIR; fails when the build
# fails or when the compiler or linker printed a warning (the output is kept in
# DIR/build-output.log). The build itself never stops at a warning, so a clean clone always
# builds whatever the compiler's version; the check is the test command's. A warning fails
# the run that compiles its file: a clean clone compiles every file (a compiler cache hit
# prints the warnings of its compile again).
build_without_warnings() {
  local dir=$1
  shift
  cmake --build "$dir" "$@" 2>&1 | tee "$dir/build-output.log"
  if grep -qE '(^|: )warning: ' "$dir/build-output.log"; then
    echo "compiler warnings in the build of $dir (see $dir/build-output.log):" >&2
    grep -E '(^|: )warning: ' "$dir/build-output.log" >&2
    return 1
  fi
}
