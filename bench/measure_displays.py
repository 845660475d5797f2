#!/usr/bin/env python3
"""CPU and frame rate of the viewer's window (under Xvfb) and terminal (in tmux), with their targets.

Each run starts the viewer on a catalogue, lets it turn, then samples over a fixed time: the process's
CPU time from /proc/PID/stat (user + system, all threads) and the pages it put on screen, counted by
the preloaded frame counter (bench/frame_counter.cpp). Then Space stops the turn and the same is
sampled while the view stands still. The X server's and tmux server's CPU are shown beside.

usage: measure_displays.py [--build DIR] [--viewer PATH ...] [--catalogue FILE] [--seconds S]
                           [--only window|terminal]
With --viewer given more than once, each run is made with each viewer in turn (to compare builds).
"""
import argparse
import os
import pathlib
import select
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
TICKS = os.sysconf("SC_CLK_TCK")

# Window modes: a label and the environment that selects the mode. The program picks its own way of
# presenting by default; the others are SDL's choices and the program's override.
WINDOW_MODES = [
    ("default", {}),
    ("SDL_RENDER_DRIVER=software", {"SDL_RENDER_DRIVER": "software"}),
    ("SDL software renderer, no GL framebuffer",
     {"SDL_RENDER_DRIVER": "software", "SDL_FRAMEBUFFER_ACCELERATION": "0"}),
    ("QUENDARILUMEN_PRESENT=gpu", {"QUENDARILUMEN_PRESENT": "gpu"}),
    ("QUENDARILUMEN_PRESENT=software", {"QUENDARILUMEN_PRESENT": "software"}),
]
TERMINAL_SIZES = [(80, 44), (200, 60)]
WINDOW_SIZE = "1280x960"

# The targets: frames a second while turning, and the most of one core the viewer may use.
FRAME_RATE = (59.5, 60.5)
WINDOW_SOFTWARE_CORE = 0.05
TERMINAL_CORE = 0.04


def cpu_seconds(pid):
    """User plus system time of the whole process, in seconds; None once it is gone."""
    try:
        text = pathlib.Path(f"/proc/{pid}/stat").read_text()
    except OSError:
        return None
    fields = text[text.rindex(")") + 2:].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # fields 14 and 15 of the whole line


def read_counter(path):
    try:
        return int.from_bytes(pathlib.Path(path).read_bytes()[:8] or b"\0", "little")
    except OSError:
        return 0


class Sample:
    """CPU of the watched processes and the frame count over one stretch of time."""

    def __init__(self, pids, counter):
        self.pids, self.counter = pids, counter
        self.cpu0 = [cpu_seconds(pid) for pid in pids]
        self.frames0 = read_counter(counter)
        self.time0 = time.monotonic()

    def finish(self):
        elapsed = time.monotonic() - self.time0
        cpu = [(cpu_seconds(pid) or 0.0) - (start or 0.0) for pid, start in zip(self.pids, self.cpu0)]
        frames = read_counter(self.counter) - self.frames0
        return {"elapsed": elapsed, "cpu": cpu, "rate": frames / elapsed}


def measure(pids, counter, seconds):
    sample = Sample(pids, counter)
    time.sleep(seconds)
    return sample.finish()


def verdict(ok):
    return "holds" if ok else "MISSED"


def report(display, mode, turning, idle, seconds, core_target, server_name):
    per = 10.0 / turning["elapsed"]
    cpu, server = turning["cpu"][0] * per, turning["cpu"][1] * per
    rate_ok = FRAME_RATE[0] <= turning["rate"] <= FRAME_RATE[1]
    line = (f"{display:8} {mode:42} {cpu:6.2f} CPU-s/10s {100 * cpu / 10:5.1f} % "
            f"{turning['rate']:6.2f} frames/s [{verdict(rate_ok)}]")
    if core_target is not None:
        line += f"  <= {100 * core_target:.0f} % [{verdict(cpu / 10 <= core_target)}]"
    idle_ticks = round(idle["cpu"][0] * TICKS)
    line += f"  idle {idle_ticks} ticks [{verdict(idle_ticks == 0)}]  {server_name} {server:5.2f} CPU-s/10s"
    print(line, flush=True)


