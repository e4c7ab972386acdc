#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The parts of the documents that state facts about the program, written from
the program itself: the unit tables, the category lists, the counts, the
messages, the usage, the examples' output.

A document marks each such part, and the text between the marks is what this
script writes there:

    Markdown, HTML, XML   <!-- generated: NAME ARGS -->text<!-- end -->
                          (inline, or a block when the text starts and ends
                          with a line break)
    man pages (roff)      .\\" generated: NAME ARGS   lines   .\\" end
    plain text            # generated: NAME ARGS      lines   # end

    generated.py --source DIR --facts-program PROGRAM --tool TRAMELO-CONVERT
                 (--check | --write)

--check reports every part that is out of date, by document, line and name,
with the command that rewrites it, and every fact that a document states
outside a generated part (a count, a message, a list of categories, a tool's
example); --write rewrites the parts in place. The facts are those the facts
program (doc_facts.cpp) prints; the examples are run with the built tool.
"""
import argparse
import difflib
import json
import os
import re
import shlex
import subprocess
import sys
from dataclasses import dataclass
from decimal import Decimal
from pathlib import Path

UPDATE_COMMAND = "cmake --build --preset release --target docs-update"

# Every document that states facts about the program, and its format; and
# every page in docs/, as Markdown.
DOCUMENTS = {
    "README.md": "markdown",
    "resources/Help.html": "html",
    "packaging/man/tramelo.1.in": "roff",
    "packaging/man/tramelo-convert.1.in": "roff",
    "packaging/org.example.Tramelo.metainfo.xml.in": "xml",
    "packaging/description.txt": "text",
}

# The Czech words for the units in the help page's table.
HELP_UNIT_WORDS = "resources/help-units.cs.txt"

# A part's name is in small letters; a mark with a name in capitals (NAME)
# is the marks' own description, as docs/testing.md gives it.
MARKS = {
    "markdown": re.compile(r"<!-- generated: ([a-z][^>]*?) -->(.*?)<!-- end -->", re.S),
    "html": re.compile(r"<!-- generated: ([a-z][^>]*?) -->(.*?)<!-- end -->", re.S),
    "xml": re.compile(r"<!-- generated: ([a-z][^>]*?) -->(.*?)<!-- end -->", re.S),
    "roff": re.compile(r'^\.\\" generated: ([a-z].*?)\n(.*?)^\.\\" end$', re.S | re.M),
    "text": re.compile(r"^# generated: ([a-z].*?)\n(.*?)^# end$", re.S | re.M),
}

ENGLISH_NUMBERS = "zero one two three four five six seven eight nine ten eleven twelve".split()
CZECH_NUMBERS = "nula jedna dvě tři čtyři pět šest sedm osm devět deset jedenáct dvanáct".split()
SUPERSCRIPT = str.maketrans("0123456789-", "⁰¹²³⁴⁵⁶⁷⁸⁹⁻")


# The tool runs under a locale that writes a decimal point, with the PATH
# the check was given (a cross build's tool is a script that starts an
# emulator).
TOOL_ENVIRONMENT = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C.UTF-8"}


class Stale(Exception):
    """A part can't be written: what is missing, and where to add it."""


# The facts --------------------------------------------------------------------

@dataclass
class Context:
    facts: dict
    tool: str
    source: Path
    program: str = None  # the facts program, which also answers search queries

    @property
    def categories(self):
        return self.facts["categories"]

    @property
    def units(self):
        return [unit for category in self.categories for unit in category["units"]]

    def usage(self):
        lines = self.facts["help"].split("\n")
        usage = []
        for line in lines:
            if line.startswith("Usage: "):
                usage.append(line[len("Usage: "):])
            elif usage and line.startswith("       "):
                usage.append(line.strip())
            elif usage:
                break
        return usage

    def message(self, name):
        return self.facts["messages"][name]

    def fault(self, name, form, example=None):
        fault = self.facts["faults"][name]
        text = fault["message"] if form == "message" else fault["window"]
        if example is not None:
            text = text.replace("…", example)
        return text

    def category_menu(self):
        captions = [category["caption"] for category in self.categories]
        menu = next((menu for menu in self.facts["window"]["menus"]
                     if [item["caption"] for item in menu["items"]] == captions), None)
        if menu is None:
            raise Stale("no menu of the window lists the categories, " + ", ".join(captions))
        return menu


