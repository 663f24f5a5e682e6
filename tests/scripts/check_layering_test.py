#!/usr/bin/env python3
"""The layering check on two small trees: one where every include goes the right way, and one
with an include the wrong way for each rule, mixed with includes that are fine."""

import os
import re
import subprocess
import sys
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(ROOT, "scripts", "check-layering")
FIXTURES = os.path.join(ROOT, "tests", "fixtures", "layering")
OFFENCE = re.compile(r'^(\S+:\d+): #include "([^"]+)": ')


def run(tree):
    done = subprocess.run([sys.executable, CHECK, os.path.join(FIXTURES, tree)], capture_output=True, text=True)
    lines = done.stdout.splitlines()
    offences = {m.group(1, 2) for m in map(OFFENCE.match, lines) if m}
    cycles = {line.strip() for line in lines if "<->" in line}
    return done.returncode, offences, cycles


class CheckLayering(unittest.TestCase):
    def test_a_tree_that_keeps_the_layers_passes_and_shows_its_cycle(self):
        code, offences, cycles = run("good")
        self.assertEqual(code, 0)
        self.assertEqual(offences, set())
        # Folders that include each other are shown, never failed on.
        self.assertEqual(cycles, {"game/profile <-> game/social (1, 1)"})

    def test_each_wrong_direction_is_named_by_file_line_and_include(self):
        code, offences, _ = run("bad")
        self.assertEqual(code, 1)
        self.assertEqual(
            offences,
            {
                ("engine/core/Clock.h:4", "game/ui/Popup.h"),  # engine reaching up to the game
                ("engine/render/Draw.h:2", "platform/net/Probe.h"),
                ("protocol/Record.h:3", "platform/net/Probe.h"),
                ("platform/net/Probe.h:3", "protocol/Record.h"),
                ("platform/links/Opener.h:2", "game/core/Registry.h"),
                ("server/api/Api.cpp:2", "game/profile/User.h"),
                ("game/profile/User.h:3", "server/api/Api.h"),
                # game/core reaching into a folder built on it, also with odd spacing and a
                # path written from the including file's folder.
                ("game/core/Registry.h:3", "game/ui/Popup.h"),
                ("game/core/Names.h:2", "../profile/User.h"),
                # The composition root from a game folder, a tool and a test that do not compose
                # the game; game/main.cpp and game/app itself are fine, and tests are not held to
                # the layer rules (tests/engine/clock_test.cpp includes the game and passes).
                ("game/ui/Popup.h:2", "game/app/App.h"),
                ("tools/levelgen/Gen.cpp:1", "game/app/App.h"),
                ("tests/game/ui/popup_test.cpp:1", "game/app/App.h"),
            },
        )


if __name__ == "__main__":
    unittest.main()
