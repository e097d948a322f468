#!/usr/bin/env bash
# Checks the desktop integration and the Debian package of a build, one line per check:
# the desktop entry, the AppStream metadata, the manual page and the icon sizes are validated;
# then the package is made with cpack, installed with apt-get, tried as a normal user with an
# empty home (--version, --check on an installed sample world, a first start that copies the
# sample worlds into the home), and removed again, leaving that user's worlds in place.
#
#   scripts/package-check.sh [BUILD_DIR]     (default: build)
#
# Installing and removing the package needs root (sudo is used otherwise). Exits 1 when any
# check fails.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
id=com.bryndale.wendreld20
desktop="$root/data/desktop"

passed=0
failed=0
log="$(mktemp)"
work="$(mktemp -d)"
chmod 755 "$work"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
installed_here=0

cleanup() {
    if [ "$installed_here" -eq 1 ] && dpkg-query -W -f='${Status}' wendrel-d20 2>/dev/null | grep -q "install ok installed"; then
        DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y wendrel-d20 >/dev/null 2>&1
    fi
    rm -rf "$work" "$log"
}
trap cleanup EXIT

# check NAME COMMAND...: runs the command, prints one line, and the output when it failed.
check() {
    local name="$1"; shift
    if "$@" >"$log" 2>&1; then
        echo "ok      $name"
        passed=$((passed + 1))
        return 0
    fi
    echo "FAILED  $name"
    sed 's/^/        /' "$log" | tail -n 40
    failed=$((failed + 1))
    return 1
}

# --- The files as built ------------------------------------------------------------------

man_page_renders() {
    local page="$1" warnings
    warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || { echo "$warnings"; return 1; }
    # The page as a reader sees it: every section there.
    local text
    text="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>&1)" || { echo "$text"; return 1; }
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES; do
        grep -q "^$section" <<<"$text" || { echo "no $section section"; return 1; }
    done
}

icon_sizes() {
    python3 - "$desktop/icons" "$id" <<'EOF'
import struct, sys, xml.etree.ElementTree as ET
folder, app = sys.argv[1], sys.argv[2]
bad = []
for size in (16, 22, 24, 32, 48, 64, 128, 256):
    path = f"{folder}/{size}/{app}.png"
    try:
        head = open(path, "rb").read(26)
    except OSError as e:
        bad.append(f"{path}: {e.strerror}")
        continue
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        bad.append(f"{path}: not a PNG image")
        continue
    width, height, depth, colour = struct.unpack(">IIBB", head[16:26])
    if (width, height) != (size, size):
        bad.append(f"{path}: {width}x{height}, should be {size}x{size}")
    if colour != 6:
        bad.append(f"{path}: no alpha channel")
for svg in (f"{folder}/{app}.svg", f"{folder}/{app}-small.svg"):
    root = ET.parse(svg).getroot()
    box = [float(v) for v in root.get("viewBox", "").split()]
    if len(box) != 4 or box[2] != box[3]:
        bad.append(f"{svg}: the drawing is not square")
print("\n".join(bad))
sys.exit(1 if bad else 0)
EOF
}

# The metadata's screenshots are the committed PNGs, at the sizes the metadata gives.
screenshots() {
    python3 - "$build/desktop/$id.metainfo.xml" "$desktop/screenshots" <<'EOF'
import struct, sys, xml.etree.ElementTree as ET
metainfo, folder = sys.argv[1], sys.argv[2]
bad = []
images = ET.parse(metainfo).getroot().findall("./screenshots/screenshot/image")
if not images:
    bad.append("the metadata has no screenshots")
for image in images:
    name = image.text.strip().rsplit("/", 1)[-1]
    try:
        head = open(f"{folder}/{name}", "rb").read(24)
    except OSError as e:
        bad.append(f"{name}: {e.strerror}")
        continue
    width, height = struct.unpack(">II", head[16:24])
    if (str(width), str(height)) != (image.get("width"), image.get("height")):
        bad.append(f"{name}: {width}x{height}, the metadata says {image.get('width')}x{image.get('height')}")
print("\n".join(bad))
sys.exit(1 if bad else 0)
EOF
}

check "desktop entry validates (desktop-file-validate)" desktop-file-validate "$desktop/$id.desktop"
check "AppStream metadata validates (appstreamcli validate --no-net)" \
    appstreamcli validate --no-net "$build/desktop/$id.metainfo.xml"
check "manual page renders without warnings (man -l)" man_page_renders "$build/desktop/wendrel-d20.1"
check "icon: SVG square, PNGs 16 to 256 pixels at their sizes" icon_sizes
check "metadata screenshots: the committed PNGs at the sizes given" screenshots

# --- The package ---------------------------------------------------------------------------

deb=""
make_package() {
    rm -f "$build"/wendrel-d20_*.deb
    (cd "$build" && cpack -G DEB) || return 1
    deb="$(ls "$build"/wendrel-d20_*.deb 2>/dev/null | head -n 1)"
    [ -n "$deb" ]
}

