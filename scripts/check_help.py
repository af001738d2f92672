#!/usr/bin/env python3
"""Checks the help pages against the program that shows them.

Every help topic number the program's code sets (a window's or menu item's HelpContextID, a
block dialog's topic, a palette category's or a ladder cell's topic, the topic of a message box
with a Help button) must be the id "topic-N" of a section of some page, and that section must
say something. Every link and picture of the pages must lead to a file of the help folder (and
to an id of that page where it names one). Usage: check_help.py <source folder>.
"""
import html.parser
import pathlib
import re
import sys

# Where the code sets a topic: each pattern's first group is the topic number.
TOPIC_PATTERNS = [
    re.compile(r'"HelpContextID",\s*(\d+)\)'),                       # a window or menu item
    re.compile(r'\b[kK]\w*HelpTopic\w*\s*=\s*(\d+)\s*;'),           # a named topic constant
    re.compile(r'MsgBoxWithHelp\([^;]*?,\s*(\d+)\s*\)\s*[;!=<>]', re.S),  # a box with a literal topic
    re.compile(r'BlockFrameSpec\s+\w+\{\s*"[^"]*"\s*,\s*\d+\s*,\s*"[^"]*"\s*,\s*(\d+)\s*,'),  # a block dialog
    re.compile(r'helpTopic\s*=\s*(\d+)\s*;'),                        # the palette's own topic
]
# The palette's categories: the last column of its table of buttons.
PALETTE_TABLE = re.compile(r'PaletteButton kButtons\[\] = \{(.*?)\n\};', re.S)
PALETTE_ROW = re.compile(r'\{"[^"]+",\s*\d+,\s*\d+,\s*(\d+)\}')
# The topics of the ladder's cells: the returns of HelpTopicOfCode.
CELL_TOPICS = re.compile(r'int HelpTopicOfCode\(.*?\n}\n', re.S)
RETURN_NUMBER = re.compile(r'return\s+(?:IsMardun\(\)\s*\?\s*(\d+)\s*:\s*)?(\d+)\s*;')
# A section needs at least this many words of its own to count as content.
MIN_WORDS = 25


def code_topics(source):
    topics = {}
    for path in sorted(source.rglob('*.cpp')) + sorted(source.rglob('*.h')):
        rel = path.relative_to(source)
        if rel.parts[0].startswith('build') or 'tests' in rel.parts or 'testing' in rel.parts:
            continue
        text = path.read_text(encoding='utf-8', errors='replace')
        for pattern in TOPIC_PATTERNS:
            for m in pattern.finditer(text):
                topics.setdefault(int(m.group(1)), str(rel))
        for body in PALETTE_TABLE.findall(text):
            for m in PALETTE_ROW.finditer(body):
                topics.setdefault(int(m.group(1)), str(rel))
        for body in CELL_TOPICS.findall(text):
            for m in RETURN_NUMBER.finditer(body):
                for g in m.groups():
                    if g:
                        topics.setdefault(int(g), str(rel))
    topics.pop(0, None)
    return topics


class Page(html.parser.HTMLParser):
    """The ids, links and pictures of one page, and the words of each topic's section."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids, self.links, self.words = set(), [], {}
        self.section = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if 'id' in a:
            self.ids.add(a['id'])
            m = re.fullmatch(r'topic-(\d+)', a['id'])
            if m:
                self.section = int(m.group(1))
                self.words.setdefault(self.section, 0)
        if tag == 'a' and a.get('href'):
            self.links.append(('link', a['href']))
        if tag == 'img':
            self.links.append(('picture', a.get('src', '')))

    def handle_data(self, data):
        if self.section is not None:
            self.words[self.section] += len(data.split())


def main():
    source = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else '.').resolve()
    help_dir = source / 'help'
    problems = []
    pages = {}
    for path in sorted(help_dir.glob('*.html')):
        page = Page()
        page.feed(path.read_text(encoding='utf-8'))
        pages[path.name] = page
    if 'index.html' not in pages:
        problems.append('help/index.html (the contents) is missing')

    held = {}
    for name, page in pages.items():
        for topic, words in page.words.items():
            if topic in held:
                problems.append(f'topic {topic} is in {held[topic]} and in {name}')
            held[topic] = name
            if words < MIN_WORDS:
                problems.append(f'{name}: the section of topic {topic} says too little ({words} words)')

    topics = code_topics(source)
    if len(topics) < 10:
        problems.append(f'only {len(topics)} help topics were found in the code: the patterns no longer match it')
    for topic, where in sorted(topics.items()):
        if topic not in held:
            problems.append(f'topic {topic} (set in {where}) has no section id="topic-{topic}" in the help pages')

    for name, page in pages.items():
        for kind, target in page.links:
            if re.match(r'^[a-z]+:', target):
                if not target.startswith('mailto:'):
                    problems.append(f'{name}: the {kind} {target} leaves the help pages')
                continue
            file, _, anchor = target.partition('#')
            file = file or name
            if not (help_dir / file).is_file():
                problems.append(f'{name}: the {kind} {target} leads to no file')
            elif anchor and file in pages and anchor not in pages[file].ids:
                problems.append(f'{name}: the {kind} {target} names no id of {file}')
            elif kind == 'picture' and not file.lower().endswith('.png'):
                problems.append(f'{name}: the picture {target} is not a PNG file')

    for p in problems:
        print('help:', p)
    print(f'help: {len(pages)} pages, {len(held)} topics, {len(topics)} topics set by the code, '
          f'{len(problems)} problems')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
