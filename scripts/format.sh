#!/usr/bin/env bash
# Formats the C++ sources (src/, tests/, bench/, fuzz/) with the .clang-format at the root.
#   scripts/format.sh            rewrites the files that are not formatted
#   scripts/format.sh --check    lists them and exits 1 when there are any; changes nothing
#   scripts/format.sh FILE...    formats (or with --check, checks) only these files
# clang-format 19 is installed when missing: the format depends on the version.
set -euo pipefail
WENDREL_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$WENDREL_ROOT/scripts/deps.sh"

check=0
files=()
for a in "$@"; do
    case "$a" in
    --check) check=1 ;;
    -h | --help)
        sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    -*)
        echo "format.sh: unknown option $a" >&2
        exit 2
        ;;
    *) files+=("$(realpath "$a")") ;;
    esac
done

formatter="$(command -v clang-format-19 || true)"
if [ -z "$formatter" ]; then
    wendrel_install_packages $WENDREL_FORMAT_PACKAGES
    formatter="$(command -v clang-format-19)"
fi

cd "$WENDREL_ROOT"
# A style the formatter cannot read would make every file look unformatted.
"$formatter" --style=file --dump-config >/dev/null
if [ ${#files[@]} -eq 0 ]; then
    # The files of the checkout (never a build folder's), or every source file outside one.
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
            'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
    else
        mapfile -t files < <(find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
    fi
fi
[ ${#files[@]} -gt 0 ] || exit 0

if [ "$check" -eq 1 ]; then
    unformatted=0
    for f in "${files[@]}"; do
        if ! "$formatter" --style=file --dry-run -Werror "$f" >/dev/null 2>&1; then
            echo "not formatted: ${f#"$WENDREL_ROOT"/}"
            unformatted=$((unformatted + 1))
        fi
    done
    if [ "$unformatted" -gt 0 ]; then
        echo "$unformatted of ${#files[@]} files are not formatted; scripts/format.sh formats them."
        exit 1
    fi
    echo "every file is formatted (${#files[@]} checked)."
    exit 0
fi

printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$formatter" --style=file -i