def joined(items, conjunction):
    items = list(items)
    if conjunction is None or len(items) < 2:
        return ", ".join(items)
    return ", ".join(items[:-1]) + f" {conjunction} " + items[-1]


def czech_accusative(caption):
    """The category's caption as the object of a Czech sentence ("převádí
    délku"): a feminine noun in -a takes -u, the others keep their form."""
    word = caption.lower()
    return word[:-1] + "u" if word.endswith("a") else word


def count_word(count, words):
    return words[count] if count < len(words) else str(count)


def grouped(digits):
    """An integer's digits in groups of three, as the documents write them
    (10 000, 1 048 576); four digits stay together (1852)."""
    if len(digits) <= 4:
        return digits
    groups = []
    while digits:
        groups.insert(0, digits[-3:])
        digits = digits[:-3]
    return " ".join(groups)


def decimal_text(text, separator):
    """A catalogue decimal as a person writes it: 0.9144, 10 000, 10⁻¹⁰,
    6.479891 × 10⁻⁵, with the document's decimal separator; powers as
    (mantissa, exponent) so that each format can write them."""
    value = Decimal(text)
    if "e" in text.lower():
        mantissa, exponent = text.lower().split("e")
        mantissa = mantissa.replace(".", separator)
        return (None if Decimal(mantissa.replace(separator, ".")) == 1 else mantissa,
                str(int(exponent)))
    whole, _, fraction = format(value, "f").partition(".")
    return (grouped(whole) + (separator + fraction if fraction else ""), None)


# Formats: code, emphasis and powers --------------------------------------------

def roff_escape(text):
    text = text.replace("\\", "\\e").replace("-", "\\-").replace("'", "\\(aq")
    return text.replace("…", "\\[u2026]").replace("\u066b", "\\[u066B]")


def roff_unescape(text):
    for escape, plain in ((r"\-", "-"), (r"\(aq", "'"), (r"\[u2026]", "…"), (r"\e", "\\"),
                          (r"\&", ""), (r"\(dq", '"')):
        text = text.replace(escape, plain)
    return text


def power(mantissa, exponent, fmt, base):
    if exponent is None:
        return f"{mantissa} {base}"
    if fmt == "html":
        ten = f"10<sup>{exponent.replace('-', '−')}</sup>"
    elif fmt == "roff":
        ten = f"10^{roff_escape(exponent)}"
    else:
        ten = "10" + exponent.translate(SUPERSCRIPT)
    times = {"roff": "\\(mu"}.get(fmt, " × ")
    return f"{mantissa}{times}{ten} {base}" if mantissa is not None else f"{ten} {base}"


def code(text, fmt):
    return {"markdown": f"`{text}`", "html": f"<code>{text}</code>"}.get(fmt, text)


# The parts ------------------------------------------------------------------------

def unit_definition(ctx, category, unit, fmt, separator, wording=None):
    """A unit's definition by the catalogue's rule: the base unit; a factor
    times the base unit; or the base unit from the unit by an offset and a
    factor."""
    base = category["units"][0]["name"]
    if fmt != "roff":
        base = re.sub(r"\^(\d)", lambda m: m.group(1).translate(SUPERSCRIPT), base)
    if unit is category["units"][0]:
        return {"markdown": "base unit", "html": "základní jednotka", "roff": "base unit"}[fmt]
    if unit["rule"] == "identity":
        return f"1 {base}"
    if unit["rule"] == "scale":
        return power(*decimal_text(unit["factor"], separator), fmt, base)
    factor, _ = decimal_text(unit["factor"], separator)
    offset = unit["offset"]
    minus = "\\-" if fmt == "roff" else "−"
    sign, magnitude = ("+", offset[1:]) if offset.startswith("-") else (minus, offset)
    magnitude, _ = decimal_text(magnitude, separator)
    divide = "/" if fmt == "roff" else "÷"
    name = unit["name"]
    if Decimal(unit["factor"]) == 1:
        return f"{base} = {name} {sign} {magnitude}"
    return f"{base} = ({name} {sign} {magnitude}) {divide} {factor}"


def markdown_unit_table(ctx):
    lines = ["| Category | Unit | Definition | What it is |", "|---|---|---|---|"]
    for category in ctx.categories:
        for i, unit in enumerate(category["units"]):
            name = f" {category['caption']} ({category['key']}) " if i == 0 else " "
            lines.append(f"|{name}| {unit['name']} | "
                         f"{unit_definition(ctx, category, unit, 'markdown', '.')} | "
                         f"{unit['definition']} |")
    return "\n".join(lines)


