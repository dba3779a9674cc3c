#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's two commands as a newcomer meets them: in a minimal Debian 12
# root made here (debootstrap --variant=minbase, from this machine's own apt
# mirrors), with the repository's committed HEAD to clone, as a new user who
# has sudo, on two cores and with nothing cached. Prints each step's time and
# what it installed, and writes what the test command cost into README.md.
# Not part of CI: it takes about half an hour and some 15 GB. Run it before a
# release, and whenever install-deps.sh or the README's commands change.
#
#   sudo tools/fresh-root.sh [--keep] [FOLDER]
#
# FOLDER (default: a new folder under /var/tmp) holds the root, removed at
# the end unless --keep is given. Needs root (debootstrap, chroot, mounts).
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD

keep=false
[ "${1:-}" = --keep ] && { keep=true; shift; }
[ "$(id -u)" -eq 0 ] || { echo "fresh-root.sh needs root (debootstrap, chroot, mounts): run it with sudo" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "debootstrap is missing: tools/install-deps.sh --tests installs it" >&2; exit 1; }
root=${1:-$(mktemp -d /var/tmp/velmarin-fresh-root.XXXXXX)}
mkdir -p "$root"
[ -z "$(ls -A "$root")" ] || { echo "$root is not empty: give a new or empty folder" >&2; exit 1; }
user=newcomer
home=/home/$user
summary=()
took=0

step() {  # step NAME COMMAND...: runs it, says how long it took (also in $took, in seconds)
    local name=$1 started=$SECONDS
    shift
    echo "[fresh-root] $name ..."
    "$@"
    took=$((SECONDS - started))
    summary+=("$(printf '%-58s %4d min %02d s' "$name" $((took / 60)) $((took % 60)))")
}

# The Debian mirrors this machine uses, for the root's own apt.
mapfile -t mirrors < <(apt-cache policy |
    sed -n 's|^ *[0-9]\+ \([a-z]\+://[^ ]*\) \([^/ ]*\)/\([^ ]*\) [^ ]* Packages$|\1 \2 \3|p' | sort -u)
main_mirror=$(printf '%s\n' "${mirrors[@]}" | awk '$2 == "bookworm" { print $1; exit }')
[ -n "$main_mirror" ] || { echo "apt knows no Debian 12 (bookworm) mirror here" >&2; exit 1; }

