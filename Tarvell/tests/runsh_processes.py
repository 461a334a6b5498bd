"""The processes of one ./run.sh run, found by the instrument root their environment names:
for the run.sh tests, which check that nothing of a run is left and end what is."""

import os
import signal
import time


def processes_of(root):
    """The processes whose environment names the instrument root."""
    marker = b"\0" + ("TARVELL_ROOT=" + root).encode() + b"\0"
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if marker in b"\0" + environ.read() + b"\0":
                    with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                        found.append((int(entry), cmdline.read().replace(b"\0", b" ").decode(errors="replace")))
        except OSError:
            pass
    return found


def left_after(root, seconds):
    """The processes of the run still there once they had the given seconds to end."""
    ended = time.monotonic()
    left = processes_of(root)
    while left and time.monotonic() - ended < seconds:
        time.sleep(0.1)
        left = processes_of(root)
    return left


def kill_all(root):
    """Whatever is left of the run, ended hard."""
    for pid, _ in processes_of(root):
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
