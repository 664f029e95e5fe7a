#!/usr/bin/env python3
"""Checks that no source folder includes a folder listed after its own.

The folders of src/ are layered: each may include only itself and the folders before it in
ORDER. Every `#include "folder/..."` that names a later folder is printed with its file and
line, and the check fails; so does a folder of src/ that ORDER does not place. Includes of
folders outside src/ (the generated resources) are not layered.

usage: check_include_order.py <source folder> [--order first,second,...]
"""
import os
import re
import sys

ORDER = ["base", "units", "model", "pictures", "shapes", "render", "export", "print", "canvas", "dialogs", "update", "app"]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/')


def main(argv):
    if len(argv) not in (2, 4) or (len(argv) == 4 and argv[2] != "--order"):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root = argv[1]
    order = argv[3].split(",") if len(argv) == 4 else ORDER
    rank = {folder: index for index, folder in enumerate(order)}
    folders = sorted(entry for entry in os.listdir(root) if os.path.isdir(os.path.join(root, entry)))
    failures = []
    for folder in folders:
        if folder not in rank:
            failures.append(f"{root}/{folder}: a folder the layer order does not place ({' < '.join(order)})")
            continue
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        included = match.group(1)
                        if included in rank and rank[included] > rank[folder]:
                            failures.append(f"{path}:{number}: {folder} includes {included}, which is listed "
                                            f"after it ({' < '.join(order)})")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
