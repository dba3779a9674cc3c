# SPDX-License-Identifier: GPL-3.0-or-later
"""A private desktop session for the project's scripts that run real windows
(the test of the program in an X session, the start-up benchmark): an X
server, a session bus and, if asked for, a window manager, in a throwaway
home. Everything started in it carries a mark in its environment, and closing
the session reports any marked process that outlived it.

Sessions run side by side (ctest -j) and never share a display: each X
server is chosen by -displayfd and its number held by a lock file for its
whole life, and each compositor has a runtime folder and a Wayland socket of
its own. Run as a script, it starts and stops an X server for shell scripts
(the Wine session): `xsession.py server DIR [SCREEN]`, `xsession.py stop DIR`."""
import contextlib
import fcntl
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid


def _read_line(fd):
    with os.fdopen(fd) as f:
        return f.readline().strip()


# Held while one of our X servers or compositors picks its display number,
# until that number is locked. Xvfb -displayfd takes the first number whose
# sockets are free but writes no /tmp/.X<n>-lock, while Mutter's and KWin's
# XWayland go by those lock files (and may unlink a socket they think stale):
# without this, a compositor could take the number of a running Xvfb.
CHOOSING_LOCK = "/tmp/.velmarin-choosing-display.lock"


@contextlib.contextmanager
def choosing_display():
    fd = os.open(CHOOSING_LOCK, os.O_RDONLY | os.O_CREAT, 0o444)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX)
        yield
    finally:
        os.close(fd)


def _lock_path(number):
    return f"/tmp/.X{number}-lock"


def _lock_holder(number):
    """The pid an X lock file names, if that process is alive."""
    try:
        with open(_lock_path(number)) as f:
            pid = int(f.read().strip())
        os.kill(pid, 0)
        return pid
    except (OSError, ValueError):
        return None


def _take_lock(number, pid):
    """Writes the X lock file for `number` naming `pid`, as X servers write
    them (read-only, the pid in 10 columns); replaces a stale one. False
    when a live process holds it."""
    for _ in range(2):
        try:
            fd = os.open(_lock_path(number), os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
        except FileExistsError:
            if _lock_holder(number) is not None:
                return False
            with contextlib.suppress(FileNotFoundError):
                os.unlink(_lock_path(number))
            continue
        with os.fdopen(fd, "w") as f:
            f.write(f"{pid:10d}\n")
        return True
    return False


def release_display(number, pid):
    """Removes the lock file of `number` if it still names `pid`."""
    try:
        with open(_lock_path(number)) as f:
            if int(f.read().strip()) != pid:
                return
        os.unlink(_lock_path(number))
    except (OSError, ValueError):
        pass


def start_server(env=None, screen="1280x800", number=None, detached=False, options=()):
    """Starts Xvfb on a free display, or on display `number` where one is
    named, with further `options` of Xvfb's; returns the process and the
    display name. A display chosen here is locked for as long as the server
    runs (stop_server ends it and frees it)."""
    # No reset when the last client leaves: a server resetting refuses, for a
    # moment and without a word, whoever connects next.
    arguments = ["-screen", "0", screen + "x24", "-nolisten", "tcp", "-noreset", *options]
    how = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, env=env,
               start_new_session=detached)
    if number is not None:  # Xvfb locks a display it is given itself
        server = subprocess.Popen(["Xvfb", f":{number}"] + arguments, **how)
        deadline = time.monotonic() + 20
        while not os.path.exists(f"/tmp/.X11-unix/X{number}"):
            if server.poll() is not None or time.monotonic() > deadline:
                server.kill()
                raise RuntimeError(f"Xvfb did not start on display :{number} (is it taken?)")
            time.sleep(0.05)
        return server, f":{number}"
    with choosing_display():
        for _ in range(10):
            read_end, write_end = os.pipe()
            server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end)] + arguments, pass_fds=[write_end], **how)
            os.close(write_end)
            chosen = _read_line(read_end)
            if not chosen:
                server.wait()
                raise RuntimeError("Xvfb did not start")
            if _take_lock(chosen, server.pid):
                return server, ":" + chosen
            # A server that locks before it listens holds this number: let it.
            server.terminate()
            server.wait()
    raise RuntimeError("Xvfb found no display that it could keep")