def help_unit_words(ctx):
    path = ctx.source / HELP_UNIT_WORDS
    words = {}
    for line in path.read_text(encoding="utf-8").split("\n"):
        if line and not line.startswith("#"):
            name, _, said = line.partition("\t")
            words[name] = said
    return words


def html_unit_table(ctx):
    words = help_unit_words(ctx)
    rows = []
    for category in ctx.categories:
        for i, unit in enumerate(category["units"]):
            if unit["name"] not in words:
                raise Stale(f"{HELP_UNIT_WORDS} has no line for unit '{unit['name']}' "
                            f"({category['key']}): add its name, a tab and its Czech words "
                            "(or nothing after the tab)")
            definition = unit_definition(ctx, category, unit, "html", ",")
            if words[unit["name"]]:
                definition += f" ({words[unit['name']]})"
            head = (f'<td rowspan="{len(category["units"])}">{category["caption"]}</td>'
                    if i == 0 else "")
            rows.append(f"    <tr>{head}<td><code>{unit['name']}</code></td>"
                        f"<td>{definition}</td></tr>")
        rows.append("")
    return "\n".join(rows[:-1])


def roff_units(ctx):
    """The UNITS section's entries: per category a tag, then each unit with
    its definition."""
    lines = []
    for category in ctx.categories:
        lines += [".TP", f'.BR {category["key"]} " (" {category["caption"]} )']
        units = category["units"]
        for i, unit in enumerate(units):
            end = "." if i == len(units) - 1 else ";"
            said = roff_escape(unit["definition"])
            if i > 0:
                said = unit_definition(ctx, category, unit, "roff", ".") + ", " + said
            name = f'"{unit["name"]}"' if " " in unit["name"] else unit["name"]
            lines += [f".BR {roff_escape(name)} ,", f"{said}{end}"]
    return "\n".join(lines)


def answer_fields(ctx, fmt):
    """The batch answer's fields as the batch session defines them: name, JSON
    type, the outcomes whose answers have it, meaning; in the order written."""
    fields = ctx.facts["batch_answer"]["fields"]
    every = ctx.facts["batch_answer"]["outcomes"]

    def where(field):
        return "every answer" if field["outcomes"] == every else ", ".join(field["outcomes"])
    if fmt == "markdown":
        lines = ["| Field | Type | In answers | Meaning |", "|---|---|---|---|"]
        lines += [f"| `{field['name']}` | {field['type']} | {where(field)} | "
                  f"{field['meaning']} |" for field in fields]
        return "\n".join(lines)
    if fmt == "roff":
        lines = []
        for field in fields:
            lines += [".TP", f".B {field['name']}",
                      f"({field['type']}; {roff_escape(where(field))})",
                      roff_escape(field["meaning"]) + "."]
        return "\n".join(lines)
    raise Stale("the answer's fields are written in Markdown and roff only")


def search_order(ctx):
    lines = ["| Category | Order |", "|---|---|"]
    for category in ctx.categories:
        lines.append(f"| {category['caption']} | {', '.join(category['common_order'])} |")
    return "\n".join(lines)


def names_list(ctx, fmt, kind, style, options):
    if kind == "keys":
        names = [category["key"] for category in ctx.categories]
    elif kind == "captions":
        names = [category["caption"] for category in ctx.categories]
    elif kind == "captions-cs":
        names = [czech_accusative(category["caption"]) for category in ctx.categories]
    elif kind == "category-access-keys":
        names = [item["key"] for item in ctx.category_menu()["items"]]
    elif kind == "menu-access-keys":
        names = ["Alt+" + menu["menu"]["key"] for menu in ctx.facts["window"]["menus"]]
    else:
        raise Stale(f"no list '{kind}'")
    conjunction = {"and": "and", "or": "or", "a": "a", "comma": None}[style]
    as_code = "code" in options
    if fmt == "roff" and "plain" not in options:
        # .BR a ", " b ", " c ... with the last joined by the conjunction.
        words = []
        for i, name in enumerate(names):
            words.append(roff_escape(name))
            if i < len(names) - 2:
                words.append('", "')
            elif i == len(names) - 2:
                words.append(f'" {conjunction} "' if conjunction else '", "')
        opening = [f'"{options["open"]}"'] if "open" in options else []
        closing = [f'"{options["close"]}"'] if "close" in options else []
        macro = ".RB " if opening else ".BR "
        return macro + " ".join(opening + words + closing)
    text = joined((code(name, fmt) if as_code else name for name in names), conjunction)
    return roff_escape(text) if fmt == "roff" else text


