#!/usr/bin/env python3
"""Checks what scripts/start.sh starts: the built program on the example image where a display is
set, otherwise (or while the program is not built) one line saying why and the headless job on the
example image. It runs a copy of the script in a folder of its own, where the program and the engine
client are stand-ins that record how they were called."""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "start.sh")

# Records its own name and arguments, one per line, and exits with $STANDIN_STATUS (0 when unset).
STANDIN = """#!/usr/bin/env bash
{ echo "$(basename "$0")"; printf '%s\\n' "$@"; echo; } >>"$STANDIN_LOG"
exit "${STANDIN_STATUS:-0}"
"""


class StartScriptTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="mirelle-start-")
        os.makedirs(os.path.join(self.root, "scripts"))
        shutil.copy2(SCRIPT, os.path.join(self.root, "scripts", "start.sh"))
        self.log = os.path.join(self.root, "calls.log")
        self.example = os.path.join(self.root, "resources", "Examples", "Coast.jpg")
        self.out = os.path.join(self.root, "build", "Coast-filtered.png")
        self.standin("build/tools/enginectl/enginectl")

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def standin(self, relative):
        path = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(STANDIN)
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)

    def run_script(self, env):
        full = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "FILTER")}
        full.update(env)
        full["STANDIN_LOG"] = self.log
        run = subprocess.run(["bash", os.path.join(self.root, "scripts", "start.sh")], env=full,
                             capture_output=True, text=True)
        calls = []
        if os.path.exists(self.log):
            with open(self.log) as f:
                calls = [block.split("\n") for block in f.read().split("\n\n") if block]
        return run, calls

    def test_the_program_or_the_headless_job_by_display_and_build(self):
        job = ["enginectl", self.example, self.out, "--filter", "Aquarel"]
        program = ["mirelle", self.example]
        cases = [
            # environment, program built, what runs, the start of the one line said before the job
            ({"DISPLAY": ":0"}, True, program, None),
            ({"WAYLAND_DISPLAY": "wayland-0"}, True, program, None),
            ({"DISPLAY": ":0", "WAYLAND_DISPLAY": "wayland-0"}, True, program, None),
            ({}, True, job, "No display"),
            # set but empty is no display
            ({"DISPLAY": "", "WAYLAND_DISPLAY": ""}, True, job, "No display"),
            ({"DISPLAY": ":0"}, False, job, "The program is not built"),
            ({}, False, job, "No display"),
        ]
        for env, built, expected, said in cases:
            program_path = os.path.join(self.root, "build", "apps", "mirvola", "mirelle")
            if built:
                self.standin("build/apps/mirvola/mirelle")
            elif os.path.exists(program_path):
                os.remove(program_path)
            if os.path.exists(self.log):
                os.remove(self.log)
            run, calls = self.run_script(env)
            label = "%s built=%s" % (env, built)
            self.assertEqual(run.returncode, 0, label + run.stderr)
            self.assertEqual(calls, [expected], label)
            lines = run.stdout.splitlines()
            if said is None:
                self.assertEqual(lines, [], label)
            else:
                self.assertEqual(len(lines), 2, label + run.stdout)
                self.assertTrue(lines[0].startswith(said), label + run.stdout)
                self.assertEqual(lines[1], "The filtered example image is " + self.out, label)

    def test_the_job_takes_the_filter_from_the_environment(self):
        run, calls = self.run_script({"FILTER": "Oil painting"})
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(calls, [["enginectl", self.example, self.out, "--filter", "Oil painting"]])

    def test_a_failed_job_or_program_fails_the_command(self):
        for env in ({}, {"DISPLAY": ":0"}):
            self.standin("build/apps/mirvola/mirelle")
            run, _ = self.run_script(dict(env, STANDIN_STATUS="1"))
            self.assertNotEqual(run.returncode, 0, env)
            self.assertNotIn("The filtered example image is", run.stdout, env)


if __name__ == "__main__":
    unittest.main()
