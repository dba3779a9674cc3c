#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the static Qt that the Windows program links, from Debian's own
# qt6-base source package at the host Qt's version, so that the host's moc,
# uic and rcc serve the cross build. The result is kept in a cache outside
# the clone, keyed by the version and the configuration, and reused.
#
#   tools/windows-qt.sh            build if needed; the last line is the prefix
#   tools/windows-qt.sh --prefix   print the prefix only (built or not)
#
# Environment: VELMARIN_CACHE (default ${XDG_CACHE_HOME:-~/.cache}/velmarin),
# VELMARIN_QT_JOBS (default: every core).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$here/cmake/x86_64-w64-mingw32.cmake
say() { echo "[windows-qt] $*" >&2; }
die() { echo "[windows-qt] error: $*" >&2; exit 1; }

# Only what Velmarin uses: Widgets (with Gui and Core), Test for its tests,
# the windows and offscreen platforms, and the PNG, GIF and ICO readers.
options=(
    -DCMAKE_BUILD_TYPE=Release
    # Built for size: -Os (a third off the program, with the same start-up),
    # and every function and datum in a section of its own, so that the
    # program's link keeps only what it reaches.
    -DFEATURE_optimize_size=ON
    "-DCMAKE_C_FLAGS=-ffunction-sections -fdata-sections"
    "-DCMAKE_CXX_FLAGS=-ffunction-sections -fdata-sections"
    -DBUILD_SHARED_LIBS=OFF
    -DFEATURE_static_runtime=ON
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_BENCHMARKS=OFF
    # The windows platform plugin does not compile without OpenGL.
    -DINPUT_opengl=desktop
    # Debian's source leaves out wintab.h.
    -DFEATURE_tabletevent=OFF
    # Modules and libraries Velmarin does not use.
    -DFEATURE_dbus=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_network=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_icu=OFF
    -DFEATURE_opengl_widgets=OFF
    -DFEATURE_vulkan=OFF
    -DFEATURE_jpeg=OFF
    -DFEATURE_imageformat_ppm=OFF
    -DFEATURE_imageformat_xbm=OFF
    -DFEATURE_sessionmanager=OFF
    -DFEATURE_process=OFF
    -DFEATURE_sharedmemory=OFF
    -DFEATURE_systemsemaphore=OFF
    -DFEATURE_pdf=OFF
    -DFEATURE_movie=OFF
    -DFEATURE_textodfwriter=OFF
    -DFEATURE_textmarkdownreader=OFF
    -DFEATURE_textmarkdownwriter=OFF
    -DFEATURE_mimetype_database=OFF
    -DFEATURE_style_stylesheet=OFF
    # Widgets and dialogs Velmarin does not show.
    -DFEATURE_calendarwidget=OFF
    -DFEATURE_colordialog=OFF
    -DFEATURE_datetimeedit=OFF
    -DFEATURE_dial=OFF
    -DFEATURE_dockwidget=OFF
    -DFEATURE_fontdialog=OFF
    -DFEATURE_fscompleter=OFF
    -DFEATURE_keysequenceedit=OFF
    -DFEATURE_lcdnumber=OFF
    -DFEATURE_mdiarea=OFF
    -DFEATURE_splashscreen=OFF
    -DFEATURE_syntaxhighlighter=OFF
    -DFEATURE_wizard=OFF
    -DFEATURE_graphicseffect=OFF
    -DFEATURE_graphicsview=OFF
    -DFEATURE_columnview=OFF
    -DFEATURE_tablewidget=OFF
    -DFEATURE_treewidget=OFF
    -DFEATURE_undoview=OFF
    -DFEATURE_textbrowser=OFF
    # Bundled third-party code: the MinGW target has no system copies.
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_system_doubleconversion=OFF
)

need() {  # command, Debian package
    command -v "$1" >/dev/null 2>&1 ||
        die "$1 is missing: install the Debian package $2 (tools/install-deps.sh --windows)"
}
need x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
need x86_64-w64-mingw32-windres binutils-mingw-w64-x86-64
need cmake cmake
need ninja ninja-build
need dpkg-source dpkg-dev
need apt-get apt
for tool in moc rcc uic; do
    [ -x /usr/lib/qt6/libexec/$tool ] ||
        die "the host's $tool is missing: install the Debian package qt6-base-dev-tools (tools/install-deps.sh)"
done

