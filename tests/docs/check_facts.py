#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the facts that the project's documents state about the program
outside their generated parts (generated.py writes and checks those) against
the program's own tables, as the facts program prints them (doc_facts.cpp):
the window's captions, menus and access keys where the prose names them, the
options, exit codes, batch line limit and version of tramelo-convert, the
search ids and the desktop file's comments.

    check_facts.py --source DIR (--facts-program PROGRAM | --facts FILE)
                   [--only DOCUMENT]...

Every stale fact is reported on a line of its own, naming the document and the
fact ("README.md: exit status 3 is not documented"); the exit status is 1 when
any fact is stale. The documents are read from their sources (templates
included, whose @VARIABLES@ CMake fills in). The man pages are rendered with
groff first, as man shows them.
"""
import argparse
import functools
import html.parser
import json
import re
import subprocess
import sys
from dataclasses import dataclass, field
from pathlib import Path

README = "README.md"
DESKTOPS = "docs/desktops.md"
HELP_PAGE = "resources/Help.html"
MAN_WINDOW = "packaging/man/tramelo.1.in"
MAN_TOOL = "packaging/man/tramelo-convert.1.in"
DESKTOP_FILE = "packaging/org.example.Tramelo.desktop.in"
DOCUMENTS = (README, DESKTOPS, HELP_PAGE, MAN_WINDOW, MAN_TOOL, DESKTOP_FILE)

# The facts ------------------------------------------------------------------

@dataclass
class Unit:
    key: str
    name: str
    rule: str
    factor: str
    offset: str
    definition: str
    category: "Category" = field(repr=False)

    @property
    def is_base(self):
        return self.category.units[0] is self


@dataclass
class Category:
    key: str
    caption: str
    units: list
    common_order: list


class Facts:
    def __init__(self, data):
        self.data = data
        self.version = data["version"]
        self.categories = []
        for item in data["categories"]:
            category = Category(item["key"], item["caption"], [], item["common_order"])
            for unit in item["units"]:
                category.units.append(Unit(unit.get("key", ""), unit["name"], unit["rule"],
                                           unit["factor"], unit["offset"],
                                           unit.get("definition", ""), category))
            self.categories.append(category)
        self.units = [unit for category in self.categories for unit in category.units]
        self.messages = data["messages"]
        self.placeholder = data["placeholder"]
        self.faults = data["faults"]
        self.exit_codes = data["exit_codes"]
        self.help = data["help"]
        self.usage = usage_lines(self.help)
        self.options = options_in(self.help)
        self.line_limit = data["line_limit"]
        self.window = data["window"]
        self.menus = self.window["menus"]
        captions = [category.caption for category in self.categories]
        self.category_menu = next((menu for menu in self.menus
                                   if [item["caption"] for item in menu["items"]] == captions),
                                  None)

    def category(self, name):
        for category in self.categories:
            if name in (category.key, category.caption):
                return category
        return None


def usage_lines(help_text):
    """The usage lines at the top of --help, without "Usage:" and the indent."""
    lines = []
    for line in help_text.split("\n"):
        if not line.strip():
            break
        lines.append(re.sub(r"^(Usage:)? +", "", line))
    return lines


OPTION = re.compile(r"(?:^|(?<=[\s,(\[“\"]))(--?[a-z][a-z-]*)")


def options_in(text):
    """The options a text names: "-h", "--list", "--separator" of "--separator=C"."""
    return sorted(set(OPTION.findall(text)))


# Reading the documents --------------------------------------------------------

def flat(text):
    """The text with every run of white space one blank."""
    return re.sub(r"\s+", " ", text).strip()


def plain_markdown(text):
    return text.replace("`", "").replace("**", "")


def markdown_spans(text):
    """The texts marked as code (`...`) or bold (**...**), outside code
    blocks, white space made single blanks; a menu path (Soubor → Konec) also
    gives each of its steps."""
    text = re.sub(r"```.*?```", "", text, flags=re.S)
    spans = re.findall(r"`([^`]+)`", text) + re.findall(r"\*\*(.+?)\*\*", text, re.S)
    return marked_texts(spans)


def marked_texts(spans):
    texts = set()
    for span in spans:
        span = flat(span)
        texts.add(span)
        texts.update(re.split(r"\s*(?:→|->|>)\s*", span))
    return texts


def markdown_table(lines, header):
    """The rows (lists of cells) of the table whose header row has these cells."""
    for start, line in enumerate(lines):
        if markdown_cells(line) == header:
            rows = []
            for row in lines[start + 2:]:
                if not row.startswith("|"):
                    break
                rows.append(markdown_cells(row))
            return rows
    return None


def markdown_cells(line):
    line = line.strip()
    if not line.startswith("|"):
        return None
    return [cell.strip() for cell in line.strip("|").split("|")]


def markdown_section(text, heading):
    """The text from the heading line to the next heading of its level or above."""
    level = len(heading) - len(heading.lstrip("#"))
    match = re.search(r"^" + re.escape(heading) + r"\s*$", text, re.M)
    if not match:
        return None
    end = re.compile(r"^#{1,%d} " % level, re.M).search(text, match.end())
    return text[match.end():end.start() if end else len(text)]


class HtmlPage(html.parser.HTMLParser):
    """The page's text (a <sup> as "^"), and its tables: rows of cells."""

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.parts = []
        self.tables = []
        self.cell = None
        self.marked = []  # the elements open that mark their text: [tag, text]
        self.spans = []
        self.feed(text)
        self.text = "".join(self.parts)
        self.spans = marked_texts(self.spans)

    def handle_starttag(self, tag, attrs):
        if tag == "table":
            self.tables.append([])
        elif tag == "tr":
            self.tables[-1].append([])
        elif tag in ("td", "th"):
            self.cell = {"text": "", "attrs": dict(attrs), "tag": tag}
            self.tables[-1][-1].append(self.cell)
        elif tag == "sup":
            self.data("^")
        if tag in self.MARKING:
            self.marked.append([tag, ""])
        if tag in ("p", "li", "tr", "td", "th", "h1", "h2", "h3", "br"):
            self.parts.append("\n")

    # The elements whose text is one thing the page names: a message, a
    # caption, a key, a table cell.
    MARKING = ("samp", "b", "code", "kbd", "td", "th")

    def handle_endtag(self, tag):
        if tag in ("td", "th"):
            self.cell = None
        if tag in self.MARKING and self.marked and self.marked[-1][0] == tag:
            self.spans.append(self.marked.pop()[1])

    def handle_data(self, data):
        self.data(data)

    def data(self, text):
        self.parts.append(text)
        for marked in self.marked:
            marked[1] += text
        if self.cell is not None:
            self.cell["text"] += text


