#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Signs a Windows program or installer in place with osslsigncode
# (Authenticode, SHA-256), as the build does when it is given a certificate.
#
#   sign-windows.sh FILE --certs CERT.pem --key KEY.pem [--timestamp URL]
#   sign-windows.sh FILE --pkcs12 BUNDLE.p12 [--timestamp URL]
#
# The key's or bundle's password, if it has one, is read from the
# environment variable VELMARIN_SIGN_PASSWORD and handed to osslsigncode
# through a pipe, never on a command line. The signing time is
# SOURCE_DATE_EPOCH where it is set, so that a signature without a time
# stamp is the same for every build of one commit; a time stamp from a
# server makes each signature differ.
set -euo pipefail
file=$1
shift
certs= key= bundle= timestamp=()
while [ $# -gt 1 ]; do
    case $1 in
    --certs) certs=$2 ;;
    --key) key=$2 ;;
    --pkcs12) bundle=$2 ;;
    --timestamp) [ -z "$2" ] || timestamp=(-ts "$2") ;;
    *) break ;;
    esac
    shift 2
done
if [ $# -ne 0 ] || { [ -n "$bundle" ] && [ -n "$certs$key" ]; } || { [ -z "$bundle" ] && { [ -z "$certs" ] || [ -z "$key" ]; }; }; then
    echo "usage: sign-windows.sh FILE (--certs CERT --key KEY | --pkcs12 BUNDLE) [--timestamp URL]" >&2
    exit 2
fi
if [ -n "$bundle" ]; then
    credentials=(-pkcs12 "$bundle")
else
    credentials=(-certs "$certs" -key "$key")
fi
command -v osslsigncode >/dev/null || { echo "sign-windows.sh: install the Debian package osslsigncode" >&2; exit 1; }

# An encrypted key without its password: say what to set, where osslsigncode
# would say only that it could not read one.
if [ -z "${VELMARIN_SIGN_PASSWORD:-}" ]; then
    if [ -n "$key" ] && grep -q ENCRYPTED "$key"; then
        echo "sign-windows.sh: the key $key is encrypted: set VELMARIN_SIGN_PASSWORD to its password" >&2
        exit 1
    fi
    if [ -n "$bundle" ] && ! openssl pkcs12 -in "$bundle" -noout -passin pass: 2>/dev/null; then
        echo "sign-windows.sh: the bundle $bundle has a password: set VELMARIN_SIGN_PASSWORD to it" >&2
        exit 1
    fi
fi

time=()
[ -n "${SOURCE_DATE_EPOCH:-}" ] && time=(-time "$SOURCE_DATE_EPOCH")
password=()
[ -n "${VELMARIN_SIGN_PASSWORD:-}" ] && password=(-readpass /dev/stdin)
signed=$file.signing
rm -f "$signed"
printf '%s' "${VELMARIN_SIGN_PASSWORD:-}" |
    osslsigncode sign -h sha256 -n Velmarin "${credentials[@]}" "${password[@]}" "${time[@]}" "${timestamp[@]}" \
        -in "$file" -out "$signed" >/dev/null || { rm -f "$signed"; echo "sign-windows.sh: cannot sign $file" >&2; exit 1; }
mv "$signed" "$file"
