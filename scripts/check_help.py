#!/usr/bin/env python3
"""Checks the help pages against the program that shows them.

Every help topic number the program's code sets (a window's or menu item's HelpContextID, a
block dialog's topic, a palette category's or a ladder cell's topic, the topic of a message box
with a Help button) must be the id "topic-N" of a section of some page, and that section must
say something. Every link and picture of the pages must lead to a file of the help folder (and
to an id of that page where it names one).

A caption that a page sets in bold (<b>Locked</b>) is a caption of the window of the section's
topic: a text of the sources that set that topic (and of the sources their own headers name),
written there as a literal or as a string-table number. A caption in plain <b> is one that both
editions show; <b class="telvik"> or <b class="mardun"> marks one that only that edition's table
holds. Access-key marks (&), trailing blanks and a trailing ":" do not count. Usage:
check_help.py <source folder>.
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
# The texts of a source file and the numbers that may name string-table texts.
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
NUMBER = re.compile(r'\b(\d{3,4})\b')
LOCAL_INCLUDE = re.compile(r'#include\s+"([^"]+)\.h"')
EDITIONS = ('telvik', 'mardun')


def production_sources(source):
    for path in sorted(source.rglob('*.cpp')) + sorted(source.rglob('*.h')):
        rel = path.relative_to(source)
        if rel.parts[0].startswith('build') or 'tests' in rel.parts or 'testing' in rel.parts:
            continue
        yield path, rel


def code_topics(source, files=None):
    """topic -> the first file that sets it; `files` gathers every file that sets each topic."""
    topics = {}
    for path, rel in production_sources(source):
        text = path.read_text(encoding='utf-8', errors='replace')
        for pattern in TOPIC_PATTERNS:
            for m in pattern.finditer(text):
                topics.setdefault(int(m.group(1)), str(rel))
                if files is not None:
                    files.setdefault(int(m.group(1)), set()).add(rel)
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


def caption_key(text):
    """A caption as the user reads it: no access-key marks, single blanks, no trailing colon."""
    text = ' '.join(text.replace('&&', '\0').replace('&', '').replace('\0', '&').split())
    return text[:-1].rstrip() if text.endswith(':') else text


def string_table(source):
    """edition -> number -> English text, as each edition's table holds it."""
    rows = {'both': {}, 'telvik': {}, 'mardun': {}}
    for line in (source / 'strings' / 'strings.tsv').read_text(encoding='utf-8').splitlines():
        if not line or line.startswith('#'):
            continue
        cells = line.split('\t')
        if len(cells) >= 3 and cells[0].isdigit() and cells[1] in rows:
            rows[cells[1]][int(cells[0])] = cells[2]
    return {e: {**rows['both'], **rows[e]} for e in EDITIONS}


def window_captions(source, files, table):
    """edition -> the captions that the files can show: their own texts, those of the window
    sources (forms/) they include, and of the core sources that these name."""
    chosen, todo = set(files), list(files)
    while todo:
        rel = todo.pop()
        if 'forms' not in pathlib.PurePosixPath(rel).parts and rel not in files:
            continue  # a core source gives its own texts, not those of its includes
        text = (source / rel).read_text(encoding='utf-8', errors='replace')
        for m in LOCAL_INCLUDE.finditer(text):
            for ext in ('.cpp', '.h'):
                named = pathlib.PurePosixPath(m.group(1) + ext)
                if named not in chosen and (source / named).is_file() and named.parts[0] not in ('platform', 'strings'):
                    chosen.add(named)
                    todo.append(named)
    captions = {e: set() for e in EDITIONS}
    for rel in chosen:
        text = (source / rel).read_text(encoding='utf-8', errors='replace')
        literals = {caption_key(m.group(1)) for m in LITERAL.finditer(text)}
        for e in EDITIONS:
            captions[e] |= literals
            captions[e] |= {caption_key(table[e][int(n)]) for n in NUMBER.findall(text) if int(n) in table[e]}
    return captions


class Page(html.parser.HTMLParser):
    """The ids, links and pictures of one page, the words of each topic's section and the
    captions it sets in bold: (topic, caption, edition or None)."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids, self.links, self.words = set(), [], {}
        self.section = None
        self.captions, self.bold = [], None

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
        if tag == 'b':
            self.bold = [a.get('class'), '']

    def handle_endtag(self, tag):
        if tag == 'b' and self.bold is not None:
            self.captions.append((self.section, self.bold[1], self.bold[0]))
            self.bold = None

    def handle_data(self, data):
        if self.section is not None:
            self.words[self.section] += len(data.split())
        if self.bold is not None:
            self.bold[1] += data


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

    files = {}
    topics = code_topics(source, files)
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

    table = string_table(source)
    captions = {}
    quoted = 0
    for name, page in pages.items():
        for topic, text, edition in page.captions:
            quoted += 1
            key = caption_key(text)
            if topic is None or topic not in files:
                problems.append(f'{name}: "{key}" is set in bold outside the section of a topic the code sets')
                continue
            if edition not in (None,) + EDITIONS:
                problems.append(f'{name}: "{key}" names no edition ("{edition}")')
                continue
            if topic not in captions:
                captions[topic] = window_captions(source, files[topic], table)
            wanted = EDITIONS if edition is None else (edition,)
            missing = [e for e in wanted if key not in captions[topic][e]]
            if missing:
                problems.append(f'{name}: "{key}" is no caption of the window of topic {topic} in '
                                f'{" and ".join("Lumora(" + e.capitalize() + ")" for e in missing)}')

    for p in problems:
        print('help:', p)
    print(f'help: {len(pages)} pages, {len(held)} topics, {len(topics)} topics set by the code, '
          f'{quoted} captions, {len(problems)} problems')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
