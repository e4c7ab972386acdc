#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The documents check finds each stale fact and names its document and the
fact. Two tables of cases, each run on scratch copies of the documents:

- a document made stale: one fact of one document changed (an option, an
  exit status, a search id, a caption, an access key,
  the desktop file's category list);
- a program changed: the facts given to the check are the program's with one
  ordinary change (an option or exit status more, a button renamed, an access
  key moved, the line limit doubled, a category more), the documents as they
  are; every document that states the changed fact must be reported.

The facts in the documents' generated parts are generated.py's, and its own
self-test (generated_test.py) holds them.

    check_facts_test.py --source DIR --facts-program PROGRAM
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
from check_facts import (DESKTOP_FILE, DESKTOPS, HELP_PAGE, MAN_TOOL,  # noqa: E402
                         MAN_WINDOW, README, Facts)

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


def replace_pattern(text, pattern, new):
    """text with the first match of pattern replaced (new may name groups)."""
    changed, count = re.subn(pattern, new, text, count=1)
    if not count:
        raise LookupError(f"nothing matches '{pattern}'")
    return changed


def drop_last_category(facts):
    """Removes the last name of the text's first list of categories, with the
    comma or "and" before it."""
    def change(text):
        runs = check_facts.category_lists(text, facts)
        if not runs:
            raise LookupError("no list of the categories")
        before, last = runs[0][-2][2], runs[0][-1][2]
        return text[:before.end()] + text[last.end():]
    return change


def free_letter(used):
    return next(letter for letter in "QXZJWVYUGKLPFM" if letter not in used)


def listed(items, conjunction):
    return ", ".join(items[:-1]) + f" {conjunction} " + items[-1]


def stale_document_cases(facts):
    """(name, document, change of its text, what the failure must say)."""
    menu_keys = [menu["menu"]["key"] for menu in facts.menus]
    last_menu = facts.menus[-1]["menu"]
    items = facts.category_menu["items"]
    item_keys = [item["key"] for item in items]
    free = free_letter(item_keys)
    moved = items[len(items) // 2]
    moved_keys = [free if item is moved else item["key"] for item in items]
    code = facts.exit_codes[-1]
    option = [o for o in facts.options if o.startswith("--")][-1]
    button = facts.window["controls"]["btnProved"]
    return [
        ("readme_exit_status", README,
         lambda t: remove_line(t, rf"^\| {code} \|"),
         f"exit status {code} is not documented"),
        ("readme_option", README,
         lambda t: remove_line(t, rf"^- `{option}`"),
         f"option {option} is not documented"),
        ("desktops_search_id", DESKTOPS,
         lambda t: replace(t, "'id': <'mile:n-mile:1'>", "'id': <'yd:n-mile:1'>"),
         "the search result id yd:n-mile names units 'yd' and 'n mile' in the catalogue, "
         "the result says 'mile' and 'n mile'"),
        ("readme_access_keys", README,
         lambda t: replace(t, listed(item_keys, "and"), listed(moved_keys, "and")),
         f"lists the access keys of the menu {facts.category_menu['menu']['caption']} as "
         + ", ".join(moved_keys)),
        ("help_access_key", HELP_PAGE,
         lambda t: replace(t, f"<kbd>{moved['key']}</kbd> {moved['caption']}",
                           f"<kbd>{free}</kbd> {moved['caption']}"),
         f"gives {free} as the access key of {moved['caption']}, the window's is {moved['key']}"),
        ("man_window_menu_key", MAN_WINDOW,
         lambda t: replace(t, f'" Alt+{menu_keys[-1]}', '"'),
         f"the access key Alt+{last_menu['key']} of the menu {last_menu['caption']} is not given"),
        ("man_window_caption", MAN_WINDOW,
         lambda t: replace(t, button, button + "x", 10),
         f"caption '{button}' not found"),
        ("man_tool_option", MAN_TOOL,
         lambda t: replace(t, ".TP\n.B " + option.replace("-", "\\-") + "\n", ".TP\n.B x\n"),
         f"option {option} is not documented under OPTIONS"),
        ("man_tool_exit_status", MAN_TOOL,
         lambda t: replace(t, f".TP\n.B {code}\n", f".TP\n.B {code + 1}\n"),
         f"exit status {code} is not documented"),
        ("desktop_file", DESKTOP_FILE, drop_last_category(facts),
         f"{DESKTOP_FILE} (Comment): the category list"),
    ]


def changed_program_cases(data):
    """(name, change of the facts, [(document, what the failure must say)]).
    The new option, exit status and category are ones the program does not
    have."""
    facts = Facts(data)
    new_option = next(name for name in ("--precision", "--digits", "--new-option")
                      if name not in facts.options)
    new_code = next(code for code in (3, 4, 5, 65, 66) if code not in facts.exit_codes)
    button = facts.window["controls"]["btnProved"] + "x"
    items = facts.category_menu["items"]
    moved = items[len(items) // 2]
    free = free_letter([item["key"] for item in items])
    moved_keys = [free if item is moved else item["key"] for item in items]

    def add_option(changed):
        help_lines = changed["help"].split("\n")
        at = max(i for i, line in enumerate(help_lines) if line.startswith("  -"))
        help_lines.insert(at + 1, f"  {new_option} N  decimals of the result")
        changed["help"] = "\n".join(help_lines)

    def add_exit_code(changed):
        changed["exit_codes"].append(new_code)

    def rename_button(changed):
        changed["window"]["controls"]["btnProved"] = button

    def move_access_key(changed):
        menu = next(m for m in changed["window"]["menus"]
                    if [i["caption"] for i in m["items"]] == [i["caption"] for i in items])
        next(i for i in menu["items"] if i["caption"] == moved["caption"])["key"] = free

    def double_line_limit(changed):
        changed["line_limit"] *= 2

    def add_category(changed):
        changed["categories"].append({
            "key": "pressure", "caption": "Tlak",
            "units": [{"name": "Pa", "rule": "identity", "factor": "1", "offset": "0"}],
            "common_order": ["Pa"]})

    return [
        ("option_added", add_option, [
            (README, f"option {new_option} is not documented"),
            (MAN_TOOL, f"option {new_option} is not documented under OPTIONS")]),
        ("exit_code_added", add_exit_code, [
            (README, f"exit status {new_code} is not documented"),
            (MAN_TOOL, f"exit status {new_code} is not documented")]),
        ("button_renamed", rename_button, [
            (README, f"caption '{button}' not found"), (HELP_PAGE, f"caption '{button}' not found"),
            (MAN_WINDOW, f"caption '{button}' not found")]),
        ("access_key_moved", move_access_key, [
            (README, "the window's are " + ", ".join(moved_keys)),
            (HELP_PAGE, f"gives {moved['key']} as the access key of {moved['caption']}, "
                        f"the window's is {free}"),
            (MAN_WINDOW, "the window's are " + ", ".join(moved_keys))]),
        ("line_limit_changed", double_line_limit, [
            (README, f"bytes, the tool's is {2 * facts.line_limit}"),
            (MAN_TOOL, f"bytes, the tool's is {2 * facts.line_limit}")]),
        ("category_added", add_category, [
            (DESKTOP_FILE + " (Comment)", "lacks pressure"),
            (DESKTOP_FILE + " (Comment[cs])", "lacks pressure")]),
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
    args = parser.parse_args(argv)
    source = Path(args.source)
    data = json.loads(subprocess.run([args.facts_program], capture_output=True, text=True,
                                     check=True).stdout)
    facts = Facts(data)

    with tempfile.TemporaryDirectory() as scratch_name:
        scratch = Path(scratch_name)
        copy_documents(source, scratch)
        baseline = set(check_facts.check(scratch, facts).failures)
        if baseline:
            print("SKIPPED: the documents are stale (docs.facts says where); the check's "
                  "own test needs current documents")
            return 77

        # The man pages as a groff that indents by 5 columns, not 7, renders
        # them: groff 1.24 indents the sections by 5 and a tagged paragraph's
        # body 7 further (12), groff 1.22 told to indent by 5 both by 5 (10).
        # The same facts, none of them read as stale.
        rendered_roff = check_facts.rendered_roff

        def indented_by_five(source, name, options=()):
            return re.sub(r"(?m)^       ", "     ", rendered_roff(source, name, options))

        for how, options, render in (("groff 1.24", (), indented_by_five),
                                     ("-rIN=5n", ("-rIN=5n",), rendered_roff)):
            check_facts.GROFF_OPTIONS = options
            check_facts.rendered_roff = render
            try:
                found = set(check_facts.check(scratch, facts, [MAN_TOOL, MAN_WINDOW])
                            .failures)
            finally:
                check_facts.GROFF_OPTIONS = ()
                check_facts.rendered_roff = rendered_roff
            if found:
                fail(f"man pages indented by 5 ({how}): the check said {sorted(found)}")
            else:
                print(f"ok   man pages indented by 5 ({how}) read as indented by 7")

        for name, document, change, expected in stale_document_cases(facts):
            path = scratch / document
            original = path.read_text(encoding="utf-8")
            try:
                path.write_text(change(original), encoding="utf-8")
            except LookupError as error:
                fail(f"{name}: can't make {document} stale: {error}")
                continue
            try:
                found = set(check_facts.check(scratch, facts, [document]).failures)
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