def message_text(ctx, fmt, name, example=None):
    if name in ctx.facts["messages"]:
        text = ctx.message(name)
    else:
        fault, _, form = name.partition(":")
        if form == "tool":
            text = ctx.facts["faults"][fault]["kind"] + ": " + ctx.fault(fault, "message", example)
        else:
            text = ctx.fault(fault, form or "message", example)
    if fmt == "markdown":
        return f"`{text}`"
    if fmt == "html":
        return f"<samp>{text}</samp>"
    if fmt == "roff":
        escaped = roff_escape(text)
        return f'.B "{escaped}\\&"' if escaped.endswith(".") else f'.B "{escaped}"'
    return text


def run_session(ctx, command):
    """What a shell command line prints, both streams, with the built tool
    first on PATH and a locale that writes a decimal point."""
    env = {"PATH": f"{Path(ctx.tool).parent}:/usr/bin:/bin", "LC_ALL": "C.UTF-8"}
    result = subprocess.run(["bash", "-c", command], env=env, capture_output=True,
                            text=True, check=False)
    return (result.stdout + result.stderr).rstrip("\n").split("\n")


def session(ctx, fmt, old):
    """A console session: its command lines ("$ ..." and the "  ..." lines
    continuing one) stay as written, the output after each is the tool's."""
    lines = old.strip("\n").split("\n")
    commands = []
    for line in lines:
        if line.startswith("$ "):
            commands.append([line])
        elif commands and (commands[-1][-1].endswith("\\") or
                           commands[-1][-1].rstrip().endswith("|") or
                           (fmt == "roff" and commands[-1][-1].endswith("\\e"))):
            commands[-1].append(line)
    if not commands:
        raise Stale("a session with no command line ('$ ...')")
    out = []
    fence = [line for line in lines if line.startswith("```") or line in (".EX", ".EE")]
    if fmt == "markdown" and fence:
        out.append(lines[0])
    elif fmt == "roff" and lines[0] == ".EX":
        out.append(".EX")
    for command in commands:
        out += command
        shell = "\n".join(roff_unescape(line) if fmt == "roff" else line for line in command)
        if fmt == "roff":
            shell = shell.replace("\\\n", "\\\n")
        shell = shell[2:]
        printed = run_session(ctx, shell)
        out += [roff_escape(line) if fmt == "roff" else line for line in printed]
    if fmt == "markdown" and fence:
        out.append("```")
    elif fmt == "roff" and lines[-1] == ".EE":
        out.append(".EE")
    return "\n".join(out)


def usage_block(ctx, fmt):
    if fmt == "markdown":
        return "```sh\n" + "\n".join(ctx.usage()) + "\n```"
    raise Stale("the usage is written in Markdown only")


def roff_synopsis(ctx):
    """SYNOPSIS from the usage lines: the words in bold, the argument names
    (capitals) in italics, the brackets in roman."""
    out = []
    for i, line in enumerate(ctx.usage()):
        if i:
            out.append(".br")
        for word in line.split(" "):
            bare = word.strip("[]")
            before, after = word[:len(word) - len(word.lstrip("["))], word[len(word.rstrip("]")):]
            style = "I" if bare.isupper() else "B"
            if before or after:
                out.append(f".R{style} {before} {roff_escape(bare)} {after}".replace("  ", " ")
                           if before and after else
                           (f".R{style} {before} {roff_escape(bare)}" if before else
                            f".{style}R {roff_escape(bare)} {after}"))
            else:
                out.append(f".{style} {roff_escape(bare)}")
    return "\n".join(out)


def part(ctx, fmt, mark, old):
    """The text of one generated part. In a man page, close=X sets X in roman
    right after a part that is one word or phrase in bold."""
    new = part_text(ctx, fmt, mark, old)
    close = next((arg[len("close="):] for arg in mark.split()[1:] if arg.startswith("close=")),
                 None)
    if fmt == "roff" and close is not None and new.startswith(".B ") and "\n" not in new:
        new = ".BR " + new[len(".B "):] + f' "{close}"'
    elif fmt == "text":
        opening = next((arg[len("open="):] for arg in mark.split()[1:]
                        if arg.startswith("open=")), "")
        new = opening + new + (close or "")
    return new