def stop_server(server, display_name):
    """Ends a server start_server started, and frees its display."""
    if server.poll() is None:
        server.terminate()
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()
    release_display(display_name.lstrip(":"), server.pid)


# The X11 window managers a session can run, as Debian 12's desktops run them
# (compositing off: Xvfb has no GL), each with the package that has it.
WINDOW_MANAGERS = {
    "openbox": (["openbox", "--sm-disable"], {}, "openbox"),
    "kwin": (["kwin_x11", "--replace"], {"KWIN_COMPOSE": "N"}, "kwin-x11"),
    "mutter": (["mutter", "--x11", "--replace", "--sm-disable"], {}, "mutter"),
    "xfwm4": (["xfwm4", "--replace", "--compositor=off", "--sm-client-disable"], {}, "xfwm4"),
}
# Each compositor's socket, in the session's own runtime folder.
WAYLAND_SOCKET = "velmarin-wayland"
# Wayland sessions, headless, with XWayland, whose X server the session's
# X clients talk to: GNOME's and KDE's compositors. Each gives the command
# for a screen size and a program to start once the displays are up.
WAYLAND_COMPOSITORS = {
    "mutter-wayland": (lambda binary, size, program: [binary, "--wayland", "--headless", "--sm-disable",
                                                      "--wayland-display", WAYLAND_SOCKET,
                                                      "--virtual-monitor", size, "--", program],
                       {"XDG_CURRENT_DESKTOP": "GNOME"}, "mutter", "mutter"),
    "kwin-wayland": (lambda binary, size, program: [binary, "--virtual", "--xwayland", "--socket", WAYLAND_SOCKET,
                                                    "--width", size.split("x")[0], "--height", size.split("x")[1],
                                                    program],
                     {"XDG_CURRENT_DESKTOP": "KDE", "KDE_FULL_SESSION": "true"}, "kwin-wayland", "kwin_wayland"),
}


def required_program(window_manager):
    """What a session under this window manager or compositor needs
    installed: its program, and the Debian package that has it."""
    if window_manager in WINDOW_MANAGERS:
        command, _, package = WINDOW_MANAGERS[window_manager]
        return command[0], package
    _, _, package, binary = WAYLAND_COMPOSITORS[window_manager]
    return binary, package


def marked_processes(mark):
    """The processes whose environment carries the mark, as (pid, command line)."""
    found = []
    needle = mark.encode()
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or int(pid) == os.getpid():
            continue
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                if needle not in f.read().split(b"\0"):
                    continue
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                found.append((int(pid), f.read().replace(b"\0", b" ").decode(errors="replace").strip()))
        except OSError:  # gone, or not ours to read
            pass
    return found