def render_man(path):
    """The page as man shows it, each paragraph on one line (no filling)."""
    return rendered_roff(Path(path).read_text(encoding="utf-8"), str(path), tuple(GROFF_OPTIONS))


# Further groff options, for rendering as another groff would (its own
# default indentation, for one).
GROFF_OPTIONS = ()


@functools.lru_cache(maxsize=16)
def rendered_roff(source, name, options=()):
    result = subprocess.run(
        ["groff", "-Kutf8", "-man", "-Tutf8", "-rLL=30000n", "-rHY=0", "-P-cbou", *options],
        input=source, capture_output=True, text=True, check=False)
    if result.returncode != 0:
        raise SystemExit(f"FAIL: groff can't render {name}: {result.stderr}")
    text = result.stdout.replace("\u2212", "-").replace("\u2010", "-")
    return "\n".join(line.rstrip() for line in text.split("\n"))


ROFF_ESCAPES = {r"\&": "", r"\-": "-", r"\(aq": "'", r"\(lq": "“", r"\(rq": "”",
                r"\(dq": '"', r"\(co": "©", r"\(->": "→", r"\(mu": "×", r"\|": "",
                r"\ ": " ", r"\e": "\\", r"\[u2026]": "…", r"\[u066B]": "\u066b"}


def roff_text(text):
    text = re.sub(r"\\f[BIRP]", "", text)
    for escape, replacement in ROFF_ESCAPES.items():
        text = text.replace(escape, replacement)
    return text


def roff_spans(source):
    """The texts a man page's source sets in bold or italics: the arguments of
    .B and .I (all of it) and of .BR, .RB, .IR, .RI, .BI, .IB (each), and
    \\fB...\\fR within a line."""
    spans = []
    for line in source.split("\n"):
        macro = re.match(r"^\.(B|I|BR|RB|IR|RI|BI|IB)\s+(.*)$", line)
        if macro:
            args = [quoted.replace('""', '"') if quoted else bare for quoted, bare in
                    re.findall(r'"((?:[^"]|"")*)"|(\S+)', macro.group(2))]
            spans += [" ".join(args)] if macro.group(1) in ("B", "I") else args
        spans += re.findall(r"\\f[BI](.*?)\\f[RP]", line)
    return marked_texts(roff_text(span) for span in spans)