def part_text(ctx, fmt, mark, old):
    name, *args = mark.split()
    if name not in ("list", "convert", "batch", "search"):
        args = [arg for arg in args if "=" not in arg]
    if name == "unit-count":
        word = "jednotek" if args[:1] == ["cs"] else "units"
        return f"{len(ctx.units)} {word}"
    if name == "category-count":
        cs = args[:1] == ["cs"]
        number = count_word(len(ctx.categories), CZECH_NUMBERS if cs else ENGLISH_NUMBERS)
        return f"{number} {'kategorií' if cs else 'categories'}"
    if name == "list":
        options = {}
        for arg in args[2:]:
            key, _, value = arg.partition("=")
            options[key] = value
        return names_list(ctx, fmt, args[0], args[1] if len(args) > 1 else "and", options)
    if name == "unit-table":
        return {"markdown": markdown_unit_table, "html": html_unit_table,
                "roff": roff_units}[fmt](ctx)
    if name == "answer-fields":
        return answer_fields(ctx, fmt)
    if name == "search-order":
        return search_order(ctx)
    if name == "message":
        return message_text(ctx, fmt, args[0], args[1] if len(args) > 1 else None)
    if name == "usage":
        return roff_synopsis(ctx) if fmt == "roff" else usage_block(ctx, fmt)
    if name == "session":
        return session(ctx, fmt, old)
    if name == "convert":
        printed = subprocess.run([ctx.tool, *shlex.split(" ".join(args))], capture_output=True,
                                 text=True, check=False, env=TOOL_ENVIRONMENT)
        said = (printed.stdout or printed.stderr).rstrip("\n")
        return {"markdown": f"`{said}`", "html": f"<samp>{said}</samp>"}.get(
            fmt, roff_escape(said) if fmt == "roff" else said)
    if name == "search":
        # The desktop search's first answer to the query, as the desktop shows it.
        separator = next((arg[len("sep="):] for arg in args if arg.startswith("sep=")), ".")
        query = " ".join(arg for arg in args if not arg.startswith("sep="))
        if ctx.program is None:
            raise Stale("the search's answers need the facts program")
        answers = json.loads(subprocess.run([ctx.program, "--search", query, separator],
                                            capture_output=True, text=True, check=True).stdout)
        if not answers:
            raise Stale(f"the search answers nothing to '{query}'")
        return code(answers[0]["name"], fmt)
    if name == "batch":
        request = mark[len(name):].strip()
        answer = subprocess.run([ctx.tool, "--batch"], input=request + "\n", capture_output=True,
                                text=True, check=False, env=TOOL_ENVIRONMENT).stdout
        answer = answer.rstrip("\n")
        return roff_escape(answer) if fmt == "roff" else answer
    if name == "line-limit":
        return grouped(str(ctx.facts["line_limit"]))
    if name == "placeholder":
        placeholder = ctx.facts["placeholder"]
        return {"markdown": f"`{placeholder}`", "html": f"<code>{placeholder}</code>",
                "roff": f".B {placeholder}"}.get(fmt, placeholder)
    raise Stale(f"no generated part is called '{name}'")


# Documents ------------------------------------------------------------------------

def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def rewritten(ctx, document, fmt, text, problems):
    """The text with every part written anew; problems gets each part that
    can't be written."""
    def replace(match):
        mark, old = match.group(1), match.group(2)
        try:
            new = part(ctx, fmt, mark, old)
        except Stale as error:
            problems.append(f"{document}:{line_of(text, match.start())}: the generated part "
                            f"'{mark}' can't be written: {error}")
            return match.group(0)
        if fmt == "roff" and "join" in mark.split()[1:]:
            new += "\\c"
        if fmt in ("roff", "text"):
            body = new + "\n"
        elif old.startswith("\n"):
            body = "\n" + new + "\n"
        else:
            body = new
        return match.group(0)[:match.start(2) - match.start()] + body + \
            match.group(0)[match.end(2) - match.start():]
    return MARKS[fmt].sub(replace, text)