class Session:
    def __init__(self, window_manager=None, screen="1280x800", display_number=None, scale=1, x11_scales_itself=False):
        """window_manager: a name from WINDOW_MANAGERS or WAYLAND_COMPOSITORS, or None for none.
        display_number: the X display to run on (an X11 session only), else the first free one.
        scale, x11_scales_itself (KDE's Wayland session only): the screen's scale, and whether X11
        programs draw at it themselves (KDE's "Apply scaling themselves") rather than being enlarged
        by the compositor, its default."""
        if (scale != 1 or x11_scales_itself) and window_manager != "kwin-wayland":
            raise ValueError("only KDE's Wayland session is given a scale here")
        self.scale, self.x11_scales_itself = scale, x11_scales_itself
        self.home = tempfile.mkdtemp(prefix="velmarin-session-")
        self.mark = "VELMARIN_SESSION=" + uuid.uuid4().hex
        run = os.path.join(self.home, "run")
        os.mkdir(run, 0o700)
        env = {k: v for k, v in os.environ.items()
               if k not in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE",
                            "SESSION_MANAGER", "XAUTHORITY", "QT_QPA_PLATFORM")}
        env.update(HOME=self.home, XDG_RUNTIME_DIR=run, XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_CACHE_HOME=os.path.join(self.home, "cache"), XDG_DATA_HOME=os.path.join(self.home, "data"))
        name, value = self.mark.split("=", 1)
        env[name] = value
        self.env = env
        self._processes = []
        self._server = None
        self.display = None
        wayland = window_manager in WAYLAND_COMPOSITORS
        try:
            if not wayland:
                self._server = start_server(env, screen, display_number)
                self.display_name = self._server[1]
                env["DISPLAY"] = self.display_name
            read_end, write_end = os.pipe()
            bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}"],
                                   pass_fds=[write_end], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_end)
            self._processes.append(bus)
            address = _read_line(read_end)
            if not address:
                raise RuntimeError("the session bus did not start")
            env["DBUS_SESSION_BUS_ADDRESS"] = address
            if wayland:
                with choosing_display():
                    self._start_compositor(window_manager, screen)
            from Xlib import display
            self.display = display.Display(self.display_name)
            if wayland:
                self._wait_for_window_manager()
            elif window_manager:
                command, extra, _ = WINDOW_MANAGERS[window_manager]
                self.start(command, env=dict(env, **extra), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                self._wait_for_window_manager()
        except BaseException:
            self.close()
            raise

    def _start_compositor(self, name, screen):
        """Starts the compositor with a program of its own that tells the
        displays it was given, and takes them into the session."""
        command, extra, _, binary = WAYLAND_COMPOSITORS[name]
        told = os.path.join(self.home, "displays")
        tell = (f"#!{sys.executable}\n"
                "import os, time\n"
                f"open({told + '.new'!r}, 'w').write(' '.join(os.environ.get(v) or '-' for v in "
                "('WAYLAND_DISPLAY', 'DISPLAY', 'XAUTHORITY')))\n"
                f"os.rename({told + '.new'!r}, {told!r})\n"
                # Ends with the compositor: its parent (Mutter) or its socket (KWin) goes.
                "socket = os.path.join(os.environ['XDG_RUNTIME_DIR'], os.environ['WAYLAND_DISPLAY'])\n"
                "parent = os.getppid()\n"
                "while os.path.exists(socket) and os.getppid() == parent:\n"
                "    time.sleep(0.1)\n")
        program = os.path.join(self.home, "tell-displays")
        with open(program, "w") as f:
            f.write(tell)
        os.chmod(program, 0o700)
        path = shutil.which(binary)
        if binary == "kwin_wayland":
            # Debian gives kwin_wayland a file capability (cap_sys_resource),
            # which a container cannot grant: there it does not even start. A
            # copy has none, and KWin runs without it; its name must stay.
            os.mkdir(os.path.join(self.home, "bin"))
            path = shutil.copy(path, os.path.join(self.home, "bin", binary))
        self.env.update(extra, XDG_SESSION_TYPE="wayland")
        arguments = command(path, screen, program)
        if self.scale != 1:
            arguments[1:1] = ["--scale", f"{self.scale:g}"]
        if self.x11_scales_itself:
            os.makedirs(self.env["XDG_CONFIG_HOME"], exist_ok=True)
            with open(os.path.join(self.env["XDG_CONFIG_HOME"], "kwinrc"), "w") as f:
                f.write(f"[Xwayland]\nScale={self.scale:g}\n")
        if name == "kwin-wayland":
            # Screenshots for the session's own scripts (capture_screen), which
            # KWin otherwise grants only to programs its desktop entries name.
            self.env["KWIN_SCREENSHOT_NO_PERMISSION_CHECKS"] = "1"
        self.start(arguments, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while not os.path.exists(told):  # its XWayland's display is locked by then
            if time.monotonic() > deadline:
                raise RuntimeError(f"{name} did not start")
            time.sleep(0.05)
        with open(told) as f:
            wayland_display, x11_display, authority = f.read().split()
        self.env.update(WAYLAND_DISPLAY=wayland_display, DISPLAY=x11_display)
        if authority != "-":
            self.env["XAUTHORITY"] = authority
            os.environ["XAUTHORITY"] = authority  # for the session's own connection
        self.display_name = x11_display

    def files(self):
        """Every file and folder under the session's home, but for what the
        desktop's own services keep there (Xfce's settings, which xfconfd,
        started by the bus, writes when it likes)."""
        own = (os.path.join(self.home, "config", "xfce4"),)
        return {path for top, dirs, files in os.walk(self.home) for path in (os.path.join(top, n) for n in dirs + files)
                if not path.startswith(own)}

    def processes(self):
        """The pids of the marked processes running now."""
        return {pid for pid, _ in marked_processes(self.mark)}

    def start(self, args, **kwargs):
        """Starts a program in the session."""
        p = subprocess.Popen(args, env=kwargs.pop("env", self.env), **kwargs)
        self._processes.append(p)
        return p

    def _wait_for_window_manager(self):
        from Xlib import Xatom
        check = self.display.intern_atom("_NET_SUPPORTING_WM_CHECK")
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if self.display.screen().root.get_full_property(check, Xatom.WINDOW):
                return
            time.sleep(0.05)
        raise RuntimeError("the window manager did not start")

    def close(self):
        """Ends the session; returns the marked processes that outlived it."""
        if self.display:
            self.display.close()
            self.display = None
        for p in reversed(self._processes):
            if p.poll() is None:
                p.terminate()
        for p in reversed(self._processes):
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        if self._server:
            stop_server(*self._server)
            self._server = None
        # What the bus started on its own (the accessibility bus and its
        # registry) ends when the session bus does: give it a moment.
        deadline = time.monotonic() + 5
        left = marked_processes(self.mark)
        while left and time.monotonic() < deadline:
            time.sleep(0.1)
            left = marked_processes(self.mark)
        for pid, _ in left:
            try:
                os.kill(pid, 9)
            except OSError:
                pass
        shutil.rmtree(self.home, ignore_errors=True)
        return left


def capture_screen(session):
    """What KDE's compositor shows on its screen, in the screen's own pixels:
    (width, height, stride, BGRA bytes)."""
    import dbus  # python3-dbus; only this needs it
    bus = dbus.bus.BusConnection(session.env["DBUS_SESSION_BUS_ADDRESS"])
    shots = dbus.Interface(bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"), "org.kde.KWin.ScreenShot2")
    read_end, write_end = os.pipe()
    try:
        meta = shots.CaptureScreen("Virtual-0", {"native-resolution": True}, dbus.types.UnixFd(write_end))
    finally:
        os.close(write_end)
    with os.fdopen(read_end, "rb") as f:
        data = f.read()
    return int(meta["width"]), int(meta["height"]), int(meta["stride"]), data


def _serve(folder, screen="1280x800"):
    """Starts an X server that outlives this script, for shell scripts:
    its display name in FOLDER/display, its pid in FOLDER/xvfb.pid."""
    server, name = start_server(screen=screen, detached=True)
    for what, value in (("display", name), ("xvfb.pid", str(server.pid))):
        with open(os.path.join(folder, what), "w") as f:
            f.write(value + "\n")


def _running(pid):
    """Whether a process runs (a zombie, waiting for a parent that may never
    reap it, does not)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def _stop(folder):
    """Ends the server _serve started in FOLDER, and frees its display."""
    try:
        with open(os.path.join(folder, "xvfb.pid")) as f:
            pid = int(f.read())
        with open(os.path.join(folder, "display")) as f:
            name = f.read().strip()
    except (OSError, ValueError):
        return
    with contextlib.suppress(ProcessLookupError):
        os.kill(pid, signal.SIGTERM)
        deadline = time.monotonic() + 10
        while _running(pid) and time.monotonic() < deadline:
            time.sleep(0.05)
        os.kill(pid, signal.SIGKILL)
    release_display(name.lstrip(":"), pid)


if __name__ == "__main__":
    if len(sys.argv) in (3, 4) and sys.argv[1] == "server":
        _serve(*sys.argv[2:])
    elif len(sys.argv) == 3 and sys.argv[1] == "stop":
        _stop(sys.argv[2])
    else:
        sys.exit(f"usage: {sys.argv[0]} server DIR [SCREEN] | stop DIR")
