#!/usr/bin/env python3
"""Checks the includes of the production sources against the order of the folders.

The top CMakeLists.txt lists the subsystem folders in dependency order (LUMORA_FOLDERS): a
folder includes only folders before it in that list. A core library (the sources of a folder
outside forms/, qt/ and module/, a Qt module the programs load at run time) includes no
forms/ header and no Qt; widgets/ (the window kit) and apps/
(the programs) have no core library. Tests, test doubles, benchmarks and fuzz targets are left
out: they may start the whole program. Every include that breaks a rule is listed with its file and line, and the
check fails. Usage: check_include_order.py <source folder>.
"""
import pathlib
import re
import sys

FOLDERS_BLOCK = re.compile(r'set\(LUMORA_FOLDERS\s+([^)]*)\)')
INCLUDE = re.compile(r'^\s*#\s*include\s+([<"])([^>"]+)[>"]')
# Folders of code that is not the programs': tests and what only tests, tools and benchmarks link.
NOT_PRODUCTION = {'tests', 'qtests', 'testing', 'bench', 'fuzz'}
# Folders without a core library: the window kit, and the programs themselves.
WINDOW_FOLDERS = {'widgets', 'apps'}
QT_HEADER = re.compile(r'^Q[A-Za-z]+$|^Qt[A-Za-z]*/')


def folder_order(root):
    text = (root / 'CMakeLists.txt').read_text(encoding='utf-8')
    found = FOLDERS_BLOCK.search(text)
    if not found:
        sys.exit('check_include_order: no set(LUMORA_FOLDERS ...) in CMakeLists.txt')
    return [word for word in found.group(1).split() if not word.startswith('#')]


def is_core(parts):
    return parts[0] not in WINDOW_FOLDERS and not ({'forms', 'qt', 'module'} & set(parts[1:-1]))


def findings(root, order):
    rank = {folder: i for i, folder in enumerate(order)}
    for folder in order:
        base = root / folder
        if not base.is_dir():
            continue
        for path in sorted(base.rglob('*')):
            if path.suffix not in ('.h', '.cpp', '.inc') or not path.is_file():
                continue
            parts = path.relative_to(root).parts
            if NOT_PRODUCTION & set(parts[1:-1]):
                continue
            core = is_core(parts)
            lines = path.read_text(encoding='utf-8', errors='replace').splitlines()
            for number, line in enumerate(lines, 1):
                include = INCLUDE.match(line)
                if not include:
                    continue
                quoted, name = include.group(1) == '"', include.group(2)
                where = f'{"/".join(parts)}:{number}: {line.strip()}'
                target = name.split('/')
                if quoted and len(target) > 1 and target[0] in rank:
                    if rank[target[0]] > rank[folder]:
                        yield f'{where}: {target[0]}/ comes after {folder}/ in LUMORA_FOLDERS'
                    elif core and 'forms' in target[1:-1]:
                        yield f'{where}: a core library includes a window header'
                elif core and not quoted and QT_HEADER.match(name):
                    yield f'{where}: a core library includes Qt'


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: check_include_order.py <source folder>')
    root = pathlib.Path(sys.argv[1])
    order = folder_order(root)
    problems = list(findings(root, order))
    for problem in problems:
        print(problem)
    if problems:
        print(f'{len(problems)} include(s) against the order of the folders '
              f'({" ".join(order)})', file=sys.stderr)
        return 1
    print(f'includes follow the order of the folders: {" ".join(order)}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