def free_x_display(log):
    """An Xvfb on a display number of its own choosing; the process and ":N"."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp", "-noreset"], stdout=log, stderr=log, pass_fds=[write_end])
    os.close(write_end)
    number = b""
    while select.select([read_end], [], [], 10)[0]:
        byte = os.read(read_end, 1)
        if not byte or byte == b"\n":
            break
        number += byte
    os.close(read_end)
    if not number:
        server.kill()
        raise SystemExit("measure_displays: Xvfb did not start")
    return server, ":" + number.decode()


def run_window(args, viewer_path, folder, label, extra, log):
    xserver, display = free_x_display(log)
    counter = folder / "frames"
    counter.write_bytes(b"\0" * 8)
    env = dict(os.environ, DISPLAY=display)
    for name in ("SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION", "QUENDARILUMEN_PRESENT"):
        env.pop(name, None)
    viewer_env = dict(env, QUENDARILUMEN_DISPLAY="window", LD_PRELOAD=str(args.counter),
                      QUENDARILUMEN_FRAME_COUNTER=str(counter), **extra)
    viewer = subprocess.Popen([str(viewer_path)], cwd=folder, env=viewer_env, stdin=subprocess.DEVNULL, stdout=log,
                              stderr=log)
    try:
        xdotool = ["xdotool"]
        found = subprocess.run(xdotool + ["search", "--sync", "--name", "^KESTRA Quendarilumen"], env=env, capture_output=True,
                               text=True, timeout=30)
        window = found.stdout.split()[0]
        geometry = subprocess.run(xdotool + ["getwindowgeometry", window], env=env, capture_output=True, text=True)
        if WINDOW_SIZE not in geometry.stdout:
            print(f"window: not {WINDOW_SIZE}: {geometry.stdout.split()[-1:]}")
        time.sleep(args.settle)
        turning = measure([viewer.pid, xserver.pid], counter, args.seconds)
        # Typed into the focused window: a key sent to the window itself would outlive a window that Esc closes.
        subprocess.run(xdotool + ["windowfocus", "--sync", window, "key", "space"], env=env, timeout=30)
        time.sleep(1.0)
        idle = measure([viewer.pid, xserver.pid], counter, args.seconds)
        subprocess.run(xdotool + ["key", "Escape"], env=env, timeout=30)
        viewer.wait(timeout=10)
    finally:
        if viewer.poll() is None:
            viewer.kill()
            viewer.wait()
        xserver.terminate()
        xserver.wait()
    # Xvfb has no graphics card: the CPU target holds for every mode but the one that insists on GL.
    software = extra.get("QUENDARILUMEN_PRESENT") != "gpu"
    report("window", label, turning, idle, args.seconds, WINDOW_SOFTWARE_CORE if software else None, "Xvfb")


def run_terminal(args, viewer_path, folder, size, log, prefix):
    columns, rows = size
    counter = folder / "frames"
    counter.write_bytes(b"\0" * 8)
    socket = folder / "tmux.sock"
    tmux = ["tmux", "-S", str(socket), "-f", "/dev/null"]
    command = (f"exec env LD_PRELOAD={args.counter} QUENDARILUMEN_FRAME_COUNTER={counter} "
               f"QUENDARILUMEN_DISPLAY=terminal LANG=C.UTF-8 {viewer_path}")
    subprocess.run(tmux + ["start-server", ";", "set-option", "-g", "status", "off", ";", "new-session", "-d",
                           "-x", str(columns), "-y", str(rows), "-c", str(folder), command], check=True, timeout=30)
    try:
        viewer = int(subprocess.run(tmux + ["display-message", "-p", "#{pane_pid}"], capture_output=True, text=True,
                                    check=True).stdout)
        server = int(subprocess.run(tmux + ["display-message", "-p", "#{pid}"], capture_output=True, text=True,
                                    check=True).stdout)
        time.sleep(args.settle)
        turning = measure([viewer, server], counter, args.seconds)
        subprocess.run(tmux + ["send-keys", "Space"], timeout=30)
        time.sleep(1.0)
        idle = measure([viewer, server], counter, args.seconds)
        subprocess.run(tmux + ["send-keys", "Escape"], timeout=30)
        time.sleep(0.5)
    finally:
        subprocess.run(tmux + ["kill-server"], capture_output=True)
    report("terminal", f"{prefix}{columns} x {rows}", turning, idle, args.seconds, TERMINAL_CORE, "tmux")


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("--build", type=pathlib.Path, default=ROOT / "build-bench")
    parser.add_argument("--viewer", type=pathlib.Path, action="append",
                        help="a viewer to run (default: BUILD/bin/quendarilumen); may be given more than once")
    parser.add_argument("--counter", type=pathlib.Path,
                        help="the frame counter library (default: BUILD/lib/libquendarilumen_frame_counter.so)")
    parser.add_argument("--catalogue", type=pathlib.Path, default=ROOT / "data" / "vintelso.dat")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--settle", type=float, default=2.0, help="seconds of turning before the sample")
    parser.add_argument("--only", choices=["window", "terminal"])
    args = parser.parse_args()
    viewers = [path.resolve() for path in (args.viewer or [args.build / "bin" / "quendarilumen"])]
    args.counter = (args.counter or args.build / "lib" / "libquendarilumen_frame_counter.so").resolve()
    for path in viewers + [args.counter, args.catalogue]:
        if not path.exists():
            raise SystemExit(f"measure_displays: {path} does not exist (make bench builds the viewer and the counter)")
    tools = {"window": ["Xvfb", "xdotool"], "terminal": ["tmux"]}
    with tempfile.TemporaryDirectory(prefix="quendarilumen-displays-") as scratch:
        folder = pathlib.Path(scratch)
        shutil.copy(args.catalogue, folder / "vintelso.dat")
        print(f"{args.seconds:g} s turning, then {args.seconds:g} s standing still, catalogue {args.catalogue.name}; "
              f"targets: {FRAME_RATE[0]}-{FRAME_RATE[1]} frames/s, window presenting in software "
              f"<= {100 * WINDOW_SOFTWARE_CORE:.0f} % of a core at {WINDOW_SIZE}, terminal "
              f"<= {100 * TERMINAL_CORE:.0f} %, idle 0")
        for number, viewer in enumerate(viewers, 1):
            if len(viewers) > 1:
                print(f"viewer {number}: {viewer}")
        # The label says which viewer ran, where there are several.
        named = [(f"[{number}] " if len(viewers) > 1 else "", viewer) for number, viewer in enumerate(viewers, 1)]
        with open(folder / "log", "w") as log:
            if args.only in (None, "window"):
                if all(shutil.which(tool) for tool in tools["window"]):
                    for label, extra in WINDOW_MODES:
                        for prefix, viewer in named:
                            run_window(args, viewer, folder, prefix + label, extra, log)
                else:
                    print("window: Xvfb or xdotool is not installed; skipped")
            if args.only in (None, "terminal"):
                if all(shutil.which(tool) for tool in tools["terminal"]):
                    for size in TERMINAL_SIZES:
                        for prefix, viewer in named:
                            run_terminal(args, viewer, folder, size, log, prefix)
                else:
                    print("terminal: tmux is not installed; skipped")
    return 0


if __name__ == "__main__":
    sys.exit(main())