# The README's two commands, as it gives them: the one that builds and opens
# the program, and the one that runs every test.
readarray -t blocks < <(awk '/^```sh$/ { on = 1; text = ""; next }
    /^```$/ && on { on = 0; gsub(/\n/, "\\n", text); print text; next }
    on { text = text (text == "" ? "" : "\n") $0 }' README.md)
first='' tests=''
for block in "${blocks[@]}"; do
    block=${block//\\n/$'\n'}
    [[ -z $first && $block == *"git clone"* && $block == *build/release/app/velmarin* ]] && first=$block
    [[ -z $tests && $block == *tools/test-all.sh* ]] && tests=$block
done
[ -n "$first" ] && [ -n "$tests" ] || { echo "the README's two commands are not where this script reads them" >&2; exit 1; }
clone_url=$(grep -o 'git clone [^ ]*' <<<"$first" | head -1 | cut -d' ' -f3)

mounts=()
display_dir=$(mktemp -d)
watcher=
cleanup() {
    set +e
    [ -n "$watcher" ] && kill "$watcher" 2>/dev/null
    # Whatever still runs in the root, then its mounts, then the root.
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && kill -9 "${p#/proc/}" 2>/dev/null
    done
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}"; done
    python3 tools/xsession.py stop "$display_dir"
    rm -rf "$display_dir"
    if $keep; then echo "[fresh-root] the root is kept in $root"; else rm -rf --one-file-system "$root"; fi
}
trap cleanup EXIT

make_root() {
    debootstrap --variant=minbase bookworm "$root" "$main_mirror" >"$root.debootstrap.log" 2>&1 ||
        { tail -20 "$root.debootstrap.log" >&2; exit 1; }
    rm -f "$root.debootstrap.log"
    printf 'deb %s %s %s\n' $(printf '%s\n' "${mirrors[@]}") >"$root/etc/apt/sources.list"
    for m in proc sys dev dev/pts; do
        mount --bind "/$m" "$root/$m" && mounts+=("$root/$m")
    done
    for m in dev/shm run tmp; do
        mount -t tmpfs -o mode=1777 tmpfs "$root/$m" && mounts+=("$root/$m")
    done
    cp /etc/resolv.conf /etc/hosts "$root/etc/"
    # What a new desktop user has: an account with sudo. Nothing else.
    chroot "$root" apt-get -q update >/dev/null
    chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get -q install -y --no-install-recommends sudo >/dev/null
    chroot "$root" useradd --create-home --shell /bin/bash "$user"
    echo "$user ALL=(ALL) NOPASSWD:ALL" >"$root/etc/sudoers.d/$user"
    # The repository as this checkout has committed it, at the README's
    # address, which git in the root is told to find here.
    git clone --quiet --bare --no-local "$source" "$root/srv/velmarin.git"
    printf '[url "file:///srv/velmarin.git"]\n\tinsteadOf = %s\n' "$clone_url" >"$root$home/.gitconfig"
    chroot "$root" chown -R "$user:" "$home" /srv/velmarin.git
}

packages() { chroot "$root" dpkg-query -W -f '${Installed-Size}\n' | awk '{ n++; k += $1 } END { print n, k }'; }
disk() { du -sxk "$root" | cut -f1; }

as_newcomer() {  # as_newcomer FOLDER COMMAND: as the user, in a login shell, on two cores
    taskset -c 0,1 chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb LANG=C.UTF-8 CI=true \
        DISPLAY="$display" runuser -l -w CI,DISPLAY,LANG "$user" -c "set -e; cd $1; $2"
}

# Opens the program as the first command does, and closes it once its
# window is there: the command then ends as a user's would.
close_when_shown() {
    /usr/bin/python3 - "$display" <<'EOF'
import sys
import time

from Xlib import X, display

d = display.Display(sys.argv[1])
deadline = time.monotonic() + 3600
while time.monotonic() < deadline:
    for w in d.screen().root.query_tree().children:
        if w.get_wm_name() == "Velmarin" and w.get_attributes().map_state == X.IsViewable:
            time.sleep(1)
            protocols, delete = d.intern_atom("WM_PROTOCOLS"), d.intern_atom("WM_DELETE_WINDOW")
            w.send_event(display.event.ClientMessage(window=w, client_type=protocols, data=(32, [delete, 0, 0, 0, 0])))
            d.flush()
            sys.exit(0)
    time.sleep(1)
sys.exit("no Velmarin window within the hour")
EOF
}

first_command() {
    close_when_shown &
    watcher=$!
    as_newcomer "$home" "$first"
    wait "$watcher"
    watcher=
}

python3 tools/xsession.py server "$display_dir"
display=$(cat "$display_dir/display")

step "making a minimal Debian 12 root" make_root
read -r base_packages base_kib < <(packages)
base_disk=$(disk)
step "the README's first command (git, build, open the program)" first_command
read -r built_packages built_kib < <(packages)
step "the README's test command, from the clone" as_newcomer "$home/velmarin" "$tests"
read -r all_packages all_kib < <(packages)
all_disk=$(disk)

test_packages=$((all_packages - built_packages))
test_gb=$(((all_kib - built_kib + 52429) / 104858))  # in tenths
test_minutes=$(((took + 30) / 60))
echo
echo "[fresh-root] what each step took, on two cores:"
printf '  %s\n' "${summary[@]}"
echo "[fresh-root] the minimal root: $base_packages packages; the first command added $((built_packages - base_packages))" \
    "($(((built_kib - base_kib) / 1024)) MB), the test command $test_packages more ($(((all_kib - built_kib) / 1024)) MB);" \
    "in all $(((all_disk - base_disk) / 1024)) MB more on disk"

# What the test command costs, where the README says it.
block="<!-- Written by tools/fresh-root.sh; run it again rather than edit this. -->
On a new Debian 12 the test command installs $test_packages packages ($((test_gb / 10)).$((test_gb % 10)) GB) and runs for about
$test_minutes minutes on two cores (tools/fresh-root.sh, $(date -u +%Y-%m-%d), commit $(git rev-parse --short HEAD)).
<!-- End of what tools/fresh-root.sh wrote. -->"
python3 - "$block" <<'EOF'
import re
import sys

with open("README.md") as f:
    text = f.read()
pattern = r"<!-- Written by tools/fresh-root\.sh.*?<!-- End of what tools/fresh-root\.sh wrote\. -->"
if not re.search(pattern, text, re.S):
    sys.exit("README.md has no place for what the test command costs")
with open("README.md", "w") as f:
    f.write(re.sub(pattern, lambda _: sys.argv[1], text, flags=re.S))
EOF
echo "[fresh-root] README.md now says what the test command costs"