debian_version=$(dpkg-query -W -f='${source:Version}' libqt6core6 2>/dev/null) ||
    die "the host's Qt is missing: install the Debian package qt6-base-dev (tools/install-deps.sh)"
upstream=${debian_version%%+*}
upstream=${upstream%%-*}
compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
# The cache key: what makes one build of Qt differ from another.
key=$(printf '%s\n' "$debian_version" "$compiler" "${options[@]}" | sha256sum | cut -c1-12)

cache=${VELMARIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmarin}
prefix=$cache/qt-$upstream-mingw-static-$key
if [ "${1:-}" = --prefix ]; then
    echo "$prefix"
    exit 0
fi

if [ -e "$prefix/.complete" ]; then
    say "reusing $prefix"
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache"
exec 9>"$prefix.lock"
flock 9  # one build at a time, whoever else asks for the same Qt
if [ -e "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

work=$prefix.work
mkdir -p "$work"
say "building Qt $debian_version for Windows into $prefix"
say "this is the longest step of all; it is done once and then reused"

# Step 1: the source, through a private apt configuration, so that the
# machine's own is left as it is. The mirrors are the ones the machine uses.
source_dir=$work/qtbase
if [ ! -e "$source_dir/.unpacked" ]; then
    say "step 1/4: fetching the qt6-base $debian_version source"
    apt_dir=$work/apt
    rm -rf "$apt_dir" "$source_dir"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/etc/preferences.d" "$work/download"
    apt-cache policy | sed -n 's|^ *[0-9]\+ \([a-z]\+://[^ ]*\) \([^/ ]*\)/\([^ ]*\) [^ ]* Packages$|deb-src \1 \2 \3|p' |
        sort -u >"$apt_dir/etc/sources.list"
    [ -s "$apt_dir/etc/sources.list" ] || die "apt knows no Debian mirror to fetch the qt6-base source from"
    apt_options=(
        -o Dir::Etc::SourceList="$apt_dir/etc/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o Dir::Etc::PreferencesParts="$apt_dir/etc/preferences.d"
        -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
        -o Debug::NoLocking=true -o APT::Sandbox::User="$(id -un)"
    )
    apt-get "${apt_options[@]}" -q update >&2 || die "apt-get update failed for the source indices in $apt_dir/etc/sources.list"
    # apt checks the files against the signed indices before it keeps them.
    (cd "$work/download" && apt-get "${apt_options[@]}" -q source --download-only "qt6-base=$debian_version" >&2) ||
        die "cannot fetch the source of qt6-base $debian_version; is a Debian mirror with deb-src reachable?"
    dsc=$(ls "$work"/download/qt6-base_*.dsc)
    dpkg-source --no-check -x "$dsc" "$source_dir" >&2 || die "cannot unpack $dsc"
    touch "$source_dir/.unpacked"
fi

# Step 2: configure for the target, with the host's tools.
build_dir=$work/build
say "step 2/4: configuring"
cmake -S "$source_dir" -B "$build_dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
    "${options[@]}" >"$work/configure.log" 2>&1 || {
    tail -40 "$work/configure.log" >&2
    die "configuring Qt failed; the whole log is $work/configure.log"
}

# Step 3: compile, with a line of progress every tenth of the way.
say "step 3/4: compiling (the whole log goes to $work/build.log)"
jobs=${VELMARIN_QT_JOBS:-$(nproc)}
set +e
NINJA_STATUS='[%f/%t] ' cmake --build "$build_dir" --parallel "$jobs" 2>&1 | tee "$work/build.log" |
    awk -F'[][/]' '/^\[[0-9]+\/[0-9]+\]/ { p = int(10 * $2 / $3); if (p > shown) { shown = p; printf "[windows-qt]   %d%% (%d of %d)\n", 10 * p, $2, $3 > "/dev/stderr"; fflush() } }'
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
    grep -B2 -A20 -m3 'FAILED\|error:' "$work/build.log" >&2 || tail -40 "$work/build.log" >&2
    die "compiling Qt failed; the whole log is $work/build.log"
fi

# Step 4: install, and only then mark the cache complete.
say "step 4/4: installing"
rm -rf "$prefix"
cmake --install "$build_dir" >"$work/install.log" 2>&1 || die "installing Qt failed; see $work/install.log"
touch "$prefix/.complete"
rm -rf "$work"
say "done"
echo "$prefix"