package_fields() {
    local depends contents
    depends="$(dpkg-deb -f "$deb" Depends)"
    echo "Depends: $depends"
    # Worked out from the binary: Qt, SQLite and the event-sound library; no multimedia stack.
    for lib in libqt6widgets6 libsqlite3-0 libcanberra0 zip; do
        grep -q "$lib" <<<"$depends" || { echo "missing dependency $lib"; return 1; }
    done
    grep -q "multimedia\|gstreamer" <<<"$depends" && { echo "depends on a multimedia stack"; return 1; }
    contents="$(dpkg-deb -c "$deb")"
    for f in ./usr/bin/wendrel-d20 "./usr/share/applications/$id.desktop" "./usr/share/metainfo/$id.metainfo.xml" \
             "./usr/share/icons/hicolor/scalable/apps/$id.svg" "./usr/share/icons/hicolor/48x48/apps/$id.png" \
             ./usr/share/man/man1/wendrel-d20.1.gz "./usr/share/$id/Worlds/VeDoriz/Database.wkdb" \
             "./usr/share/$id/Wendrel d20 Docs/tags.html" "./usr/share/$id/publish.ini"; do
        grep -qF " $f" <<<"$contents" || { echo "not in the package: $f"; return 1; }
    done
}

install_package() {
    installed_here=1
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "$deb"
}

# A normal user with an empty home and no display: nobody when this runs as root, else the
# caller.
home="$work/home"
runtime="$work/runtime"
mkdir -p "$home" "$runtime"
chmod 700 "$runtime"
user=(env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8)
if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$home" "$runtime"
    user+=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
as_user() {
    "${user[@]}" "$@"
}

installed_version() {
    local out
    out="$(as_user /usr/bin/wendrel-d20 --version)" || return 1
    echo "$out"
    grep -q "^Wendrel d20 " <<<"$out"
}

installed_check() {
    as_user /usr/bin/wendrel-d20 --check "/usr/share/$id/Worlds/VeDoriz" | tail -n 3
    local rc="${PIPESTATUS[0]}"
    [ "$rc" -eq 0 ] || { echo "exit code $rc"; return 1; }
    # The check wrote nothing into the home.
    [ -z "$(ls -A "$home")" ] || { echo "the home is no longer empty:"; ls -AR "$home"; return 1; }
}

installed_desktop_files() {
    desktop-file-validate "/usr/share/applications/$id.desktop" &&
        appstreamcli validate --no-net "/usr/share/metainfo/$id.metainfo.xml" &&
        [ -f "/usr/share/icons/hicolor/256x256/apps/$id.png" ]
}

worlds="$home/.local/share/$id/Worlds"
installed_first_start() {
    # Started directly in the background, so that $! is the program itself.
    "${user[@]}" /usr/bin/wendrel-d20 &
    local pid=$! waited=0
    # The sample worlds are copied at once; the world chooser then waits for the user.
    until [ -f "$worlds/VeDoriz/Database.wkdb" ] && [ -f "$worlds/Northreach/Database.wkdb" ] &&
          [ -f "$home/.config/$id/publish.ini" ]; do
        sleep 0.5
        waited=$((waited + 1))
        if [ "$waited" -gt 120 ] || ! kill -0 "$pid" 2>/dev/null; then
            kill -TERM "$pid" 2>/dev/null
            wait "$pid"
            echo "the sample worlds did not appear in $worlds"
            return 1
        fi
    done
    kill -TERM "$pid"
    wait "$pid" || { echo "the program ended with code $?"; return 1; }
    local mode
    mode="$(stat -c %a "$home/.config/$id/publish.ini")"
    [ "$mode" = 600 ] || { echo "publish.ini has mode $mode"; return 1; }
    as_user /usr/bin/wendrel-d20 --check "$worlds/VeDoriz" | tail -n 1
}

remove_package() {
    DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y wendrel-d20 || return 1
    installed_here=0
    [ ! -e /usr/bin/wendrel-d20 ] || { echo "/usr/bin/wendrel-d20 is still there"; return 1; }
    # The user's worlds stay.
    [ -f "$worlds/VeDoriz/Database.wkdb" ] || { echo "the user's worlds went with the package"; return 1; }
}

if check "package builds (cpack -G DEB)" make_package; then
    echo "        $(basename "$deb")"
    check "package: dependencies from dpkg-shlibdeps, desktop files included" package_fields
    if check "package installs (apt-get install ./$(basename "$deb"))" install_package; then
        check "installed: wendrel-d20 --version as a normal user" installed_version
        check "installed: wendrel-d20 --check on the sample world VeDoriz" installed_check
        check "installed: desktop entry, metadata and icon in place" installed_desktop_files
        check "installed: first start copies the sample worlds into an empty home" installed_first_start
        check "package removes, leaving the user's worlds" remove_package
    fi
fi

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
