"""Holds the rename that puts a program's output in place, so a test can read
the screen while the file is being written: the program runs with the
preloaded libhold_rename.so, which waits in rename() until released.

    hold = HeldRename("OUT.PL2")
    self.addCleanup(hold.close)
    with TmuxScreen([...], env={**hold.env, ...}) as t:
        ...                      # the keys that save OUT.PL2
        hold.wait_held()         # the program is in rename() now
        t.wait_for("Saving OUT.PL2.  Please wait...")
        hold.release()
"""

import os
import shutil
import tempfile
import time

from tmux_screen import program_path, TmuxError


class HeldRename:
    def __init__(self, name):
        self.folder = tempfile.mkdtemp(prefix="held-rename-")
        self.release_file = os.path.join(self.folder, "release")
        self.env = {"LD_PRELOAD": program_path("libhold_rename.so"),
                    "HOLD_RENAME_SUFFIX": "/" + name,
                    "HOLD_RENAME_RELEASE": self.release_file}

    def wait_held(self, timeout=10.0):
        deadline = time.monotonic() + timeout
        while not os.path.exists(self.release_file + ".held"):
            if time.monotonic() > deadline:
                raise TmuxError("the rename to %s was not reached within %.1f s" % (self.env["HOLD_RENAME_SUFFIX"], timeout))
            time.sleep(0.02)

    def release(self):
        with open(self.release_file, "w"):
            pass

    def close(self):
        self.release()
        shutil.rmtree(self.folder, ignore_errors=True)
