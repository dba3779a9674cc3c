#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the source as Debian does
# (dpkg-buildpackage -us -uc -b, tests run), checks it with lintian as a
# distribution does, checks that it holds Debian's own changelog and
# copyright file and no second changelog, and runs the package's own tests
# (the autopkgtests in debian/tests) against it.
#
# Usage: debian_source_package.sh SOURCE WORK VERSION
set -euo pipefail
source=$1 work=$2 version=$3
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/copy_source.sh"

rm -rf "$work"
trap 'rm -rf "$work"' EXIT
tree=$work/velmarin-$version
copy_source "$source" "$tree"
(cd "$tree" && env -u SOURCE_DATE_EPOCH -u DEB_BUILD_OPTIONS -u DEB_BUILD_PROFILES \
    dpkg-buildpackage -us -uc -b) >"$work/build.log" 2>&1 ||
    { tail -60 "$work/build.log"; fail "dpkg-buildpackage failed (the end of its log is above)"; }
grep -q "tests passed" "$work/build.log" || fail "the package build ran no tests"

deb=$(ls "$work"/velmarin_"$version"_*.deb)
changes=$(ls "$work"/velmarin_"$version"_*.changes)
listing=$(dpkg-deb -c "$deb")
for file in ./usr/bin/velmarin ./usr/share/doc/velmarin/copyright ./usr/share/doc/velmarin/changelog.gz; do
    grep -q " $file\$" <<<"$listing" || fail "the package lacks $file"
done
changelogs=$(grep -c '/usr/share/doc/velmarin/changelog' <<<"$listing")
[ "$changelogs" -eq 1 ] || fail "the package holds $changelogs changelogs:"$'\n'"$(grep changelog <<<"$listing")"
cmp -s <(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/velmarin/changelog.gz | gzip -dc) \
    "$source/debian/changelog" || fail "the installed changelog is not debian/changelog"

# The package's own tests (debian/tests), run against the package built:
# its files unpacked into a root of their own, its program first on PATH.
root=$work/root
dpkg-deb -x "$deb" "$root"
for t in $(sed -n 's/^Tests: //p' "$source/debian/tests/control"); do
    (cd "$tree" && PATH="$root/usr/bin:$PATH" "debian/tests/$t") || fail "the package's test $t failed"
done

# No error, no warning; informational and pedantic tags are shown, not fatal.
report=$(lintian -EvIL +pedantic "$changes" 2>&1) || true
if grep -E '^[EW]: ' <<<"$report"; then
    fail "lintian reports errors or warnings (above)"
fi
grep -E '^[IPX]: ' <<<"$report" || true
echo "PASS: dpkg-buildpackage built $(basename "$deb"), its tests and the package's own passed, and lintian" \
    "reports no error or warning"
