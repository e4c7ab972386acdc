#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The documents check finds each stale fact and names its document and the
fact. Two tables of cases, each run on scratch copies of the documents:

- a document made stale: one fact of one document changed (a count, a row,
  a factor, a message, an option, an exit status, a category, a caption, an
  access key);
- a program changed: the facts given to the check are the program's with one
  ordinary change (a unit more, a message reworded, an option or exit status
  more, a button renamed, an access key moved, a category more), the
  documents as they are; every document that states the changed fact must be
  reported.

    check_facts_test.py --source DIR --facts-program PROGRAM --tool TRAMELO-CONVERT
"""
import argparse
import copy
import json
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import check_facts  # noqa: E402
from check_facts import (DESCRIPTION, DESKTOP_FILE, HELP_PAGE, MAN_TOOL,  # noqa: E402
                         MAN_WINDOW, METAINFO, README, Facts)

failures = []


def fail(message):
    print(f"FAIL: {message}")
    failures.append(message)


def replace(text, old, new, count=1):
    """text with old replaced; the case is void when old is not there."""
    if old not in text:
        raise LookupError(f"'{old}' is not in the document")
    return text.replace(old, new, count)


def remove_line(text, pattern):
    lines = text.split("\n")
    kept = [line for line in lines if not re.search(pattern, line)]
    if len(kept) == len(lines):
        raise LookupError(f"no line matches '{pattern}'")
    return "\n".join(kept)


def stale_document_cases(facts):
    """(name, document, change of its text, what the failure must say)."""
    count = len(facts.units)
    first = facts.categories[0]
    last = facts.categories[-1]
    last_unit = last.units[-1]
    yd = first.units[1]
    no_units = facts.messages["no_units"]
    return [
        ("readme_count", README,
         lambda t: replace(t, f"{count} units", f"{count + 1} units"),
         f"unit count says {count + 1}, the catalogue has {count}"),
        ("readme_row_missing", README,
         lambda t: remove_line(t, r"^\| \| " + re.escape(last_unit.name) + r" \|"),
         f"the unit table has no row for unit '{last_unit.name}' ({last.key})"),
        ("readme_factor", README,
         lambda t: replace(t, f"| {yd.name} | {yd.factor} ", f"| {yd.name} | {yd.factor}1 "),
         f"the definition of '{yd.name}' ({first.key}), '{yd.factor}1"),
        ("readme_rows_swapped", README,
         lambda t: swap_lines(t, rf"^\| \| {re.escape(first.units[1].name)} \|",
                              rf"^\| \| {re.escape(first.units[2].name)} \|"),
         f"the unit table lists {first.key}'s units as"),
        ("readme_search_order", README,
         lambda t: replace(t, ", ".join(first.common_order),
                           ", ".join(reversed(first.common_order))),
         f"the search order of {first.caption} is"),
        ("readme_category_list", README,
         lambda t: replace(t, f", {last.key})", ")"),
         f"lacks {last.key}"),
        ("readme_message", README,
         lambda t: replace(t, f"`{no_units}`", "`Nevybrali jste jednotku`", 10),
         f"message '{no_units}' not found"),
        ("readme_exit_status", README,
         lambda t: remove_line(t, rf"^\| {facts.exit_codes[-1]} \|"),
         f"exit status {facts.exit_codes[-1]} is not documented"),
        ("readme_option", README,
         lambda t: remove_line(t, r"^- `--version`"),
         "option --version is not documented"),
        ("readme_usage", README,
         lambda t: replace(t, facts.usage[1], facts.usage[1] + " [UNIT]"),
         "the usage is"),
        ("readme_example", README,
         lambda t: replace(t, " 0.86897624190\n$ tramelo-convert", " 0.86897624191\n$ tramelo-convert"),
         "the example 'tramelo-convert length 1 mile \"n mile\"' prints"),
        ("readme_numbering", README,
         lambda t: replace(t, f"= {count - 1})", f"= {count})"),
         f"the units are numbered from '{facts.units[0].name}' = 0 to '{facts.units[-1].name}' = "
         f"{count}"),
        ("readme_category_count", README,
         lambda t: replace(t, "six categories", "seven categories"),
         "category count says 'seven' (7), the catalogue has 6"),
        ("help_category_count", HELP_PAGE,
         lambda t: replace(t, "šest kategorií", "pět kategorií"),
         "category count says 'pět' (5), the catalogue has 6"),
        ("help_count", HELP_PAGE,
         lambda t: replace(t, f"{count} jednotek", f"{count + 1} jednotek"),
         f"unit count says {count + 1}, the catalogue has {count}"),
        ("help_row_missing", HELP_PAGE,
         lambda t: remove_line(t, f"<code>{re.escape(last_unit.name)}</code>"),
         f"the unit table has no row for unit '{last_unit.name}' ({last.key})"),
        ("help_rowspan", HELP_PAGE,
         lambda t: replace(t, f'rowspan="{len(first.units)}"', f'rowspan="{len(first.units) - 1}"'),
         f"{first.caption}'s cell spans {len(first.units) - 1} rows"),
        ("help_factor_with_comma", HELP_PAGE,
         lambda t: replace(t, yd.factor.replace(".", ","), yd.factor.replace(".", ",") + "1"),
         f"does not state its factor {yd.factor.replace('.', ',')}"),
        ("help_factor_with_point", HELP_PAGE,
         lambda t: replace(t, yd.factor.replace(".", ","), yd.factor),
         f"does not state its factor {yd.factor.replace('.', ',')}"),
        ("help_base_unit", HELP_PAGE,
         lambda t: replace(t, "základní jednotka (metr)", "metr"),
         f"the definition of '{first.units[0].name}' ({first.key}), 'metr', "
         "does not say 'základní jednotka'"),
        ("help_message", HELP_PAGE,
         lambda t: replace(t, f"<samp>{no_units}</samp>", "<samp>Nevybrali jste jednotku</samp>"),
         f"message '{no_units}' not found"),
        ("help_category_list", HELP_PAGE,
         lambda t: replace(t, "teplotu a rychlost", "teplotu"),
         f"lacks {last.key}"),
        ("man_window_count", MAN_WINDOW,
         lambda t: replace(t, f"{count} units", f"{count - 1} units"),
         f"unit count says {count - 1}, the catalogue has {count}"),
        ("man_window_message", MAN_WINDOW,
         lambda t: replace(t, no_units, "Nevybrali jste jednotku"),
         f"message '{no_units}' not found"),
        ("man_tool_message", MAN_TOOL,
         lambda t: replace(t, no_units, "Nevybrali jste jednotku"),
         f"message '{no_units}' not found"),
        ("man_tool_option", MAN_TOOL,
         lambda t: replace(t, ".TP\n.B \\-\\-batch\n", ".TP\n.B batch\n"),
         "option --batch is not documented under OPTIONS"),
        ("man_tool_exit_status", MAN_TOOL,
         lambda t: replace(t, ".TP\n.B 64\n", ".TP\n.B 65\n"),
         "exit status 64 is not documented"),
        ("man_tool_unit_missing", MAN_TOOL,
         lambda t: replace(t, f".BR {last_unit.name} ,\n", "", 1),
         f"the unit table has no row for unit '{last_unit.name}' ({last.key})"),
        ("man_tool_factor", MAN_TOOL,
         lambda t: replace(t, f"{yd.factor} m", f"{yd.factor}1 m"),
         f"does not state its factor {yd.factor}"),
        ("man_tool_usage", MAN_TOOL,
         lambda t: replace(t, ".B \\-\\-batch\n.br", ".B \\-\\-batch\n.RI [ FILE ]\n.br"),
         f"the SYNOPSIS lacks the usage line '{facts.usage[2]}'"),
        ("help_access_key", HELP_PAGE,
         lambda t: replace(t, "<kbd>B</kbd> Objem", "<kbd>J</kbd> Objem"),
         "gives J as the access key of Objem, the window's is B"),
        ("readme_access_keys", README,
         lambda t: replace(t, "D, O, B, H, T and R", "D, O, J, H, T and R"),
         "lists the access keys of the menu Typ jednotek as D, O, J, H, T, R"),
        ("man_window_menu_key", MAN_WINDOW,
         lambda t: replace(t, '.BR Alt+S ", " Alt+T ", " Alt+N', '.BR Alt+S ", " Alt+T'),
         "the access key Alt+N of the menu Nápověda is not given"),
        ("man_window_caption", MAN_WINDOW,
         lambda t: replace(t, "Převeď", "Převést", 10),
         f"caption '{facts.window['controls']['btnProved']}' not found"),
        ("metainfo_english", METAINFO,
         lambda t: replace(t, f"{count} units", f"{count + 1} units"),
         f"{METAINFO} (en): unit count says {count + 1}"),
        ("metainfo_czech", METAINFO,
         lambda t: replace(t, f"{count}\n      jednotek", f"{count + 1}\n      jednotek"),
         f"{METAINFO} (cs): unit count says {count + 1}"),
        ("desktop_file", DESKTOP_FILE,
         lambda t: replace(t, " and speeds", ""),
         f"{DESKTOP_FILE} (Comment): the category list"),
        ("description", DESCRIPTION,
         lambda t: replace(t, f"({count} units)", f"({count + 1} units)"),
         f"unit count says {count + 1}, the catalogue has {count}"),
    ]


def swap_lines(text, first, second):
    lines = text.split("\n")
    i = next(i for i, line in enumerate(lines) if re.search(first, line))
    j = next(j for j, line in enumerate(lines) if re.search(second, line))
    lines[i], lines[j] = lines[j], lines[i]
    return "\n".join(lines)


def changed_program_cases(data):
    """(name, change of the facts, [(document, what the failure must say)])."""
    count = sum(len(category["units"]) for category in data["categories"])

    def add_unit(facts):
        speed = next(c for c in facts["categories"] if c["key"] == "speed")
        speed["units"].append({"name": "kn", "rule": "scale", "factor": "1.852", "offset": "0"})
        speed["common_order"].append("kn")

    def reword_message(facts):
        facts["messages"]["no_units"] = "Nevybrali jste žádné jednotky"

    def add_option(facts):
        facts["help"] = facts["help"].replace(
            "  --version ", "  --precision N  decimals of the result\n  --version ")

    def add_exit_code(facts):
        facts["exit_codes"].append(3)

    def add_category(facts):
        facts["categories"].append({
            "key": "pressure", "caption": "Tlak",
            "units": [{"name": "Pa", "rule": "identity", "factor": "1", "offset": "0"}],
            "common_order": ["Pa"]})

    def rename_button(facts):
        facts["window"]["controls"]["btnProved"] = "Převést"

    def move_access_key(facts):
        menu = next(m for m in facts["window"]["menus"]
                    if any(item["caption"] == "Objem" for item in m["items"]))
        next(item for item in menu["items"] if item["caption"] == "Objem")["key"] = "J"

    counted = f"unit count says {count}, the catalogue has {count + 1}"
    no_kn = "the unit table has no row for unit 'kn' (speed)"
    message = "message 'Nevybrali jste žádné jednotky' not found"
    return [
        ("unit_added", add_unit, [
            (README, counted), (README, no_kn), (README, "the search order of Rychlost is"),
            (README, f"the units are numbered from 'm' = 0 to 'mph' = {count - 1}"),
            (HELP_PAGE, counted), (HELP_PAGE, no_kn),
            (HELP_PAGE, "Rychlost's cell spans 3 rows and 3 rows follow; the category has 4"),
            (MAN_WINDOW, counted), (MAN_TOOL, no_kn),
            (METAINFO + " (en)", counted), (METAINFO + " (cs)", counted),
            (DESCRIPTION, counted)]),
        ("message_reworded", reword_message, [
            (README, message), (HELP_PAGE, message), (MAN_WINDOW, message), (MAN_TOOL, message)]),
        ("option_added", add_option, [
            (README, "option --precision is not documented"),
            (MAN_TOOL, "option --precision is not documented under OPTIONS")]),
        ("exit_code_added", add_exit_code, [
            (README, "exit status 3 is not documented"),
            (MAN_TOOL, "exit status 3 is not documented")]),
        ("button_renamed", rename_button, [
            (README, "caption 'Převést' not found"), (HELP_PAGE, "caption 'Převést' not found"),
            (MAN_WINDOW, "caption 'Převést' not found")]),
        ("access_key_moved", move_access_key, [
            (README, "the window's are D, O, J, H, T, R"),
            (HELP_PAGE, "gives B as the access key of Objem, the window's is J"),
            (MAN_WINDOW, "the window's are D, O, J, H, T, R")]),
        ("line_limit_changed", lambda facts: facts.update(line_limit=2 * facts["line_limit"]), [
            (README, f"bytes, the tool's is {2 << 20}"),
            (MAN_TOOL, f"bytes, the tool's is {2 << 20}")]),
        ("category_added", add_category, [
            (README, "lacks pressure"), (README, "the unit table has no category Tlak"),
            (README, "category count says 'six' (6), the catalogue has 7"),
            (HELP_PAGE, "lacks pressure"), (HELP_PAGE, "the unit table has no category Tlak"),
            (HELP_PAGE, "category count says 'šest' (6), the catalogue has 7"),
            (MAN_WINDOW, "lacks pressure"), (MAN_TOOL, "lacks pressure"),
            (MAN_TOOL, "the unit table has no category Tlak"),
            (METAINFO + " (en)", "lacks pressure"), (METAINFO + " (cs)", "lacks pressure"),
            (DESKTOP_FILE + " (Comment)", "lacks pressure"),
            (DESKTOP_FILE + " (Comment[cs])", "lacks pressure"),
            (DESCRIPTION, "lacks pressure")]),
    ]


def copy_documents(source, scratch):
    for document in check_facts.DOCUMENTS:
        target = scratch / document
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(source / document, target)


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--facts-program", required=True)
    parser.add_argument("--tool", required=True)
    args = parser.parse_args(argv)
    source = Path(args.source)
    data = json.loads(subprocess.run([args.facts_program], capture_output=True, text=True,
                                     check=True).stdout)
    facts = Facts(data)

    with tempfile.TemporaryDirectory() as scratch_name:
        scratch = Path(scratch_name)
        copy_documents(source, scratch)
        baseline = set(check_facts.check(scratch, facts, args.tool).failures)

        for name, document, change, expected in stale_document_cases(facts):
            path = scratch / document
            original = path.read_text(encoding="utf-8")
            try:
                path.write_text(change(original), encoding="utf-8")
            except LookupError as error:
                fail(f"{name}: can't make {document} stale: {error}")
                continue
            try:
                found = set(check_facts.check(scratch, facts, args.tool, [document]).failures)
            finally:
                path.write_text(original, encoding="utf-8")
            new = found - baseline
            wanted = expected if expected.startswith(document) else f"{document}: {expected}"
            if any(failure.startswith(wanted) or (failure.startswith(document) and
                                                  expected in failure) for failure in new):
                print(f"ok   {name}: {next(f for f in new if expected in f or f.startswith(wanted))}")
            else:
                fail(f"{name}: {document} made stale, expected '{wanted}', the check said "
                     f"{sorted(new) or 'nothing'}")

        for name, change, expected in changed_program_cases(data):
            changed = copy.deepcopy(data)
            change(changed)
            found = set(check_facts.check(scratch, Facts(changed)).failures) - baseline
            for document, fact in expected:
                if any(failure.startswith(f"{document}: ") and fact in failure
                       for failure in found):
                    print(f"ok   {name}: {document}: {fact}")
                else:
                    fail(f"{name}: the check did not say '{document}: {fact}'; it said "
                         f"{sorted(found) or 'nothing'}")

    if failures:
        print(f"{len(failures)} cases failed")
        return 1
    print("Every stale fact was found and named")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
