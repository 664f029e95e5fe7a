#!/usr/bin/env python3
"""Checks that every text the sources mark for translation has a French translation.

Extracts the marked texts of the sources with xgettext into a template, then reads the
catalog: a text that is missing, left untranslated or marked fuzzy fails the check and is
named with the source line that uses it. msgfmt -c also runs, so format mismatches and
duplicate entries fail here as they fail the build.

Texts looked up with wxGetTranslation through a variable must be marked where they are written:
the check follows the variable to the loop or table it comes from and names every text there
that no wxTRANSLATE (or _) marks, since such a text reaches no catalog and stays English.

usage: check_translations.py <source folder> <catalog.po> <work folder>
"""
import os
import re
import subprocess
import sys

KEYWORDS = ["_", "wxTRANSLATE", "wxGetTranslation", "wxPLURAL:1,2", "wxTRANSLATE_IN_CONTEXT:1c,2",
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


MARKERS = {"_", "wxTRANSLATE", "wxTRANSLATE_IN_CONTEXT", "wxPLURAL"}
TOKEN = re.compile(r"""
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<string>(?:u8|[LuU])?R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)"|(?:u8|[LuU])?"(?:\\.|[^"\\\n])*")
  | (?P<char>'(?:\\.|[^'\\\n])+')
  | (?P<name>[A-Za-z_]\w*)
  | (?P<number>\d[\w.']*)
  | (?P<op>->|::|\S)
""", re.S | re.X)


def tokens_of(text):
    """The tokens of a C++ source as (kind, text, line), comments left out."""
    out = []
    line, counted = 1, 0
    for m in TOKEN.finditer(text):
        line += text.count("\n", counted, m.start())
        counted = m.start()
        kind = m.lastgroup if m.lastgroup != "delim" else "string"
        if kind != "comment":
            out.append((kind, m.group(), line))
    return out


def matching(tokens, i):
    """Index of the bracket closing the one at i."""
    pairs = {"(": ")", "[": "]", "{": "}"}
    opening = tokens[i][1]
    depth = 0
    for j in range(i, len(tokens)):
        if tokens[j][1] == opening:
            depth += 1
        elif tokens[j][1] == pairs[opening]:
            depth -= 1
            if depth == 0:
                return j
    return len(tokens) - 1


def unmarked_texts(group):
    """The texts of an initializer that no marker wraps: every text of a plain list of texts, and
    the texts of a table row that marks none of its own."""
    rows = []
    stack = []
    marked = set()
    i = 0
    while i < len(group):
        kind, text, _ = group[i]
        if kind == "name" and text in MARKERS and i + 1 < len(group) and group[i + 1][1] == "(":
            end = matching(group, i + 1)
            marked.update(range(i, end + 1))
        if text == "{":
            stack.append([])
        elif text == "}" and stack:
            rows.append(stack.pop())
        elif stack:
            stack[-1].append(i)
        i += 1
    if not rows:
        rows = [list(range(len(group)))]
    problems = []
    for row in rows:
        # An empty text has nothing to translate.
        texts = [i for i in row
                 if group[i][0] == "string" and not re.fullmatch(r'(?:u8|[LuU])?""', group[i][1])]
        if not texts:
            continue
        bare = [i for i in texts if i not in marked]
        others = [i for i in row if i not in marked and group[i][0] != "string" and group[i][1] != ","
                  and not (group[i][0] == "name" and group[i][1] in ("L", "u8"))]
        if others:
            # A table row: its displayed text is the one marked; a row marking none shows English.
            if len(bare) == len(texts):
                problems += bare
        else:
            problems += bare
    return [group[i] for i in problems]


def find_definition(tokens, name):
    """The initializer of a variable defined as name[...] = {...}, name = ..., or name{...}."""
    for i, (kind, text, _) in enumerate(tokens):
        if kind != "name" or text != name or i == 0:
            continue
        before = tokens[i - 1]
        if before[1] in (".", "->", "::") or not (before[0] == "name" or before[1] in ("*", "&")):
            continue
        j = i + 1
        while j < len(tokens) and tokens[j][1] == "[":
            j = matching(tokens, j) + 1
        if j >= len(tokens):
            continue
        if tokens[j][1] == "=":
            j += 1
            if j < len(tokens) and tokens[j][1] == "{":
                return tokens[j:matching(tokens, j) + 1]
            end = j
            while end < len(tokens) and tokens[end][1] not in (";", ","):
                end = matching(tokens, end) + 1 if tokens[end][1] in "([{" else end + 1
            return tokens[j:end]
        if tokens[j][1] == "{":
            return tokens[j:matching(tokens, j) + 1]
    return None


def loop_container(tokens, call, name):
    """The container of the nearest range-for before the call whose variable is name."""
    for i in range(call, 0, -1):
        if tokens[i][1] == "for" and i + 1 < len(tokens) and tokens[i + 1][1] == "(":
            end = matching(tokens, i + 1)
            if end < call:
                # The loop's body must hold the call.
                body = end + 1
                if body < len(tokens) and tokens[body][1] == "{" and matching(tokens, body) < call:
                    continue
            for j in range(i + 2, end):
                if tokens[j][1] == ":" and tokens[j - 1][1] == name:
                    return tokens[j + 1:end]
    return None


def check_lookups(sources):
    """Texts passed to wxGetTranslation through variables that no marker marks."""
    parsed = {}
    for path in sources:
        with open(path, encoding="utf-8", errors="replace") as f:
            parsed[path] = tokens_of(f.read())
    problems = []
    seen = set()
    for path, tokens in parsed.items():
        for i, (kind, text, line) in enumerate(tokens):
            if text != "wxGetTranslation" or i + 1 >= len(tokens) or tokens[i + 1][1] != "(":
                continue
            args = tokens[i + 2:matching(tokens, i + 1)]
            roots = [t for k, (kind2, t, _) in enumerate(args)
                     if kind2 == "name" and (k == 0 or args[k - 1][1] not in (".", "->", "::"))]
            for root in roots:
                initializer, written_in = None, path
                container = loop_container(tokens, i, root)
                if container:
                    if container[0][1] == "{":
                        initializer = container
                    elif container[0][0] == "name":
                        root = container[0][1]
                # The variable's definition: in the same file first, then anywhere in the sources.
                for other in [path] + [p for p in parsed if p != path]:
                    if initializer is not None:
                        break
                    initializer, written_in = find_definition(parsed[other], root), other
                if initializer is None:
                    continue
                for _, literal, literal_line in unmarked_texts(initializer):
                    where = f"{os.path.relpath(written_in)}:{literal_line}"
                    if where + literal in seen:
                        continue
                    seen.add(where + literal)
                    problems.append(f"unmarked     {literal}   written at {where}, looked up with "
                                    f"wxGetTranslation at {os.path.relpath(path)}:{line}")
    return problems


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
    lookups = check_lookups(sources)
    if lookups:
        print(f"{len(lookups)} text(s) reach wxGetTranslation without a mark, so no catalog holds them.")
        print("Mark each where it is written (wxTRANSLATE) and translate it in the catalog:")
        print("\n".join(lookups))
        failed = True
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