def outside(fmt, text):
    """The text with every generated part blanked (lines kept, so that line
    numbers still point into the document)."""
    return MARKS[fmt].sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def plain(fmt, text):
    if fmt == "roff":
        text = "\n".join("" if line.startswith('.\\"') else line for line in text.split("\n"))
        text = re.sub(r"^\.[A-Z]{1,2} ?", "", text, flags=re.M)
        text = re.sub(r"\\f[BIRP]", "", text)
        text = roff_unescape(text).replace('" "', " ").replace('"', "")
    elif fmt in ("html", "xml"):
        text = re.sub(r"<[^>]*>", "", text)
    else:
        text = text.replace("`", "").replace("**", "")
    return text


def facts_outside(ctx, document, fmt, text):
    """The facts the document states outside its generated parts: each must
    be in one, so that it is written from the program."""
    found = []
    rest = outside(fmt, text)
    flat_rest = plain(fmt, rest)
    lines = flat_rest.split("\n")

    def where(pattern_or_text, is_pattern=False):
        hits = []
        for number, line in enumerate(lines, 1):
            if (re.search(pattern_or_text, line) if is_pattern else pattern_or_text in line):
                hits.append(number)
        return hits

    # Counts of units and categories.
    for number in where(r"\b\d+ (?:units|jednotek)\b", True):
        found.append((number, "a unit count", "unit-count"))
    words = "|".join(ENGLISH_NUMBERS + CZECH_NUMBERS + [r"\d+"])
    for number in where(rf"\b(?:{words}) (?:categories|kategorií|kategorie)\b", True):
        found.append((number, "a category count", "category-count"))

    # Messages, and texts that look like one (a message reworded leaves its
    # old wording behind).
    texts = [(name, ctx.message(name)) for name in ("no_value", "no_units", "no_help",
                                                    "help_not_opened")]
    for fault in ctx.facts["faults"]:
        texts.append((fault + ":window", ctx.fault(fault, "window")))
        texts.append((fault, ctx.fault(fault, "message")))
    for name, message in texts:
        pattern = re.escape(re.sub(r"\s+", " ", message)).replace(re.escape("…"), "[^']*")
        pattern = pattern.replace(r"\ ", r"\s+")
        for match in re.finditer(pattern, flat_rest):
            found.append((line_of(flat_rest, match.start()), f"the message '{message}'",
                          f"message {name}"))
    spans = re.finditer(r"`([^`\n]{8,})`|<samp>(.*?)</samp>|\.B \"([^\"]{8,})\"|"
                        r"\"([^\"\n]{8,})\"|„([^“]{8,})“", rest)
    for span in spans:
        said = next(group for group in span.groups() if group is not None)
        said = roff_unescape(said) if fmt == "roff" else said
        for name, message in texts:
            if said != message and len(said) >= len(message) // 2 and \
                    difflib.SequenceMatcher(None, said, message).ratio() >= 0.8:
                found.append((line_of(rest, span.start()),
                              f"'{said}', like the message '{message}'", f"message {name}"))

    # Lists of categories: three names or more between commas and "and".
    names = {}
    for category in ctx.categories:
        for word in (category["key"], category["caption"], czech_accusative(category["caption"])):
            names[word.lower()] = category["key"]
    run = []
    for number, line in enumerate(lines, 1):
        for token in re.split(r"(?:\s*,\s*|\s+(?:and|or|a|nebo)\s+|\s+)", line):
            token = token.strip("().;:*").lower()
            if token in names:
                run.append(token)
            else:
                if len(set(run)) >= 3:
                    found.append((number, "a list of categories", "list"))
                run = []
    # Lists of unit names in code (three or more between commas): each a unit
    # of the catalogue, so that a renamed or removed unit shows.
    known = {unit["name"] for unit in ctx.units}
    code_span = r"`([^`\n]+)`" if fmt == "markdown" else r"<code>(.*?)</code>"
    gap = r"(?:\s*,\s*(?:(?:and|or|a)\s+)?|\s+(?:and|or|a)\s+)"
    list_run = re.compile(rf"{code_span}(?:{gap}{code_span})+" if fmt in ("markdown", "html")
                          else r"(?!x)x")
    for match in list_run.finditer(rest):
        names = re.findall(code_span, match.group(0))
        if len(names) >= 3 and sum(name in known for name in names) >= 2:
            for name in names:
                if name not in known:
                    found.append((line_of(rest, match.start()),
                                  f"the list of units names '{name}', which is not a unit "
                                  "of the catalogue; write the catalogue's names", None))
    # A table of units: three rows or more that each name a unit.
    if fmt == "markdown":
        rows = [number for number, line in enumerate(rest.split("\n"), 1)
                if line.startswith("|") and
                any(cell.strip().strip("`") in known for cell in line.strip("|").split("|"))]
    else:
        row = {"html": r"<td><code>([^<]+)</code></td>",
               "roff": r'^\.BR "?([^"\n]+?)"? ,$'}.get(fmt)
        rows = [line_of(rest, match.start()) for match in re.finditer(row, rest, re.M)
                if match.group(1) in known] if row else []
    if len(rows) >= 3:
        found.append((rows[0], "a table of units", "unit-table"))
    # The tool's usage.
    for usage in ctx.usage():
        for number in where(usage):
            found.append((number, f"the usage line '{usage}'", "usage"))
    # The batch answer's fields named together (three or more in code).
    field_names = {field["name"] for field in ctx.facts["batch_answer"]["fields"]}
    for match in list_run.finditer(rest):
        names = re.findall(code_span, match.group(0))
        if len(names) >= 3 and all(name in field_names for name in names):
            found.append((line_of(rest, match.start()), "a list of the batch answer's fields",
                          "answer-fields"))
    # Examples of the tool's output.
    if fmt == "markdown":
        for match in re.finditer(r"```console\n(.*?)```", rest, re.S):
            if re.search(r"^\$ .*tramelo-convert", match.group(1), re.M):
                found.append((line_of(rest, match.start()), "an example of the tool's output",
                              "session"))
    if fmt == "roff":
        for match in re.finditer(r"^\.EX\n(.*?)^\.EE", rest, re.S | re.M):
            if re.search(r"tramelo\\-convert", match.group(1)):
                found.append((line_of(rest, match.start()), "an example of the tool's output",
                              "session"))
    return [f"{document}:{number}: {what}" if name is None else
            f"{document}:{number}: {what} outside a generated part; mark it "
            f"'generated: {name}'"
            for number, what, name in sorted(set(found), key=lambda f: (f[0], f[1]))]


