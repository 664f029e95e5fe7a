#!/usr/bin/env python3
"""Checks that every text the sources mark for translation has a French translation.

Extracts the marked texts of the sources with xgettext into a template, then reads the
catalog: a text that is missing, left untranslated or marked fuzzy fails the check and is
named with the source line that uses it. msgfmt -c also runs, so format mismatches and
duplicate entries fail here as they fail the build.

usage: check_translations.py <source folder> <catalog.po> <work folder>
"""
import os
import subprocess
import sys

KEYWORDS = ["_", "wxTRANSLATE", "wxPLURAL:1,2", "wxTRANSLATE_IN_CONTEXT:1c,2",
            "wxGETTEXT_IN_CONTEXT:1c,2", "wxGETTEXT_IN_CONTEXT_PLURAL:1c,2,3"]


def unquote(text):
    text = text.strip()
    if not (text.startswith('"') and text.endswith('"')):
        raise ValueError("not a quoted string: " + text)
    return text[1:-1]


def read_po(path):
    """Returns the entries of a .po file as dicts (ctxt, id, plural, strs, fuzzy, ref)."""
    entries = []
    entry = None
    field = None

    def finish():
        if entry is not None and "id" in entry:
            entries.append(entry)

    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip():
                finish()
                entry, field = None, None
                continue
            if entry is None:
                entry = {"ctxt": None, "plural": None, "strs": {}, "fuzzy": False, "ref": ""}
            if line.startswith("#~"):
                entry["obsolete"] = True
                continue
            if line.startswith("#,"):
                entry["fuzzy"] = entry["fuzzy"] or "fuzzy" in line
                continue
            if line.startswith("#:"):
                entry["ref"] += line[2:].strip() + " "
                continue
            if line.startswith("#"):
                continue
            if line.startswith('"'):
                if field is None:
                    raise ValueError(f"{path}: a continuation line without a field: {line}")
                if field[0] == "strs":
                    entry["strs"][field[1]] += unquote(line)
                else:
                    entry[field[0]] += unquote(line)
                continue
            key, _, value = line.partition(" ")
            if key == "msgctxt":
                finish()
                entry = {"ctxt": "", "plural": None, "strs": {}, "fuzzy": entry["fuzzy"],
                         "ref": entry["ref"]}
                entry["ctxt"] = unquote(value)
                field = ("ctxt",)
            elif key == "msgid":
                entry["id"] = unquote(value)
                field = ("id",)
            elif key == "msgid_plural":
                entry["plural"] = unquote(value)
                field = ("plural",)
            elif key.startswith("msgstr"):
                index = 0
                if "[" in key:
                    index = int(key[key.index("[") + 1:key.index("]")])
                entry["strs"][index] = unquote(value)
                field = ("strs", index)
            else:
                raise ValueError(f"{path}: unknown line: {line}")
    finish()
    return [e for e in entries if not e.get("obsolete")]


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    source_dir, po_path, work_dir = sys.argv[1:]
    os.makedirs(work_dir, exist_ok=True)
    sources = []
    for root, _, files in os.walk(source_dir):
        sources += [os.path.join(root, n) for n in files if n.endswith((".cpp", ".h"))]
    sources.sort()
    list_path = os.path.join(work_dir, "sources.txt")
    with open(list_path, "w", encoding="utf-8") as f:
        f.write("\n".join(sources) + "\n")
    pot_path = os.path.join(work_dir, "drevon2.pot")
    subprocess.run(["xgettext", "--from-code=UTF-8", "--language=C++", "--add-location=file",
                    "--force-po", "-o", pot_path, "-f", list_path]
                   + ["--keyword=" + k for k in KEYWORDS], check=True)
    fmt = subprocess.run(["msgfmt", "-c", "-o", os.devnull, po_path], capture_output=True, text=True)
    failed = False
    if fmt.returncode != 0:
        print(f"msgfmt -c refuses {po_path}:\n{fmt.stderr}")
        failed = True

    catalog = {}
    for e in read_po(po_path):
        key = (e["ctxt"], e["id"])
        if key in catalog and e["id"]:
            print(f'duplicate entry in {po_path}: msgid "{e["id"]}"')
            failed = True
        catalog[key] = e

    problems = []
    for t in read_po(pot_path):
        if not t["id"]:
            continue
        key = (t["ctxt"], t["id"])
        where = t["ref"].strip() or "?"
        e = catalog.get(key)
        context = f' (msgctxt "{t["ctxt"]}")' if t["ctxt"] is not None else ""
        if e is None:
            problems.append(f'missing      msgid "{t["id"]}"{context}   used in {where}')
        elif e["fuzzy"]:
            problems.append(f'fuzzy        msgid "{t["id"]}"{context}   used in {where}')
        elif not e["strs"] or any(not s for s in e["strs"].values()):
            problems.append(f'untranslated msgid "{t["id"]}"{context}   used in {where}')
        elif (t["plural"] is None) != (e["plural"] is None):
            problems.append(f'plural form differs for msgid "{t["id"]}"{context}   used in {where}')
    if problems:
        print(f"{len(problems)} text(s) of the sources have no French translation in {po_path}.")
        print("Add each to the catalog (msgid as in the source, msgstr in French):")
        print("\n".join(problems))
        failed = True
    if failed:
        return 1
    print(f"every marked text of {source_dir} has a French translation in {po_path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
