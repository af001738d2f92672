#!/usr/bin/env python3
"""Cases of check_help.py's caption rule, each on a small tree of its own."""
import contextlib
import io
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_help  # noqa: E402

FILLER = ' '.join(['word'] * 30)
WINDOW = '''#include "blocks/forms/frame.h"
void Build() { setProperty("HelpContextID", 70); Label("Mode Description"); SetTag(box, 4114); }
'''
FRAME = 'void Frame() { Caption("&Locked"); Tag(4316); }\n'
STRINGS = '4114\tboth\t&Retentive\n4316\ttelvik\tMaintenance Time\n4316\tmardun\t<sp>\n'


def run(section):
    """The problems check_help finds in a tree whose one topic section holds `section`."""
    with tempfile.TemporaryDirectory() as d:
        root = pathlib.Path(d)
        (root / 'help').mkdir()
        (root / 'blocks' / 'forms').mkdir(parents=True)
        (root / 'strings').mkdir()
        (root / 'help' / 'index.html').write_text('<p>contents</p>')
        (root / 'help' / 'page.html').write_text(f'<h2 id="topic-70">T</h2><p>{FILLER} {section}</p>')
        (root / 'blocks' / 'forms' / 'window.cpp').write_text(WINDOW)
        (root / 'blocks' / 'forms' / 'frame.cpp').write_text(FRAME)
        (root / 'blocks' / 'forms' / 'frame.h').write_text('#pragma once\n')
        (root / 'strings' / 'strings.tsv').write_text(STRINGS)
        out = io.StringIO()
        sys.argv = ['check_help.py', str(root)]
        with contextlib.redirect_stdout(out):
            check_help.main()
        return [line for line in out.getvalue().splitlines()
                if 'caption' in line and 'problems' not in line and 'topics were found' not in line]


class CaptionRule(unittest.TestCase):
    def test_cases(self):
        cases = [
            ('<b>Mode Description</b>', 0),              # a literal of the window
            ('<b>Locked</b>', 0),                        # of an included window source, without "&"
            ('<b>Retentive</b>', 0),                     # a string-table number of the window
            ('<b>Hysteresis value</b>', 1),              # nowhere in the window
            ('<b>Maintenance Time</b>', 1),              # one edition's text, not marked
            ('<b class="telvik">Maintenance Time</b>', 0),
            ('<b class="mardun">Maintenance Time</b>', 1),
        ]
        for section, problems in cases:
            with self.subTest(section=section):
                self.assertEqual(len(run(section)), problems, run(section))


if __name__ == '__main__':
    unittest.main()
