# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests that build the project again: copy_source SOURCE
# FOLDER copies what is committed or would be (a clone without its history),
# or, where there is no git, the whole folder but its builds.
copy_source() {
    mkdir -p "$2"
    if git -C "$1" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        # Files deleted but not yet committed are listed too: only those there are copied.
        (cd "$1" && git ls-files -z --cached --others --exclude-standard |
            while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
            xargs -0 cp --parents -P -t "$2" --)
    else
        (cd "$1" && tar --exclude=./build --exclude='./obj-*' -cf - .) | tar -xf - -C "$2"
    fi
}
