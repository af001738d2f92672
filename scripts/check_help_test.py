#!/usr/bin/env python3
"""Cases of check_help.py's rules (the captions, the table of topics), each on a small tree of its
own."""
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
void Build() { SetHelpTopic(this, HelpTopic::Timers); Label("Mode Description"); SetTag(box, 4114); }
'''
FRAME = 'void Frame() { Caption("&Locked"); Tag(4316); }\n'
STRINGS = '4114\tboth\t&Retentive\n4316\ttelvik\tMaintenance Time\n4316\tmardun\t<sp>\n'
# A core source that names a topic in a designated initializer.
SERIES = 'constexpr Settings kMardun{\n    .plainCellHelpTopic = HelpTopic::MardunLadder,\n};\n'


def check(root, table, pages):
    """The lines check_help prints for the tree `root`, whose topic program prints `table`
    (number -> name) and whose help folder holds `pages` (file -> text)."""
    (root / 'help').mkdir(exist_ok=True)
    for name, text in pages.items():
        (root / 'help' / name).write_text(text)
    program = root / 'print-topics'
    program.write_text('#!/bin/sh\n' + ''.join(f"printf '%s\\t%s\\n' {n} {name}\n" for n, name in table.items()))
    program.chmod(0o755)
    out = io.StringIO()
    sys.argv = ['check_help.py', str(root), str(program)]
    with contextlib.redirect_stdout(out):
        check_help.main()
    return out.getvalue().splitlines()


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
        lines = check(root, {70: 'Timers'}, {})
        return [line for line in lines if 'caption' in line and 'problems' not in line]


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


class TopicTable(unittest.TestCase):
    def test_cases(self):
        page = f'<h2 id="topic-70">T</h2><p>{FILLER}</p>'
        mardun = f'<h2 id="topic-360">M</h2><p>{FILLER}</p>'
        cases = [
            # the table's topics, the pages, the problems the checker must report
            ({70: 'Timers'}, page, []),
            # a topic named only in a designated initializer still needs its section
            ({70: 'Timers', 360: 'MardunLadder'}, page, ['topic 360 (MardunLadder) has no section']),
            ({70: 'Timers', 360: 'MardunLadder'}, page + mardun, []),
            # a topic of the table that no source names
            ({70: 'Timers', 80: 'Counters'}, page + f'<h2 id="topic-80">C</h2><p>{FILLER}</p>',
             ['topic 80 (Counters) is named by no source']),
        ]
        for table, section, wanted in cases:
            with self.subTest(table=table, section=section[:30]):
                with tempfile.TemporaryDirectory() as d:
                    root = pathlib.Path(d)
                    (root / 'blocks' / 'forms').mkdir(parents=True)
                    (root / 'editions').mkdir()
                    (root / 'strings').mkdir()
                    (root / 'blocks' / 'forms' / 'window.cpp').write_text(WINDOW)
                    (root / 'blocks' / 'forms' / 'frame.h').write_text('#pragma once\n')
                    (root / 'editions' / 'series.cpp').write_text(SERIES)
                    (root / 'strings' / 'strings.tsv').write_text(STRINGS)
                    lines = check(root, table, {'index.html': '<p>contents</p>', 'page.html': section})
                    problems = [line for line in lines if line.startswith('help:') and 'problems' not in line]
                    for w in wanted:
                        self.assertTrue(any(w in line for line in problems), (w, problems))
                    self.assertEqual(len(problems), len(wanted), problems)

    def test_no_program(self):
        with tempfile.TemporaryDirectory() as d:
            root = pathlib.Path(d)
            (root / 'help').mkdir()
            (root / 'strings').mkdir()
            (root / 'help' / 'index.html').write_text('<p>contents</p>')
            (root / 'strings' / 'strings.tsv').write_text(STRINGS)
            out = io.StringIO()
            sys.argv = ['check_help.py', str(root), str(root / 'missing')]
            with contextlib.redirect_stdout(out):
                self.assertEqual(check_help.main(), 1)
            self.assertIn('could not be read', out.getvalue())


if __name__ == '__main__':
    unittest.main()
