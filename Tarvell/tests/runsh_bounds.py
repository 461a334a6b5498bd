"""./run.sh ends a program that does not end when asked, within the bounds of its stop.

Each case runs ./run.sh on the build as it is (TARVELL_RUN_BUILD), but with a stand-in in
place of the program: a small script that misbehaves at its end in one way, and bounds of a
few seconds (TARVELL_RUN_START_BOUND, TARVELL_RUN_END_BOUND, TARVELL_RUN_KILL_BOUND). Once
the stand-in has said that it runs, the case sends run.sh SIGINT, as a Ctrl-C does. Then
run.sh must say on the terminal which step it took, exit with the status of the signal
that ended the stand-in, within its bounds and a margin for a loaded machine, and leave
nothing of the run behind. The cases run side by side.

    runsh_bounds.py <source dir> <build dir>
"""

import os
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from runsh_processes import kill_all, left_after

SOURCE, BUILD = sys.argv[1], sys.argv[2]
# What a loaded machine may add to a bound: starting Python, the receiver simulator, the
# factory's calibration.
MARGIN_S = 30
STARTS_WITHIN_S = 120

# The stand-in: says "running" (and, once its SIGINT handler is installed, "handler"),
# then runs until it is ended. Its first argument tells how it misbehaves.
STAND_IN = r"""#!/usr/bin/python3
import signal, sys, time
mode = sys.argv[1]
if mode != "never-started":
    # The handler that a program stuck in its end has: it takes SIGINT and goes on.
    signal.signal(signal.SIGINT, lambda number, frame: print("SIGINT taken", flush=True))
if mode == "ignores-sigterm":
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
print("running", flush=True)
while True:
    time.sleep(1)
"""

# name: (stand-in's mode, bounds, signals sent to run.sh, the step said, exit status,
#        the shortest and the longest time the end may take after the first signal; the
#        bounds are counted in whole seconds)
CASES = {
    # Its start-up never installs the SIGINT handler: SIGTERM once the start's bound is over.
    "start-up without end": ("never-started", (3, 300, 300), [signal.SIGINT],
                             "with SIGTERM as it has not finished starting 3 s after its start",
                             128 + signal.SIGTERM, (0, 3)),
    # It takes SIGINT and does not end: SIGTERM once the end's bound is over.
    "SIGINT taken, no end": ("ignores-sigint", (300, 3, 300), [signal.SIGINT],
                             "with SIGTERM as it has not ended 3 s after its SIGINT",
                             128 + signal.SIGTERM, (2, 3)),
    # It ignores SIGTERM too: SIGKILL once the bound after SIGTERM is over.
    "SIGTERM ignored": ("ignores-sigterm", (300, 2, 2), [signal.SIGINT],
                        "with SIGKILL as it has not ended 2 s after its SIGTERM",
                        128 + signal.SIGKILL, (3, 4)),
    # A second Ctrl-C does not wait for the bound.
    "a second Ctrl-C": ("ignores-sigint", (300, 300, 300), [signal.SIGINT, signal.SIGINT],
                        "with SIGTERM at a further stop request",
                        128 + signal.SIGTERM, (0, 0)),
}


def stand_in_build(folder):
    """A build folder of the build's programs with the stand-in in the program's place."""
    build = os.path.join(folder, "build")
    os.makedirs(os.path.join(build, "Tarvell"))
    for entry in os.listdir(BUILD):
        if entry != "Tarvell":
            os.symlink(os.path.join(BUILD, entry), os.path.join(build, entry))
    for entry in os.listdir(os.path.join(BUILD, "Tarvell")):
        if entry != "tarvell":
            os.symlink(os.path.join(BUILD, "Tarvell", entry), os.path.join(build, "Tarvell", entry))
    program = os.path.join(build, "Tarvell", "tarvell")
    with open(program, "w", encoding="utf-8") as f:
        f.write(STAND_IN)
    os.chmod(program, 0o755)
    return build


class Run:
    """One ./run.sh of its own root and stand-in, its output collected as it comes."""

    def __init__(self, mode, bounds):
        self.folder = tempfile.TemporaryDirectory(prefix="tarvell-runsh-bounds-")
        self.root = os.path.join(self.folder.name, "root")
        environment = {key: value for key, value in os.environ.items()
                       if key not in ("DISPLAY", "WAYLAND_DISPLAY", "TARVELL_REST_LISTEN")}
        start, end, kill = bounds
        environment.update(TARVELL_RUN_BUILD=stand_in_build(self.folder.name), TARVELL_ROOT=self.root,
                           QT_QPA_PLATFORM="offscreen", TARVELL_RUN_START_BOUND=str(start),
                           TARVELL_RUN_END_BOUND=str(end), TARVELL_RUN_KILL_BOUND=str(kill))
        self.output = []
        self.running = threading.Event()
        self.interrupted = threading.Event()
        self.process = subprocess.Popen([os.path.join(SOURCE, "run.sh"), mode], env=environment,
                                        cwd=self.folder.name, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                        errors="replace")
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        for line in self.process.stdout:
            self.output.append(line)
            if line.strip() == "running":
                self.running.set()
            elif line.strip() == "SIGINT taken":
                self.interrupted.set()

    def text(self):
        return "".join(self.output[-40:])

    def end(self):
        """Whatever is left of the run, ended hard."""
        kill_all(self.root)
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.reader.join()
        self.process.stdout.close()
        self.folder.cleanup()


class RunShBounds(unittest.TestCase):
    def test_a_program_that_does_not_end_is_ended_within_the_bounds(self):
        runs = {name: Run(mode, bounds) for name, (mode, bounds, *_) in CASES.items()}
        try:
            asked = {}
            for name, run in runs.items():
                with self.subTest(case=name):
                    self.assertTrue(run.running.wait(STARTS_WITHIN_S), f"{name}: the stand-in did not start:\n{run.text()}")
                    asked[name] = time.monotonic()
                    run.process.send_signal(signal.SIGINT)
            for name, (_, _, signals, said, expected, (shortest, longest)) in CASES.items():
                run = runs[name]
                with self.subTest(case=name):
                    if len(signals) > 1:
                        # The second once the first has been taken (the stand-in says so).
                        self.assertTrue(run.interrupted.wait(STARTS_WITHIN_S), f"{name}:\n{run.text()}")
                        for number in signals[1:]:
                            run.process.send_signal(number)
                    try:
                        status = run.process.wait(longest + MARGIN_S)
                    except subprocess.TimeoutExpired:
                        self.fail(f"{name}: run.sh still runs:\n{run.text()}")
                    ended = time.monotonic()
                    self.assertEqual(status, expected, f"{name}:\n{run.text()}")
                    self.assertIn("Ending the program " + said, run.text())
                    self.assertLess(ended - asked[name], longest + MARGIN_S)
                    self.assertGreaterEqual(ended - asked[name], shortest, f"{name}: ended before its bound")
                    left = left_after(run.root, 5)
                    self.assertEqual(left, [], f"{name}: left running")
        finally:
            for run in runs.values():
                run.end()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