def indents(lines):
    """A section's indentation and that of a tagged paragraph's body below it,
    as the lines show them: groff's own default differs between versions (7
    columns up to 1.23, 5 from 1.24)."""
    found = sorted({len(line) - len(line.lstrip(" ")) for line in lines if line.strip()})
    outer = found[0] if found else 0
    return outer, next((indent for indent in found if indent > outer), outer + 7)


def man_sections(rendered):
    sections = {}
    name = None
    for line in rendered.split("\n"):
        if re.match(r"^[A-Z][A-Z ]+$", line):
            name = line
            sections[name] = []
        elif name is not None and line:
            sections[name].append(line)
    return sections


# The report -----------------------------------------------------------------

class Report:
    def __init__(self):
        self.failures = []
        self.checked = 0

    def check(self, ok, document, fact):
        self.checked += 1
        failure = f"{document}: {fact}"
        if not ok and failure not in self.failures:
            self.failures.append(failure)
        return ok


# The checks shared by the documents -----------------------------------------

def category_form(word, name):
    """Whether word is name, or name in another grammatical form: "lengths",
    "délku", "teploty" for "length", "Délka", "Teplota" (the name without a
    final vowel, and at most two more letters)."""
    word, name = word.lower(), name.lower()
    stem = name[:-1] if name[-1] in "aeiouy" else name
    return word == name or (word.startswith(stem) and len(word) - len(stem) <= 2)


LIST_GAP = re.compile(r"^(?:\s*,\s*(?:and |or |a |nebo )?|\s+(?:and|or|a|nebo)\s+)$")


def category_lists(text, facts):
    """The lists of category names in the text: runs of three or more names
    (keys, captions or their forms) between commas and "and"/"a", each name
    as (category index, word, match)."""
    runs = []
    current = []
    last_end = None
    for match in re.finditer(r"\w+", text):
        word = match.group()
        index = next((i for i, category in enumerate(facts.categories)
                      if category_form(word, category.key) or
                      category_form(word, category.caption)), None)
        if index is None:
            continue
        if current and LIST_GAP.match(text[last_end:match.start()]):
            current.append((index, word, match))
        else:
            if len(current) >= 3:
                runs.append(current)
            current = [(index, word, match)]
        last_end = match.end()
    if len(current) >= 3:
        runs.append(current)
    return runs


def check_category_lists(report, document, text, facts, required=True):
    """Every list of categories names them all, in the catalogue's order."""
    runs = category_lists(flat(text), facts)
    expected = list(range(len(facts.categories)))
    if required:
        report.check(runs, document, "lists no categories ("
                     + ", ".join(category.key for category in facts.categories) + ")")
    for run in runs:
        said = ", ".join(word for _, word, _ in run)
        indices = [index for index, _, _ in run]
        missing = [facts.categories[i].key for i in expected if i not in indices]
        if missing:
            report.check(False, document,
                         f"the category list '{said}' lacks {', '.join(missing)}")
        else:
            report.check(indices == expected, document,
                         f"the category list '{said}' is not in the catalogue's order ("
                         + ", ".join(category.key for category in facts.categories) + ")")


def check_texts(report, document, spans, texts):
    """Each (what, text) is one of the texts the document marks (as code, in
    bold, ...), whole: a message with a character more or less is another."""
    for what, expected in texts:
        report.check(flat(expected) in spans, document, f"{what} '{expected}' not found")


def check_window_texts(report, document, spans, facts, items=True):
    """The captions of the window's controls and menus (and of the menus'
    items but the categories, which the category lists check) are marked
    texts of the document."""
    texts = [("caption", caption) for caption in facts.window["controls"].values()]
    for menu in facts.menus:
        texts.append(("menu", menu["menu"]["caption"]))
        if items and menu is not facts.category_menu:
            texts += [("menu item", item["caption"]) for item in menu["items"]]
    check_texts(report, document, spans, texts)


