#!/usr/bin/env python3
"""Checks the help pages against the program that shows them.

Every help topic of the program's table (editions/help_topics.h, printed by the program
`lumora-help-topics`) must be the id "topic-N" of a section of some page, that section must say
something, and some source of the program must name the topic. Every link and picture of the
pages must lead to a file of the help folder (and to an id of that page where it names one).

A caption that a page sets in bold (<b>Locked</b>) is a caption of the window of the section's
topic: a text of the sources that set that topic (and of the sources their own headers name),
written there as a literal or as a string-table number. A caption in plain <b> is one that both
editions show; <b class="telvik"> or <b class="mardun"> marks one that only that edition's table
holds. Access-key marks (&), trailing blanks and a trailing ":" do not count. The sources of a
topic are those that name it (HelpTopic::Name); a source that names more than MAX_WINDOW_TOPICS
topics is a map of topics (the table, the palette, the ladder's cells), not a window, and gives
no captions. Usage: check_help.py <source folder> <lumora-help-topics program>.
"""
import html.parser
import pathlib
import re
import subprocess
import sys

# A source naming more topics than this is a map of topics, not the source of a window.
MAX_WINDOW_TOPICS = 8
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


def topic_table(program):
    """topic -> its name, as the program's table holds it (run `program`)."""
    out = subprocess.run([str(program)], check=True, capture_output=True, text=True).stdout
    table = {}
    for line in out.splitlines():
        number, _, name = line.partition('\t')
        if number.strip().isdigit() and re.fullmatch(r'\w+', name.strip()):
            table[int(number)] = name.strip()
    return table


def code_topics(source, table, files):
    """topic -> the first source that names it; `files` gathers the window sources of each
    topic. Topics of the table that no source names are left out."""
    names = {name: topic for topic, name in table.items()}
    naming = re.compile(r'\bHelpTopic::(\w+)\b')
    topics = {}
    for path, rel in production_sources(source):
        text = path.read_text(encoding='utf-8', errors='replace')
        named = {names[m.group(1)] for m in naming.finditer(text) if m.group(1) in names}
        for topic in named:
            topics.setdefault(topic, str(rel))
            if len(named) <= MAX_WINDOW_TOPICS:
                files.setdefault(topic, set()).add(rel)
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

    table = {}
    if len(sys.argv) < 3:
        problems.append('the program that prints the table of help topics was not given')
    else:
        try:
            table = topic_table(sys.argv[2])
        except (OSError, subprocess.CalledProcessError) as e:
            problems.append(f'the table of help topics could not be read from {sys.argv[2]}: {e}')
        if not table and len(problems) == 0:
            problems.append(f'{sys.argv[2]} printed no help topics')
    files = {}
    topics = code_topics(source, table, files)
    for topic, name in sorted(table.items()):
        if topic not in held:
            problems.append(f'topic {topic} ({name}) has no section id="topic-{topic}" in the help pages')
        if topic not in topics:
            problems.append(f'topic {topic} ({name}) is named by no source of the program')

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

    strings = string_table(source)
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
                captions[topic] = window_captions(source, files[topic], strings)
            wanted = EDITIONS if edition is None else (edition,)
            missing = [e for e in wanted if key not in captions[topic][e]]
            if missing:
                problems.append(f'{name}: "{key}" is no caption of the window of topic {topic} in '
                                f'{" and ".join("Lumora(" + e.capitalize() + ")" for e in missing)}')

    for p in problems:
        print('help:', p)
    print(f'help: {len(pages)} pages, {len(held)} topics, {len(table)} topics in the table, '
          f'{quoted} captions, {len(problems)} problems')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
