#!/usr/bin/python3
"""Checks that docs/architecture.md says what the tree holds.

  scripts/check_architecture_notes.py [SOURCE_DIR]

1. The dependency list of the notes (the code block after "## Layers", one line per
   library: "name -> dep, dep" or "name -> (none)") names every library of the tree with
   exactly the project libraries its r6600_library(... DEPS ...) line links.
2. Every library of the tree is described: a heading "### <name> (`<its folder>`)" under
   "## Libraries" with text below it, and no such heading names a library that is not one.
3. Every name written in backticks in the notes and the glossary that looks like code (a
   class, function or namespace name, possibly qualified with "::") occurs in src/, and
   every path in backticks (holding a "/") exists.
4. Every include is noted: a file of a library's folder includes (quoted or in angle
   brackets) only headers of its own library and of the libraries its DEPS name; an
   include of a library that links it runs up a layer, any other is a missing DEPS entry,
   reported with the library to add and the line to add it to. The top folders under src/
   include each other without a loop.
5. No library declares a project library that it does not use: every library in its DEPS
   has a header that some file of the library's folder includes.

Prints what differs and exits 1, or exits 0 when the notes are true. The suite runs it.
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
NOTES = ROOT / "docs" / "architecture.md"
GLOSSARY = ROOT / "docs" / "glossary.md"


def cmake_libraries():
    """({library: set of project libraries it links}, {library: its folder}) from
    src/**/CMakeLists.txt."""
    found = {}
    folders = {}
    for cmake in sorted((ROOT / "src").rglob("CMakeLists.txt")):
        text = cmake.read_text()
        for m in re.finditer(r"r6600_library\((\w+)([^)]*)\)", text, re.S):
            deps = m.group(2).split()
            deps = deps[deps.index("DEPS") + 1:] if "DEPS" in deps else []
            found[m.group(1)] = set(deps)
            folders[m.group(1)] = cmake.parent.relative_to(ROOT).as_posix()
    project = set(found)
    return {name: deps & project for name, deps in found.items()}, folders


def described_libraries(text):
    """{library: (folder, text of its section)} from the "### name (`folder`)" headings
    after "## Libraries"."""
    section = text.split("## Libraries", 1)[1] if "## Libraries" in text else ""
    section = re.split(r"^## ", section, flags=re.M)[0]
    described = {}
    parts = re.split(r"^### (\w+) \(`([^`]+)`\)[ \t]*$", section, flags=re.M)
    for i in range(1, len(parts) - 2, 3):
        described[parts[i]] = (parts[i + 1], parts[i + 2].strip())
    return described


def noted_arrows(text):
    """{library: set} from the first code block after the "## Layers" heading."""
    section = text.split("## Layers", 1)[1]
    block = re.search(r"```\n(.*?)```", section, re.S).group(1)
    arrows = {}
    for line in block.splitlines():
        m = re.match(r"\s*(\w+)\s+->\s+(.*?)\s*$", line)
        if not m:
            continue
        deps = set() if m.group(2) == "(none)" else {d.strip() for d in m.group(2).split(",")}
        arrows[m.group(1)] = deps
    return arrows


def source_words():
    words = set()
    for path in (ROOT / "src").rglob("*"):
        if path.suffix in (".h", ".cpp", ".txt"):
            words.update(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", path.read_text(errors="replace")))
    return words


def check_names(path, words, problems):
    text = path.read_text()
    # Code spans, without the fenced blocks.
    text = re.sub(r"```.*?```", "", text, flags=re.S)
    for span in re.findall(r"`([^`\n]+)`", text):
        if "/" in span and " " not in span and "<" not in span and not span.startswith('"'):
            target = span.rstrip("/").split(":")[0]
            if not any((base / target).exists() for base in (ROOT, ROOT / "src")):
                problems.append(f"{path.name}: path `{span}` does not exist")
            continue
        name = re.sub(r"(<.*>|\(.*\)|\.\.\.)$", "", span)
        if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*", name):
            continue  # texts, file names, commands
        if re.fullmatch(r"[a-z0-9_]+", name) and "_" not in name:
            continue  # a plain word: a library or folder name
        for part in name.split("::"):
            if part not in words:
                problems.append(f"{path.name}: `{span}` names {part!r}, which is not in src/")
                break


def library_of(path, folders):
    """The library whose folder holds path (the deepest one), or None."""
    best = None
    for name, folder in folders.items():
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(folders[best]):
                best = name
    return best


def linked_closure(libraries):
    """{library: every project library it links, directly or through others}."""
    closure = {}

    def visit(name):
        if name not in closure:
            closure[name] = set()
            for dep in libraries.get(name, ()):
                closure[name] |= {dep} | visit(dep)
        return closure[name]

    for name in libraries:
        visit(name)
    return closure


INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|<([^>]+)>)', re.M)


def project_includes(path):
    """(as written, header path) for each include of path that names a header under src/,
    quoted or in angle brackets; a quoted name that is not there is beside the file or
    generated, an angle-bracket one is a system or third-party header."""
    for m in INCLUDE.finditer(path.read_text(errors="replace")):
        name = m.group(1) or m.group(2)
        header = ROOT / "src" / name
        if header.is_file():
            yield name, header


def check_includes(libraries, folders, problems):
    """A file of a library's folder includes only headers of its own library and of the
    libraries its DEPS name. An include of a library that links this one (directly or
    through others) runs up a layer; an include of any other library not in the DEPS is a
    missing entry, named with the line to change. Each library that a library links
    directly is one whose header a file of its folder includes. The top folders under src/
    include each other without a loop."""
    closure = linked_closure(libraries)
    included = {name: set() for name in libraries}
    missing = {}  # (library, library it includes) -> [(file, include), ...]
    top_arrows = {}
    for path in sorted((ROOT / "src").rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        rel = path.relative_to(ROOT).as_posix()
        owner = library_of(path.parent.relative_to(ROOT).as_posix(), folders)
        for name, header in project_includes(path):
            header_rel = header.relative_to(ROOT).as_posix()
            target = library_of(header.parent.relative_to(ROOT).as_posix(), folders)
            if owner and target and target != owner:
                included[owner].add(target)
                if owner in closure[target]:
                    problems.append(f"{rel}: includes {name} of library {target}, which "
                                    f"{owner} does not link (an include up a layer)")
                elif target not in libraries[owner]:
                    missing.setdefault((owner, target), []).append((rel, name))
            source_top, header_top = rel.split("/")[1], header_rel.split("/")[1]
            if source_top != header_top:
                top_arrows.setdefault(source_top, set()).add(header_top)
    for (owner, target), uses in sorted(missing.items()):
        first, name = uses[0]
        more = f" and {len(uses) - 1} more" if len(uses) > 1 else ""
        problems.append(f"{folders[owner]}/CMakeLists.txt: add {target} to the DEPS of {owner}"
                        f" and to its line \"{owner} -> ...\" of the layer list in "
                        f"docs/architecture.md ({first} includes {name}{more})")
    for name in sorted(libraries):
        for dep in sorted(libraries[name] - included[name]):
            problems.append(f"{folders[name]}/CMakeLists.txt: {name} links {dep}, but no file "
                            f"of {folders[name]} includes a header of {dep} (an unused "
                            f"dependency)")
    # A loop between top folders: depth-first search for a path back to the start.
    for start in sorted(top_arrows):
        stack, seen = [(start, [start])], set()
        while stack:
            folder, trail = stack.pop()
            for nxt in sorted(top_arrows.get(folder, ())):
                if nxt == start:
                    if start == min(trail):  # each loop once, from its first folder
                        problems.append("src/: the top folders include each other in a loop: "
                                        + " -> ".join(trail + [start]))
                    stack = []
                    break
                if nxt not in seen:
                    seen.add(nxt)
                    stack.append((nxt, trail + [nxt]))


def main():
    problems = []
    text = NOTES.read_text()
    libraries, folders = cmake_libraries()
    arrows = noted_arrows(text)
    for name in sorted(set(libraries) | set(arrows)):
        if name not in arrows:
            problems.append(f"architecture.md: library {name} is missing from the layer list")
        elif name not in libraries:
            problems.append(f"architecture.md: the layer list names {name}, which is no library")
        elif arrows[name] != libraries[name]:
            problems.append(
                f"architecture.md: {name} links {', '.join(sorted(libraries[name])) or '(none)'}"
                f", the notes say {', '.join(sorted(arrows[name])) or '(none)'}")
    described = described_libraries(text)
    for name in sorted(set(libraries) | set(described)):
        if name not in described:
            problems.append(f"architecture.md: library {name} ({folders[name]}) has no section"
                            f" \"### {name} (`{folders[name]}`)\" under \"## Libraries\"")
        elif name not in libraries:
            problems.append(f"architecture.md: the section of {name} describes no library")
        elif described[name][0] != folders[name]:
            problems.append(f"architecture.md: the section of {name} names "
                            f"`{described[name][0]}`, its folder is `{folders[name]}`")
        elif not described[name][1]:
            problems.append(f"architecture.md: the section of {name} says nothing")
    check_includes(libraries, folders, problems)
    words = source_words()
    for path in (NOTES, GLOSSARY):
        if path.exists():
            check_names(path, words, problems)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