def check_access_keys(report, document, text, facts):
    """Alt+X names the menus' access keys, each of them, in menu order where
    listed together; the category menu's item keys are listed in order
    ("D, O, B, H, T and R") or each beside its item ("D Délka"); a letter
    beside any item's caption is that item's key."""
    text = flat(text)
    menu_keys = [menu["menu"]["key"] for menu in facts.menus]
    said = re.findall(r"\bAlt\+([A-Z0-9])\b", text)
    for key in menu_keys:
        report.check(key in said, document, f"the access key Alt+{key} of the menu "
                     f"{next(m['menu']['caption'] for m in facts.menus if m['menu']['key'] == key)} "
                     "is not given")
    for key in sorted(set(said)):
        report.check(key in menu_keys, document,
                     f"gives the access key Alt+{key}, which no menu has")
    for run in re.findall(r"Alt\+[A-Z0-9](?:(?:,| and| a|, and)? Alt\+[A-Z0-9]\b)+", text):
        keys = re.findall(r"Alt\+([A-Z0-9])", run)
        report.check(keys == menu_keys, document,
                     f"lists the menus' access keys as '{run}', the window's are "
                     + ", ".join("Alt+" + key for key in menu_keys))
    menu = facts.category_menu
    if not report.check(menu is not None, document, "the window has no menu of the categories"):
        return
    item_keys = [item["key"] for item in menu["items"]]
    runs = [re.findall(r"[A-Z0-9]", run) for run in
            re.findall(r"(?<![\w+])[A-Z0-9](?:(?:,| and| a|, and) [A-Z0-9](?![\w+]))+", text)]
    runs = [run for run in runs if len(run) >= 3]
    for run in runs:
        report.check(run == item_keys, document,
                     f"lists the access keys of the menu {menu['menu']['caption']} as "
                     f"{', '.join(run)}, the window's are {', '.join(item_keys)}")
    beside = {}
    for each_menu in facts.menus:
        for item in each_menu["items"]:
            for letter in re.findall(r"(?<![\w+])([A-Z0-9]) " + re.escape(item["caption"]) + r"\b",
                                     text):
                beside.setdefault(item["caption"], []).append(letter)
                report.check(letter == item["key"], document,
                             f"gives {letter} as the access key of {item['caption']}, "
                             f"the window's is {item['key']}")
    report.check(runs or all(item["caption"] in beside for item in menu["items"]), document,
                 f"does not give the access keys of the menu {menu['menu']['caption']} "
                 f"({', '.join(item_keys)})")


def check_line_limit(report, document, text, facts):
    """The batch line limit, "up to 1 MiB (1 048 576 bytes" and "the limit is
    1048576", is the tool's."""
    text = flat(text)
    said = re.findall(r"\((\d[\d ]*\d) bytes, the line end not counted", text)
    said += re.findall(r"the limit is (\d+)", text)
    report.check(said, document, f"does not state the batch line limit ({facts.line_limit} bytes)")
    for limit in said:
        report.check(int(limit.replace(" ", "")) == facts.line_limit, document,
                     f"the batch line limit is given as {limit} bytes, the tool's is "
                     f"{facts.line_limit}")


def check_exit_codes(report, document, said, facts):
    for code in facts.exit_codes:
        report.check(code in said, document, f"exit status {code} is not documented")
    for code in said:
        report.check(code in facts.exit_codes, document,
                     f"documents exit status {code}, which tramelo-convert does not have")


def check_options(report, document, said, facts, where):
    for option in facts.options:
        report.check(option in said, document, f"option {option} is not documented {where}")
    for option in said:
        report.check(option in facts.options, document,
                     f"names option {option} {where}, which tramelo-convert --help does not list")


# The documents ----------------------------------------------------------------

def check_readme(report, source, facts):
    """What the README states outside its generated parts (generated.py
    writes those): the window's texts and access keys, the tool's options,
    exit statuses, line limit and version."""
    document = README
    raw = (source / document).read_text(encoding="utf-8")
    text = plain_markdown(raw)
    lines = raw.split("\n")
    spans = markdown_spans(raw)

    # The window.
    check_texts(report, document, spans, [("the window's spoken description",
                                           facts.window["description"])])
    check_window_texts(report, document, spans, facts)
    check_access_keys(report, document, text, facts)

    # The command-line tool: options, exit codes, version.
    section = markdown_section(raw, "## Command-line tool")
    if report.check(section is not None, document, "no section '## Command-line tool'"):
        usage = re.search(r"```sh\n(.*?)```", section, re.S)
        said = usage.group(1).strip().split("\n") if usage else []
        # Options in code: the usage, `--list CATEGORY`, `tramelo-convert --batch`.
        spans = [span for span in re.findall(r"`([^`\n]+)`", section)
                 if span.startswith(("-", "tramelo-convert"))]
        check_options(report, document, options_in("\n".join(said + spans)), facts,
                      "in '## Command-line tool'")
    check_line_limit(report, document, text, facts)
    table = markdown_table(lines, ["Exit status", "Meaning"])
    if report.check(table is not None, document, "no table of exit statuses"):
        check_exit_codes(report, document, [int(row[0]) for row in table if row[0].isdigit()],
                         facts)
    for said in re.findall(r"tramelo-convert (\d+(?:\.\d+)+)", raw) + \
            re.findall(r"tramelo_(\d+(?:\.\d+)+)_", raw):
        report.check(said == facts.version, document,
                     f"names version {said}, the program is {facts.version}")


