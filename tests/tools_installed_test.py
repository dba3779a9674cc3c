#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every program that the tests, the tools and the build run comes from a
package that tools/install-deps.sh installs on a new Debian 12 machine: one
of its lists, a package those depend on (it installs without recommends), or
one of a minimal Debian's own. A tool installed here by hand, or pulled in only
as a recommendation, would pass every test on this machine and fail on a new
one.

The programs are found in the sources (what scripts start, find_program,
commands of CMake), and the ones nothing names, which the tests need all the
same, are in the table below. Each is looked up with dpkg -S.

Usage: tools_installed_test.py SOURCE_DIR"""
import os
import re
import subprocess
import sys

source = sys.argv[1]

# Programs no source names, and what runs them.
IMPLICIT = {
    "llvm-symbolizer-14": "clang's sanitizers, which name each frame of a report with it (the leak check reads them)",
    "ninja": "the presets' generator",
    "x86_64-w64-mingw32-windres": "the Windows resource script, through the toolchain file",
    "wineserver": "the Wine session, through wine",
    "dbus-launch": "what the test without a session bus checks the program never starts",
}
# Names the scan takes for programs that are none, or that are started
# only where they are installed, as the scripts say.
NOT_RUN = {
    "velmarin": "the program under test",
    "heaptrack": "bench/startup.py measures with it where it is installed",
}
# Where scripts look for programs; nothing of /usr/local or a user's own.
SYSTEM_PATH = ["/usr/sbin", "/usr/bin", "/sbin", "/bin", "/usr/lib/wine"]
SHELL_WORDS = set("""if then else elif fi for in do done while until case esac function return local export set
shift exit echo printf read cd test true false exec eval source . [ [[ ]] ]] { } ! time trap wait command type
declare readonly unset break continue shopt compgen let kill pwd umask getopts alias mapfile""".split())
# Words before the program a shell line runs.
PREFIXES = {"sudo": 0, "env": 0, "exec": 0, "!": 0, "setsid": 0, "nice": 0, "command": 0, "timeout": 1, "taskset": 1,
            "flock": 1}


def sources():
    listed = subprocess.run(["git", "-C", source, "ls-files", "-z"], capture_output=True, check=True).stdout
    for name in listed.decode().split("\0"):
        path = os.path.join(source, name)
        if not name or not os.path.isfile(path) or name == "tools/install-deps.sh":  # it only lists packages
            continue
        try:
            with open(path, encoding="utf-8") as f:
                yield name, f.read()
        except UnicodeDecodeError:
            pass


def shell_commands(text):
    """The first word of each command of a shell script, heredocs left out."""
    heredoc = None
    for line in text.splitlines():
        if heredoc:
            if line.strip() == heredoc:
                heredoc = None
            continue
        started = re.search(r"<<-?\s*'?\"?(\w+)", line)
        line = re.sub(r"(^|\s)#.*", "", line)
        for part in re.split(r"&&|\|\||[;|(`]|\$\(|\bthen\b|\bdo\b|\belse\b", line):
            words = part.split()
            while words and (re.match(r"^\w+=", words[0]) or words[0] in PREFIXES):
                skip = PREFIXES.get(words[0], 0)
                words = words[1 + skip:]
                while words and words[0].startswith("-"):
                    words = words[1:]
            if words and re.fullmatch(r"[A-Za-z][\w.+-]*", words[0]) and words[0] not in SHELL_WORDS:
                yield words[0]
        if started:
            heredoc = started.group(1)


def named_programs():
    """Each program a source runs, with the first source that runs it."""
    found = {}
    for name, text in sources():
        first = text.split("\n", 1)[0]
        words = []
        if name.endswith(".py") or re.match(r"#!.*python", first):
            words += re.findall(r"\(\s*\[\s*\"([A-Za-z][\w.+-]*)\"", text)
            words += re.findall(r"shutil\.which\(\s*\"([^\"]+)\"", text)
        elif name.endswith((".cmake", "CMakeLists.txt")):
            for names in re.findall(r"find_program\(\s*\w+\s+(?:NAMES\s+)?([^)]*)\)", text):
                words += re.split(r"\s+(?:PATHS|HINTS|REQUIRED|NO_DEFAULT_PATH)\b", names)[0].split()
            words += re.findall(r"\bCOMMAND\s+([A-Za-z][\w.+-]*)", text)
        elif name.endswith(".sh") or name == ".ci/run" or re.match(r"#!.*\b(ba)?sh\b", first):
            words += list(shell_commands(text))
        for word in words:
            found.setdefault(word, name)
    return found


def system_path(program):
    for folder in SYSTEM_PATH:
        path = os.path.join(folder, program)
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return path
    return None


def package_of(path):
    """The package that installed a file, by its path, its /usr-merged
    twin or what it links to."""
    candidates = [path, os.path.realpath(path)]
    for p in list(candidates):
        if p.startswith("/usr/"):
            candidates.append(p[4:])
        elif p.startswith(("/bin/", "/sbin/", "/lib/")):
            candidates.append("/usr" + p)
    for p in candidates:
        r = subprocess.run(["dpkg-query", "-S", p], capture_output=True, text=True)
        for line in r.stdout.splitlines() if r.returncode == 0 else []:
            if not line.startswith("diversion by "):  # dash's of /bin/sh, say: the owner follows
                return line.split(":")[0].split(",")[0].strip()
    return None


def installed_packages():
    """Every installed package: its Depends and Pre-Depends, as lists of
    alternatives, its priority, and what it provides."""
    out = subprocess.run(["dpkg-query", "-W", "-f",
                          "${Package}\t${db:Status-Abbrev}\t${Priority}\t${Essential}\t${Provides}\t"
                          "${Pre-Depends}, ${Depends}\n"],
                         capture_output=True, text=True, check=True).stdout
    packages, providers = {}, {}

    def names(field):
        return [re.split(r"[\s(:]", a.strip())[0] for a in field.split("|") if a.strip()]
    for line in out.splitlines():
        name, status, priority, essential, provides, depends = line.split("\t")
        if not status.startswith("ii"):
            continue
        clauses = [names(c) for c in depends.split(",") if c.strip()]
        packages[name] = (clauses, priority == "required" or essential == "yes")
        for p in provides.split(","):
            if p.strip():
                providers.setdefault(names(p)[0], []).append(name)
    return packages, providers


def what_a_new_machine_has(listed):
    """What install-deps.sh gives a minimal Debian 12: its lists and their
    dependencies (each clause by its first alternative, as apt chooses), on
    top of a minimal Debian's own packages and apt."""
    packages, providers = installed_packages()
    roots = list(listed) + ["apt"] + [n for n, (_, base) in packages.items() if base]
    have, todo = set(), roots
    while todo:
        name = todo.pop()
        for real in [name] if name in packages else providers.get(name, []):
            if real in have:
                continue
            have.add(real)
            todo += [clause[0] for clause in packages[real][0]]
    return have


def main():
    listed = subprocess.run([os.path.join(source, "tools", "install-deps.sh"), "--tests", "--windows", "--print"],
                            capture_output=True, text=True, check=True).stdout.split()
    have = what_a_new_machine_has(listed)
    programs = {p: f"named in {where}" for p, where in named_programs().items()}
    programs.update(IMPLICIT)
    failures = []
    for program, why in sorted(programs.items()):
        path = system_path(program)
        if program in NOT_RUN or not path:
            if not path and program in IMPLICIT:
                failures.append(f"{program} ({why}) is not installed")
            continue  # a word that is no program, or one the build makes
        package = package_of(path)
        if package is None:
            failures.append(f"{program} ({why}): {path} is in no Debian package")
        elif package not in have:
            failures.append(f"{program} ({why}) comes from {package}, which tools/install-deps.sh does not "
                            "install: add it to its lists")
    for f in failures:
        print("FAIL:", f)
    if failures:
        sys.exit(1)
    print(f"PASS: the {len(programs)} programs named come from the {len(listed)} packages listed, what they "
          "depend on, or a minimal Debian")


main()
