#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Signs copies of Velmarin.exe and the installer as the build signs them
# (tools/sign-windows.sh), with a certificate made here for the test: the
# program with a PEM certificate and a password-protected key, the installer
# with a PKCS#12 bundle, both passwords from the environment. osslsigncode
# then verifies both signatures against that certificate, and two signings
# of one file at one build time must give the same bytes. The built files
# themselves, made without a certificate, carry no signature.
#
# Usage: signing_test.sh Velmarin.exe INSTALLER.msi SOURCE_DATE_EPOCH
set -euo pipefail
exe=$1 msi=$2 epoch=$3
fail() { echo "FAIL: $*"; exit 1; }
sign=$(cd "$(dirname "$0")/../.." && pwd)/tools/sign-windows.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

for file in "$exe" "$msi"; do
    osslsigncode verify -in "$file" >/dev/null 2>&1 && fail "$(basename "$file") is signed though the build had no certificate"
done

export VELMARIN_SIGN_PASSWORD="test password $RANDOM"
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj "/CN=Velmarin test signing" \
    -passout env:VELMARIN_SIGN_PASSWORD -keyout key.pem -out cert.pem 2>/dev/null || fail "cannot make a certificate"
openssl pkcs12 -export -inkey key.pem -passin env:VELMARIN_SIGN_PASSWORD -in cert.pem -out bundle.p12 \
    -passout env:VELMARIN_SIGN_PASSWORD 2>/dev/null || fail "cannot make a PKCS#12 bundle"

cp "$exe" Velmarin.exe
cp "$exe" again.exe
cp "$msi" Velmarin.msi
SOURCE_DATE_EPOCH=$epoch "$sign" Velmarin.exe --certs cert.pem --key key.pem || fail "signing Velmarin.exe failed"
SOURCE_DATE_EPOCH=$epoch "$sign" again.exe --certs cert.pem --key key.pem || fail "signing Velmarin.exe again failed"
SOURCE_DATE_EPOCH=$epoch "$sign" Velmarin.msi --pkcs12 bundle.p12 || fail "signing the installer failed"
cmp -s Velmarin.exe again.exe || fail "two signings of one program at one build time differ"
# Without the password, each says what to set, and leaves the file as it was.
for credentials in "--certs cert.pem --key key.pem" "--pkcs12 bundle.p12"; do
    cp "$exe" unsigned.exe
    # shellcheck disable=SC2086 # the credentials are two words each
    said=$(VELMARIN_SIGN_PASSWORD= "$sign" unsigned.exe $credentials 2>&1) && fail "signing without the password succeeded"
    grep -q "set VELMARIN_SIGN_PASSWORD" <<<"$said" || fail "signing without the password says: $said"
    cmp -s unsigned.exe "$exe" || fail "a failed signing changed the file"
done
for file in Velmarin.exe Velmarin.msi; do
    report=$(osslsigncode verify -CAfile cert.pem -in "$file" 2>&1) || { echo "$report"; fail "$file does not verify"; }
    grep -Eq "Message digest algorithm *: SHA256" <<<"$report" || { echo "$report"; fail "$file is not signed with SHA-256"; }
done
echo "PASS: Velmarin.exe and the installer signed with SHA-256 and verified"