def check_desktops(report, source, facts):
    """The desktop search's ids name the units by key; the calls shown give
    results with their names beside."""
    document = DESKTOPS
    raw = (source / document).read_text(encoding="utf-8")
    check_search_ids(report, document, raw, facts)


def check_search_ids(report, document, raw, facts):
    """A search result's id "SOURCE:TARGET:NUMBER" names its units by their
    keys; the document shows results with their names beside."""
    key = r"([A-Za-z][A-Za-z0-9-]*)"
    shown = re.findall(rf"'id': <'{key}:{key}:[^']*'>, 'name': <'\S+ (.+?) = \S+ (.+?)'>", raw)
    shown += re.findall(rf"\('{key}:{key}:[^']*', '\S+ (.+?) = \S+ (.+?)'", raw)
    report.check(shown, document, "shows no search result with its id")
    by_key = {unit.key: unit.name for unit in facts.units}
    for source, target, source_name, target_name in shown:
        said = [by_key.get(k) for k in (source, target)]
        report.check(said == [source_name, target_name], document,
                     f"the search result id {source}:{target} names units "
                     f"'{said[0]}' and '{said[1]}' in the catalogue, the result says "
                     f"'{source_name}' and '{target_name}'")


def check_help_page(report, source, facts):
    """The help page's captions and access keys (its unit table, counts,
    lists and messages are generated parts)."""
    document = HELP_PAGE
    page = HtmlPage((source / document).read_text(encoding="utf-8"))
    check_window_texts(report, document, page.spans, facts)
    check_access_keys(report, document, page.text, facts)


def check_man_window(report, source, facts):
    """tramelo(1)'s captions and access keys (its count, lists and messages
    are generated parts)."""
    document = MAN_WINDOW
    text = render_man(source / document)
    spans = roff_spans((source / document).read_text(encoding="utf-8"))
    check_window_texts(report, document, spans, facts, items=False)
    check_access_keys(report, document, text, facts)


def check_man_tool(report, source, facts):
    """tramelo-convert(1)'s options, exit statuses and line limit (its
    synopsis, lists, messages, units and examples are generated parts)."""
    document = MAN_TOOL
    text = render_man(source / document)
    sections = man_sections(text)
    outer, _ = indents(sections.get("OPTIONS", []))
    option_tags = [line for line in sections.get("OPTIONS", [])
                   if re.match(rf"^ {{{outer}}}-", line)]
    check_options(report, document, options_in("\n".join(option_tags)), facts, "under OPTIONS")
    check_options(report, document, options_in(text), facts, "in the page")
    outer, _ = indents(sections.get("EXIT STATUS", []))
    codes = [int(m.group(1)) for line in sections.get("EXIT STATUS", [])
             if (m := re.match(rf"^ {{{outer}}}(\d+)(?: |$)", line))]
    check_exit_codes(report, document, codes, facts)
    check_line_limit(report, document, text, facts)


def check_desktop_file(report, source, facts):
    entries = dict(line.split("=", 1) for line in
                   (source / DESKTOP_FILE).read_text(encoding="utf-8").split("\n")
                   if "=" in line and not line.startswith("#"))
    for key in ("Comment", "Comment[cs]"):
        check_category_lists(report, f"{DESKTOP_FILE} ({key})", entries.get(key, ""), facts)


CHECKS = {
    README: check_readme,
    DESKTOPS: check_desktops,
    HELP_PAGE: check_help_page,
    MAN_WINDOW: check_man_window,
    MAN_TOOL: check_man_tool,
    DESKTOP_FILE: check_desktop_file,
}


def check(source, facts, only=None):
    report = Report()
    for document in only or DOCUMENTS:
        CHECKS[document](report, Path(source), facts)
    return report


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source", required=True)
    facts_from = parser.add_mutually_exclusive_group(required=True)
    facts_from.add_argument("--facts-program")
    facts_from.add_argument("--facts")
    parser.add_argument("--only", action="append", choices=DOCUMENTS)
    args = parser.parse_args(argv)
    if args.facts_program:
        output = subprocess.run([args.facts_program], capture_output=True, text=True, check=True)
        data = json.loads(output.stdout)
    else:
        data = json.loads(Path(args.facts).read_text(encoding="utf-8"))
    report = check(args.source, Facts(data), args.only)
    for failure in report.failures:
        print(f"FAIL: {failure}")
    if report.failures:
        print(f"{len(report.failures)} of {report.checked} facts are stale")
        return 1
    print(f"{report.checked} facts checked in {len(args.only or DOCUMENTS)} documents")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
