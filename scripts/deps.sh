# Installs the Debian packages that building, running and testing need, when any is missing.
# Sourced by ./run, ./test and scripts/format.sh. The second line is the package and its checks:
# cpack's dpkg-shlibdeps, the desktop-file, AppStream and manual-page validators.
WENDREL_PACKAGES="cmake ninja-build g++ pkg-config clang libclang-rt-14-dev \
 qt6-base-dev qt6-base-dev-tools libcanberra-dev libgl-dev libsqlite3-dev libplist-dev libplist-utils \
 dpkg-dev desktop-file-utils appstream man-db groff-base \
 python3 python3-pyftpdlib zip unzip curl xvfb xauth"

# The formatter of scripts/format.sh; not needed to build or test.
WENDREL_FORMAT_PACKAGES="clang-format-19"

wendrel_install_deps() {
    wendrel_install_packages $WENDREL_PACKAGES
}

# Installs those of the given Debian packages that are missing.
wendrel_install_packages() {
    local missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y $missing
}

wendrel_build() {
    local dir="$1"; shift
    # A compiler cache, where one is installed, makes rebuilds of a fresh checkout quick.
    local launcher=()
    command -v ccache >/dev/null 2>&1 &&
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$WENDREL_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@"
    cmake --build "$dir" -j "$(nproc)"
}
