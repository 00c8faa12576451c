#!/usr/bin/env python3
"""Checks the relative links of the guides: README.md and docs/*.md.

    tools/check-doc-links.py [ROOT]

Every relative link or image, [text](path), [text](path#anchor) or
[text](#anchor), must name a file or folder inside ROOT (the tree this script
sits in by default), and an anchor must be one of the heading anchors of the
Markdown file it points to, made as GitHub makes them: the heading's text
(code spans without their backticks, links by their text) in lower case, every
character but letters, digits, blanks, hyphens and underscores left out,
blanks turned into hyphens, and -1, -2, ... added to a repeated one. Links
with a scheme (https:, mailto:) are not followed. Code is skipped: fenced
blocks, lines indented by four blanks or more, and code spans.

Prints one line per broken link, "FILE:LINE: TARGET: what is wrong", and exits
with status 1 when there is one; else prints how many links it checked and
exits with status 0.
"""
import os
import re
import sys

LINK = re.compile(r'!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+"[^"]*")?\s*\)')
REFERENCE = re.compile(r'^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+"[^"]*")?\s*$')
HEADING = re.compile(r'^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$')
FENCE = re.compile(r'^\s{0,3}(```|~~~)')
CODE_SPAN = re.compile(r'(`+)(.+?)\1')
SCHEME = re.compile(r'^[A-Za-z][A-Za-z0-9+.-]*:')


def prose_lines(path):
    """(line number, text) of each line outside code, code spans blanked."""
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    fence = None
    for number, line in enumerate(lines, 1):
        opening = FENCE.match(line)
        if fence:
            if opening and opening.group(1) == fence:
                fence = None
            continue
        if opening:
            fence = opening.group(1)
            continue
        if line.startswith('    ') or line.startswith('\t'):
            continue
        yield number, line


def anchor_of(heading):
    text = CODE_SPAN.sub(lambda m: m.group(2), heading)
    text = re.sub(r'!?\[([^\]]*)\]\([^)]*\)', r'\1', text)
    text = text.lower()
    text = ''.join(c for c in text if c.isalnum() or c in ' -_')
    return text.replace(' ', '-')


ANCHORS = {}  # Markdown file -> its heading anchors


def anchors(path):
    if path not in ANCHORS:
        seen = {}
        found = set()
        for _, line in prose_lines(path):
            match = HEADING.match(line)
            if not match:
                continue
            anchor = anchor_of(match.group(2))
            count = seen.get(anchor, 0)
            seen[anchor] = count + 1
            found.add(anchor if count == 0 else f'{anchor}-{count}')
        ANCHORS[path] = found
    return ANCHORS[path]


def targets(line):
    for match in LINK.finditer(CODE_SPAN.sub(lambda m: ' ' * len(m.group(0)), line)):
        yield match.group(1)
    match = REFERENCE.match(line)
    if match:
        yield match.group(1)


def check(root):
    root = os.path.realpath(root)
    guides = [os.path.join(root, 'README.md')]
    docs = os.path.join(root, 'docs')
    if os.path.isdir(docs):
        guides += sorted(os.path.join(docs, name) for name in os.listdir(docs) if name.endswith('.md'))
    broken = checked = 0
    for guide in guides:
        if not os.path.isfile(guide):
            print(f'{os.path.relpath(guide, root)}: missing')
            broken += 1
            continue
        shown = os.path.relpath(guide, root)
        for number, line in prose_lines(guide):
            for target in targets(line):
                if not target or SCHEME.match(target):
                    continue
                checked += 1
                path, _, anchor = target.partition('#')
                resolved = os.path.realpath(os.path.join(os.path.dirname(guide), path)) if path else guide
                fault = None
                if os.path.commonpath([root, resolved]) != root:
                    fault = 'outside the tree'
                elif not os.path.exists(resolved):
                    fault = 'no such file'
                elif anchor and not resolved.endswith('.md'):
                    fault = 'an anchor into a file that is not Markdown'
                elif anchor and anchor not in anchors(resolved):
                    fault = f'no heading with the anchor #{anchor} in {os.path.relpath(resolved, root)}'
                if fault:
                    print(f'{shown}:{number}: {target}: {fault}')
                    broken += 1
    if broken:
        print(f'{broken} broken link{"s" if broken != 1 else ""}')
        return 1
    print(f'{checked} links in {len(guides)} files, none broken')
    return 0


if __name__ == '__main__':
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    sys.exit(check(sys.argv[1] if len(sys.argv) > 1 else here))