def load_facts(program):
    output = subprocess.run([program], capture_output=True, text=True, check=True)
    return json.loads(output.stdout)


def all_documents(source):
    found = dict(DOCUMENTS)
    for page in sorted((source / "docs").glob("*.md")):
        found[page.relative_to(source).as_posix()] = "markdown"
    return found


def check(ctx, documents=None):
    """Every problem of the documents' generated parts, and how many parts
    there are."""
    problems = []
    parts = 0
    formats = all_documents(ctx.source)
    for document in documents or formats:
        fmt = formats[document]
        text = (ctx.source / document).read_text(encoding="utf-8")
        new = rewritten(ctx, document, fmt, text, problems)
        marks = list(MARKS[fmt].finditer(text))
        parts += len(marks)
        for old, now in zip(marks, MARKS[fmt].finditer(new)):
            if old.group(2) != now.group(2):
                problems.append(f"{document}:{line_of(text, old.start())}: the generated "
                                f"part '{old.group(1)}' is out of date; run "
                                f"'{UPDATE_COMMAND}'")
        problems += facts_outside(ctx, document, fmt, text)
    return problems, parts


def write(ctx, documents=None):
    problems = []
    formats = all_documents(ctx.source)
    for document in documents or formats:
        path = ctx.source / document
        text = path.read_text(encoding="utf-8")
        new = rewritten(ctx, document, formats[document], text, problems)
        if new != text:
            path.write_text(new, encoding="utf-8")
            print(f"rewrote {document}")
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--facts-program", required=True)
    parser.add_argument("--tool", required=True)
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--check", action="store_true")
    mode.add_argument("--write", action="store_true")
    parser.add_argument("--only", action="append")
    args = parser.parse_args(argv)
    ctx = Context(load_facts(args.facts_program), args.tool, Path(args.source),
                  args.facts_program)
    if args.write:
        problems, parts = write(ctx, args.only), None
    else:
        problems, parts = check(ctx, args.only)
    for problem in problems:
        print(f"FAIL: {problem}")
    if problems:
        print(f"{len(problems)} problems in the documents' generated parts")
        return 1
    if parts is not None:
        print(f"{parts} generated parts in "
              f"{len(args.only or all_documents(ctx.source))} documents are up to date")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
