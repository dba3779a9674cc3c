#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the release files with the README's own commands in fresh copies of
# the source, in folders of different depths, at different times, in
# different time zones and locales, with different job counts, once under
# umask 0002, and compares them byte for byte.
#
#   reproducible_build.sh linux SOURCE WORK
#       two builds of the release preset, each packaged with cpack -G DEB
#   reproducible_build.sh windows SOURCE WORK Velmarin.exe INSTALLER.msi
#       one build of the windows preset, compared with the files given
set -euo pipefail
platform=$1 source=$2 work=$3
shift 3
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

. "$(dirname "$0")/copy_source.sh"

# The README's build, in its own environment: no SOURCE_DATE_EPOCH of the
# caller's, and the time zone, locale, umask and job count given.
build() {  # folder umask TZ LC_ALL jobs command...
    local folder=$1 umask=$2 tz=$3 locale=$4 jobs=$5
    shift 5
    (cd "$folder" && umask "$umask" &&
        env -u SOURCE_DATE_EPOCH TZ="$tz" LC_ALL="$locale" CMAKE_BUILD_PARALLEL_LEVEL="$jobs" bash -c "$*") \
        >"$folder.log" 2>&1 || { tail -40 "$folder.log"; fail "the build in $folder failed (log above)"; }
}

compare() {  # first second what
    cmp -s "$1" "$2" && return 0
    echo "$3 differ: $1 $2 ($(cmp -l "$1" "$2" | wc -l) bytes)"
    return 1
}

case $platform in
linux)
    first=$work/a/velmarin second=$work/b/one/two/three/velmarin
    commands="cmake --preset release && cmake --build --preset release && cd build/release && cpack -G DEB"
    copy_source "$source" "$first"
    build "$first" 0022 UTC C "$(nproc)" "$commands"
    # A second later at the least, so that any clock that leaks in shows.
    sleep 1
    copy_source "$source" "$second"
    build "$second" 0002 Pacific/Kiritimati C.UTF-8 1 "$commands"
    mapfile -t debs < <(ls "$first"/build/release/*.deb "$second"/build/release/*.deb)
    [ ${#debs[@]} -eq 2 ] || fail "expected one .deb from each build, found: ${debs[*]}"
    compare "${debs[0]}" "${debs[1]}" "the packages" || fail "two builds of one commit gave different packages"
    echo "PASS: two builds gave the same $(basename "${debs[0]}")"
    ;;
windows)
    built_exe=$1 built_msi=$2
    second=$work/b/one/two/three/velmarin
    copy_source "$source" "$second"
    build "$second" 0002 Pacific/Kiritimati C.UTF-8 1 \
        "cmake --preset windows -DBUILD_TESTING=OFF && cmake --build --preset windows"
    status=0
    compare "$built_exe" "$second/build/windows/Velmarin.exe" "the programs" || status=1
    compare "$built_msi" "$second/build/windows/$(basename "$built_msi")" "the installers" || status=1
    [ $status -eq 0 ] || fail "a second build of one commit gave different Windows files"
    echo "PASS: a second build gave the same Velmarin.exe and $(basename "$built_msi")"
    ;;
*)
    echo "usage: $0 linux SOURCE WORK | windows SOURCE WORK EXE MSI" >&2
    exit 2
    ;;
esac
