"""./run.sh ends what it started, whatever ends it.

Each case starts ./run.sh on a build that is there already (TARVELL_RUN_BUILD) and without
a display, so that it starts Xvfb too; once the program has had the time to read the
simulated receiver's serial number (it looks for it, and then writes its "Got filename: "
line, every 4.2 s: the third such line), the case sends one signal to run.sh's own
process. Then run.sh exits with the program's status, 0; within 5 s nothing of that
run is left (program, simulator, Xvfb: every process whose environment names the run's
instrument root); and the program stored its preferences on the way out (the serial
number it read is in the database). The cases run side by side.

    runsh_signals.py <source dir> <build dir>
"""

import os
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import unittest

from runsh_processes import kill_all, left_after

SOURCE, BUILD = sys.argv[1], sys.argv[2]
# The serial number of tools/receiversim/scenarios/default.scenario ("4021-7731"), as
# the program stores it.
SIMULATED_SERIAL_NUMBER = 40217731
READY_LINE = "Got filename: "
READY_AFTER_LINES = 3
STARTS_WITHIN_S = 120
ENDS_WITHIN_S = 60
NOTHING_LEFT_WITHIN_S = 5


class Run:
    """One ./run.sh of its own root, its output collected as it comes."""

    def __init__(self, signal_number):
        self.signal_number = signal_number
        self.folder = tempfile.TemporaryDirectory(prefix="tarvell-runsh-")
        self.root = os.path.join(self.folder.name, "root")
        environment = {key: value for key, value in os.environ.items()
                       if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "TARVELL_REST_LISTEN")}
        environment.update(TARVELL_RUN_BUILD=BUILD, TARVELL_ROOT=self.root)
        self.output = []
        self.ready_lines = 0
        self.ready = threading.Event()
        self.process = subprocess.Popen([os.path.join(SOURCE, "run.sh")], env=environment, cwd=self.folder.name,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True, errors="replace")
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        for line in self.process.stdout:
            self.output.append(line)
            if line.startswith(READY_LINE):
                self.ready_lines += 1
                if self.ready_lines >= READY_AFTER_LINES:
                    self.ready.set()

    def text(self):
        return "".join(self.output[-60:])

    def stored_serial_number(self):
        database = os.path.join(self.root, "opt/tarvell/database/tarvell.sqlite")
        with sqlite3.connect(database) as connection:
            return connection.execute("SELECT SerialNumber, SerialNumberValid FROM Preferences").fetchall()

    def end(self):
        """Whatever is left of the run, ended hard."""
        kill_all(self.root)
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.folder.cleanup()


class RunShSignals(unittest.TestCase):
    def test_each_signal_ends_the_whole_run(self):
        runs = [Run(number) for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)]
        try:
            for run in runs:
                name = signal.Signals(run.signal_number).name
                with self.subTest(signal=name):
                    self.assertTrue(run.ready.wait(STARTS_WITHIN_S),
                                    f"{name}: the program did not come up:\n{run.text()}")
                    run.process.send_signal(run.signal_number)
            for run in runs:
                name = signal.Signals(run.signal_number).name
                with self.subTest(signal=name):
                    try:
                        status = run.process.wait(ENDS_WITHIN_S)
                    except subprocess.TimeoutExpired:
                        self.fail(f"{name}: run.sh still runs:\n{run.text()}")
                    self.assertEqual(status, 0, f"{name}:\n{run.text()}")
                    left = left_after(run.root, NOTHING_LEFT_WITHIN_S)
                    self.assertEqual(left, [], f"{name}: left running")
                    self.assertEqual(run.stored_serial_number(), [(SIMULATED_SERIAL_NUMBER, 1)],
                                     f"{name}:\n{run.text()}")
                    self.assertIn("quit the application (user request signal = 2).", run.text())
        finally:
            for run in runs:
                run.end()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
