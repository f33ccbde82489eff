#!/usr/bin/python3
"""The architecture check on small trees of its own: a tree whose notes are true passes; a
library that declares a dependency none of its files includes, a file that includes (quoted
or in angle brackets) a header of a library that links its own, and a file that includes a
header of a lower library its DEPS do not name, each fail with a line that names them.

  check_architecture_notes_test.py CHECK_SCRIPT
"""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else
                     pathlib.Path(__file__).parent.parent.parent / "scripts" /
                     "check_architecture_notes.py")

NOTES = """# Architecture

## Layers

```
high          -> low
low           -> (none)
```

## Libraries

### high (`src/parts/high`)
Uses the low library.

### low (`src/parts/low`)
Stands on nothing.
"""


# The libraries stand in one top folder, so that an include up a layer makes no loop between
# top folders too: each planted fault gives one line.
class ArchitectureCheck(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.dir.name)
        self.write("docs/architecture.md", NOTES)
        self.write("src/parts/low/CMakeLists.txt", "r6600_library(low)\n")
        self.write("src/parts/low/low.h", "#pragma once\nint low_value();\n")
        self.write("src/parts/low/low.cpp",
                   '#include "parts/low/low.h"\nint low_value() { return 1; }\n')
        self.write("src/parts/high/CMakeLists.txt", "r6600_library(high DEPS low fmt::fmt)\n")
        self.write("src/parts/high/high.h", "#pragma once\nint high_value();\n")
        self.write("src/parts/high/high.cpp",
                   '#include "parts/high/high.h"\n#include <vector>\n#include "parts/low/low.h"\n'
                   "int high_value() { return low_value() + 1; }\n")

    def tearDown(self):
        self.dir.cleanup()

    def write(self, rel, text):
        path = self.root / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)

    def check(self):
        run = subprocess.run([sys.executable, str(CHECK), str(self.root)], capture_output=True,
                             text=True)
        return run.returncode, run.stdout.splitlines()

    def test_true_notes_pass(self):
        self.assertEqual(self.check(), (0, []))

    def test_a_declared_library_that_no_file_includes_fails(self):
        # A third library that high declares (and the notes list) but never includes.
        self.write("src/parts/spare/CMakeLists.txt", "r6600_library(spare)\n")
        self.write("src/parts/spare/spare.h", "#pragma once\n")
        self.write("src/parts/high/CMakeLists.txt", "r6600_library(high DEPS low spare)\n")
        self.write("docs/architecture.md",
                   NOTES.replace("high          -> low\n",
                                 "high          -> low, spare\nspare         -> (none)\n")
                   + "\n### spare (`src/parts/spare`)\nUsed by nobody.\n")
        code, lines = self.check()
        self.assertEqual(code, 1)
        self.assertEqual(lines, ["src/parts/high/CMakeLists.txt: high links spare, but no file "
                                 "of src/parts/high includes a header of spare (an unused "
                                 "dependency)"])

    def test_an_include_up_a_layer_fails_quoted_or_in_angle_brackets(self):
        for include in ('"parts/high/high.h"', "<parts/high/high.h>"):
            with self.subTest(include=include):
                self.write("src/parts/low/low.cpp",
                           f'#include "parts/low/low.h"\n#include {include}\n'
                           "int low_value() { return 1; }\n")
                code, lines = self.check()
                self.assertEqual(code, 1)
                self.assertEqual(lines, ["src/parts/low/low.cpp: includes parts/high/high.h of "
                                         "library high, which low does not link (an include up a "
                                         "layer)"])

    def test_an_angle_bracket_include_is_a_use(self):
        self.write("src/parts/high/high.cpp",
                   '#include "parts/high/high.h"\n#include <parts/low/low.h>\n'
                   "int high_value() { return low_value() + 1; }\n")
        self.assertEqual(self.check(), (0, []))

    def test_a_direct_include_of_a_library_missing_from_deps_fails(self):
        # top links high, which links low; top's files include low's header directly, twice.
        self.write("src/parts/top/CMakeLists.txt", "r6600_library(top DEPS high)\n")
        self.write("src/parts/top/top.cpp",
                   '#include "parts/high/high.h"\n#include <parts/low/low.h>\n'
                   "int top_value() { return high_value() + low_value(); }\n")
        self.write("src/parts/top/top.h", '#pragma once\n#include "parts/low/low.h"\n')
        self.write("docs/architecture.md",
                   NOTES.replace("high          -> low\n",
                                 "top           -> high\nhigh          -> low\n")
                   + "\n### top (`src/parts/top`)\nUses high.\n")
        code, lines = self.check()
        self.assertEqual(code, 1)
        self.assertEqual(lines, ["src/parts/top/CMakeLists.txt: add low to the DEPS of top and "
                                 "to its line \"top -> ...\" of the layer list in "
                                 "docs/architecture.md (src/parts/top/top.cpp includes "
                                 "parts/low/low.h and 1 more)"])
        # Named in both places, the tree passes.
        self.write("src/parts/top/CMakeLists.txt", "r6600_library(top DEPS high low)\n")
        self.write("docs/architecture.md",
                   NOTES.replace("high          -> low\n",
                                 "top           -> high, low\nhigh          -> low\n")
                   + "\n### top (`src/parts/top`)\nUses high.\n")
        self.assertEqual(self.check(), (0, []))

if __name__ == "__main__":
    unittest.main()
