"""The docs against the tree: every make goal, option, program, script and
file path that README.md, docs/ and the folders' READMEs name exists, and
every relative link (and its #anchor) resolves. A failure names the doc, the
line and what it names that is missing.

What counts as a name: text in `code` and the lines of fenced code blocks.
A path is checked when its first folder is one of the repository's (src/,
tools/, ...), a file name with a source extension (.h, .cpp, .py, .sh, ...)
when no file of the tree has that name. Paths made at build or run time
(build/, demo/, ~/Tallomir/) and placeholders in capitals are left alone."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "../.."))

SOURCE_EXTENSIONS = (".h", ".cpp", ".c", ".py", ".sh")
# Where a program's options are written, for an option named after it.
OPTION_SOURCES = {
    "tallomir-armsim": ["armsim/options.cpp"],
    "tallomir-board": ["board/boardOptions.cpp"],
    "tallomir-linkcheck": ["linkcheck/options.cpp"],
    "tallomir-menu": ["packaging/tallomir-menu"],
}
# Folders whose files may define any option a doc names on its own.
OPTION_FOLDERS = ["armsim", "board", "linkcheck", "packaging", "tools", "tests/windows", "tests/arm64"]
# Variables of programs outside the tree that the docs may set.
OUTSIDE_VARIABLES = {"LIBGL_ALWAYS_SOFTWARE", "MESA_GL_VERSION_OVERRIDE", "CMAKE_PREFIX_PATH"}

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
SPAN = re.compile(r"`([^`]+)`")
MAKE = re.compile(r"(?:^|[\s;&|(])make((?:\s+[A-Z_][A-Z0-9_]*=\S*)*)((?:\s+[a-z][\w-]*)*)")
ASSIGNMENT = re.compile(r"(?:^|\s)([A-Z][A-Z0-9_]*)=(?!=)")
OPTION = re.compile(r"(?<![\w-])(--[a-z][\w-]*)")
PROGRAM = re.compile(r"(?<![\w/-])(tallomir-[a-z][\w-]*)")


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def docs(root):
    """The docs, relative to root: README.md, docs/*.md and the READMEs of
    the top folders."""
    found = ["README.md"] if os.path.exists(os.path.join(root, "README.md")) else []
    for folder in sorted(os.listdir(root)):
        if folder.startswith(".") or folder.startswith("build") or folder == "demo":
            continue
        path = os.path.join(root, folder)
        if not os.path.isdir(path):
            continue
        if folder == "docs":
            found += ["docs/" + name for name in sorted(os.listdir(path)) if name.endswith(".md")]
        elif os.path.exists(os.path.join(path, "README.md")):
            found.append(folder + "/README.md")
    return found


def slug(heading):
    """The anchor a Markdown renderer gives a heading."""
    text = re.sub(r"[`*_]", "", heading.strip().lower())
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path):
    seen, found = {}, set()
    fenced = False
    for line in read(path).splitlines():
        if line.startswith("```"):
            fenced = not fenced
        elif not fenced and line.startswith("#"):
            base = slug(line.lstrip("#"))
            count = seen.get(base, 0)
            seen[base] = count + 1
            found.add(base if count == 0 else "%s-%d" % (base, count))
    return found


class Tree:
    """What the docs may name, read once from the tree at root."""

    def __init__(self, root):
        self.root = root
        self.files = set()
        self.names = set()
        for top, dirs, files in os.walk(root):
            rel = os.path.relpath(top, root)
            dirs[:] = [d for d in dirs if not (d.startswith(".") and d != ".ci")
                       and not (rel == "." and (d.startswith("build") or d == "demo"))
                       and d != "__pycache__"]
            for name in files:
                self.files.add(os.path.normpath(os.path.join(rel, name)))
                self.names.add(name)
        self.tops = {p.split(os.sep)[0] for p in self.files if os.sep in p}
        makefile = read(os.path.join(root, "Makefile")) if "Makefile" in self.files else ""
        self.goals = set(re.findall(r"(?m)^([a-z][\w-]*)\s*:(?!=)", makefile))
        self.programs = set()
        for path in self.files:
            if path.endswith("CMakeLists.txt"):
                self.programs |= set(re.findall(r"add_executable\(\s*([\w-]+)",
                                                read(os.path.join(root, path))))
        self.programs |= {os.path.basename(p) for p in self.files
                          if p.startswith("packaging" + os.sep) and "." not in os.path.basename(p)}
        self._texts = {}

    def text(self, path):
        if path not in self._texts:
            full = os.path.join(self.root, path)
            self._texts[path] = read(full) if os.path.isfile(full) else ""
        return self._texts[path]

    def defines_option(self, option, program=None):
        if program in OPTION_SOURCES:
            paths = OPTION_SOURCES[program]
        else:
            paths = [p for p in self.files if p.split(os.sep)[0] in OPTION_FOLDERS
                     or p.startswith(tuple(f + os.sep for f in OPTION_FOLDERS))]
        pattern = re.compile(re.escape(option) + r"(?![\w-])")
        return any(pattern.search(self.text(p)) for p in paths)

    def mentions(self, word):
        pattern = re.compile(r"\b" + re.escape(word) + r"\b")
        return any(pattern.search(self.text(p)) for p in self.files
                   if not p.endswith(".md") and not p.endswith(".png"))


def code_of(text):
    """(line number, code) for each code span and each fenced code line."""
    found = []
    fenced = False
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith("```"):
            fenced = not fenced
            continue
        if fenced:
            found.append((number, line.split("#")[0] if line.lstrip()[:1] != "#" else ""))
        else:
            found += [(number, span) for span in SPAN.findall(line)]
    return found


def placeholder(token):
    return bool(re.search(r"[A-Z]{2,}|\.\.\.|[*{}<>$\\]", token))


def check_path(tree, token):
    """None, or why the path token names nothing in the tree."""
    token = token.rstrip(".,;:)")
    if placeholder(token) or token.startswith(("/", "~", "..", "http")):
        return None
    if "/" in token:
        first = token.split("/")[0]
        if first not in tree.tops:
            return None
        path = os.path.normpath(token)
        if path in tree.files or any(f.startswith(path + os.sep) for f in tree.files):
            return None
        return "path `%s`, which is not in the tree" % token
    if token.endswith(SOURCE_EXTENSIONS) and re.fullmatch(r"[\w.-]+", token):
        if token not in tree.names:
            return "file `%s`, which no file of the tree is called" % token
    return None


def problems_in(tree, doc):
    """'doc:line: names ...' for each name in doc that the tree lacks."""
    found = []
    text = read(os.path.join(tree.root, doc))
    here = os.path.dirname(doc)

    def report(number, what):
        found.append("%s:%d: names %s" % (doc, number, what))

    for number, line in enumerate(text.splitlines(), 1):
        for target in LINK.findall(line):
            if re.match(r"[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            resolved = os.path.normpath(os.path.join(here, path)) if path else doc
            full = os.path.join(tree.root, resolved)
            if not os.path.exists(full):
                report(number, "link `%s`, whose file %s does not exist" % (target, resolved))
            elif anchor and resolved.endswith(".md") and anchor not in anchors(full):
                report(number, "link `%s`, but %s has no heading #%s" % (target, resolved, anchor))

    for number, code in code_of(text):
        for variables, goals in MAKE.findall(code):
            for goal in goals.split():
                if goal not in tree.goals:
                    report(number, "make goal `%s`, which the Makefile does not define" % goal)
                break  # the first word after make is the goal; the rest is prose
        for variable in ASSIGNMENT.findall(code):
            if variable not in OUTSIDE_VARIABLES and not tree.mentions(variable):
                report(number, "variable `%s`, which nothing in the tree reads" % variable)
        for program in PROGRAM.findall(code):
            if program not in tree.programs:
                report(number, "program `%s`, which no CMake target or packaged script "
                       "builds" % program)
        words = code.split()
        command = [w for w in words if not ASSIGNMENT.match(w)]
        first = os.path.basename(command[0]) if command else ""
        ours = (not first or first.startswith("--") or first == "make" or first in tree.programs
                or check_path(tree, command[0]) is None and "/" in command[0]
                and command[0].split("/")[0] in tree.tops)
        for option in OPTION.findall(code) if ours else []:
            if not tree.defines_option(option, first):
                report(number, "option `%s`%s, which no program of the tree takes"
                       % (option, " of " + first if first in OPTION_SOURCES else ""))
        for token in words:
            why = check_path(tree, token)
            if why:
                report(number, why)
    return found


def problems(root):
    tree = Tree(root)
    return [p for doc in docs(root) for p in problems_in(tree, doc)]


class TheDocs(unittest.TestCase):
    def test_every_name_and_link_in_the_docs_exists(self):
        found = problems(ROOT)
        self.assertEqual(found, [], "\n" + "\n".join(found))

    def test_each_kind_of_missing_name_is_reported_with_its_line(self):
        # A small tree whose doc names one missing thing of each kind, each
        # beside a good one.
        with tempfile.TemporaryDirectory() as root:
            def put(path, text):
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write(text)
            put("Makefile", "PORT ?=\nrun: build\n\t@tools/run.sh $(PORT)\nbuild:\n")
            put("tools/run.sh", "#!/bin/sh\n# --port DEVICE\n")
            put("src/main.cpp", "int main() {}\n")
            put("board/CMakeLists.txt", "add_executable(tallomir-board main.cpp)\n")
            put("board/boardOptions.cpp", '{"--view", nullptr, "shows"},\n')
            put("docs/other.md", "# Other\n\n## A part\n")
            put("docs/guide.md", "\n".join([
                "# Guide",
                "`make run PORT=/dev/ttyACM0`, `make runn`",                       # 2
                "`tools/run.sh --port X`, `tools/ron.sh`, `src/main.cpp`",        # 3
                "`tallomir-board --view`, `tallomir-board --viwe`",               # 4
                "`tallomir-boards`, `main.cpp`, `mian.cpp`, `build/x`, `~/y`",    # 5
                "[ok](other.md#a-part), [bad](other.md#no-part), [gone](no.md)",  # 6
                "```sh",
                "make build       # builds",                                      # 8
                "BAD_VAR=1 make install",                                         # 9
                "```",
                "[here](#guide), [not here](#nowhere), `--port`, `--nowhere`",    # 11
                "`sudo udevadm control --reload`, `SUBSYSTEM==\"tty\"`",          # 12
            ]) + "\n")
            self.assertEqual(problems(root), [
                "docs/guide.md:6: names link `other.md#no-part`, but docs/other.md has no "
                "heading #no-part",
                "docs/guide.md:6: names link `no.md`, whose file docs/no.md does not exist",
                "docs/guide.md:11: names link `#nowhere`, but docs/guide.md has no heading "
                "#nowhere",
                "docs/guide.md:2: names make goal `runn`, which the Makefile does not define",
                "docs/guide.md:3: names path `tools/ron.sh`, which is not in the tree",
                "docs/guide.md:4: names option `--viwe` of tallomir-board, which no program "
                "of the tree takes",
                "docs/guide.md:5: names program `tallomir-boards`, which no CMake target or "
                "packaged script builds",
                "docs/guide.md:5: names file `mian.cpp`, which no file of the tree is called",
                "docs/guide.md:9: names make goal `install`, which the Makefile does not "
                "define",
                "docs/guide.md:9: names variable `BAD_VAR`, which nothing in the tree reads",
                "docs/guide.md:11: names option `--nowhere`, which no program of the tree takes",
            ])


if __name__ == "__main__":
    unittest.main()
