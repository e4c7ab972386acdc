#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The check of the documents' generated parts names every stale part and
every fact written outside one, with its document, its line and what to do.
Three tables of cases, each on a scratch copy of the documents:

- a part made stale: one generated part of one document edited by hand;
- a fact outside: a line stating a count, a message (as it is, or reworded),
  a list of categories or a tool's example added where nothing generates it;
- a program changed: the facts are the program's with one ordinary change (a
  unit more, a message reworded, a category more); every document that
  states the changed fact must be named, and after writing the parts anew
  none is.

    generated_test.py --source DIR --facts-program PROGRAM --tool TRAMELO-CONVERT
"""
import argparse
import copy
import shutil
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import generated  # noqa: E402

failures = []


def fail(message):
    print(f"FAIL: {message}")
    failures.append(message)


def replace(text, old, new):
    if old not in text:
        raise LookupError(f"'{old}' is not in the document")
    return text.replace(old, new, 1)


def append_line(text, line, before):
    """text with line put in front of the first line that starts with before."""
    at = text.index("\n" + before) + 1
    return text[:at] + line + "\n" + text[at:]


def stale_part_cases(facts):
    """(name, document, change, what the failure must say)."""
    no_value = facts["messages"]["no_value"]
    keys = [category["key"] for category in facts["categories"]]
    unit = facts["categories"][0]["units"][1]
    comma = unit["factor"].replace(".", ",")
    update = f"is out of date; run '{generated.UPDATE_COMMAND}'"
    return [
        ("readme_message", "README.md",
         lambda t: replace(t, f"-->`{no_value}`", f"-->`{no_value[:-1]}!`"),
         f"the generated part 'message no_value' {update}"),
        ("readme_unit_row", "README.md",
         lambda t: replace(t, f"| {unit['name']} | {unit['factor']} ",
                           f"| {unit['name']} | {unit['factor']}1 "),
         f"the generated part 'unit-table' {update}"),
        ("readme_example_output", "README.md",
         lambda t: replace(t, "\n 0.86897624190\n", "\n 0.86897624191\n"),
         f"the generated part 'session' {update}"),
        ("readme_search_result", "README.md",
         lambda t: replace(t, "-->`1 mile = 0.8", "-->`1 mile = 0.9"),
         f"the generated part 'search 1 mile to n mile' {update}"),
        ("help_unit_row", "resources/Help.html",
         lambda t: replace(t, f"<td>{comma} ", f"<td>{unit['factor']} "),
         f"the generated part 'unit-table' {update}"),
        ("help_message", "resources/Help.html",
         lambda t: replace(t, f"<samp>{no_value}</samp>", f"<samp>{no_value} </samp>"),
         f"the generated part 'message no_value' {update}"),
        ("man_units", "packaging/man/tramelo-convert.1.in",
         lambda t: replace(t, f"{unit['factor']} ", f"{unit['factor']}0 "),
         f"the generated part 'unit-table' {update}"),
        ("man_synopsis", "packaging/man/tramelo-convert.1.in",
         lambda t: replace(t, ".B \\-\\-batch\n", ".B \\-\\-batches\n"),
         f"the generated part 'usage' {update}"),
        ("metainfo_count", "packaging/org.example.Tramelo.metainfo.xml.in",
         lambda t: replace(t, "jednotek<!-- end -->", "jednotky<!-- end -->"),
         f"the generated part 'unit-count cs' {update}"),
        ("description_categories", "packaging/description.txt",
         lambda t: replace(t, f" and {keys[-1]}\n", f", {keys[-1]}\n"),
         f"the generated part 'list keys and' {update}"),
    ]


def fact_outside_cases(facts):
    """(name, document, change, what the failure must say)."""
    no_units = facts["messages"]["no_units"]
    units = sum(len(category["units"]) for category in facts["categories"])
    keys = [category["key"] for category in facts["categories"]]
    return [
        ("readme_message", "README.md",
         lambda t: append_line(t, f"An unknown unit gives `{no_units}`.", "## Numbers"),
         f"the message '{no_units}' outside a generated part"),
        ("readme_reworded_message", "README.md",
         lambda t: append_line(t, f"An unknown unit gives `{no_units}!!`.", "## Numbers"),
         f"'{no_units}!!', like the message '{no_units}'"),
        ("docs_count", "docs/architecture.md",
         lambda t: append_line(t, f"The catalogue holds {units} units.", "## Names in the code"),
         "a unit count outside a generated part"),
        ("docs_category_list", "docs/numbers.md",
         lambda t: append_line(t, ", ".join(keys[:-1]) + " and " + keys[-1] + ".",
                               "## The same digits"),
         "a list of categories outside a generated part"),
        ("readme_unit_list", "README.md",
         lambda t: replace(t, "`liq.pt(US)`", "`pt(US)`"),
         "the list of units names 'pt(US)', which is not a unit of the catalogue"),
        ("readme_answer_fields", "README.md",
         lambda t: append_line(t, "Answers have `outcome`, `text` and `base`.", "## Numbers"),
         "a list of the batch answer's fields outside a generated part"),
        ("docs_unit_table", "docs/numbers.md",
         lambda t: append_line(t, "| Unit | Factor |\n|---|---|\n" + "".join(
             f"| {unit['name']} | {unit['factor']} |\n"
             for unit in facts["categories"][0]["units"][:3]), "## The same digits"),
         "a table of units outside a generated part"),
        ("readme_usage", "README.md",
         lambda t: append_line(t, "    " + generated.Context(facts, "", Path()).usage()[1],
                               "## Numbers"),
         "the usage line"),
        ("readme_example", "README.md",
         lambda t: append_line(t, "```console\n$ tramelo-convert --list\n```\n", "## Numbers"),
         "an example of the tool's output outside a generated part"),
        ("man_message", "packaging/man/tramelo.1.in",
         lambda t: append_line(t, f".B \"{no_units}\"", ".SH FILES"),
         f"the message '{no_units}' outside a generated part"),
    ]


def changed_program_cases(facts):
    """(name, change of the facts, [(document, what the failure must say)])."""
    no_value = facts["messages"]["no_value"]
    stale = "is out of date"
    names = {unit["name"] for category in facts["categories"] for unit in category["units"]}
    new_unit = next(name for name in ("mm", "cm", "dm", "km", "new unit") if name not in names)

    def add_unit(changed):
        # A unit the catalogue does not have, second in the first category.
        changed["categories"][0]["units"].insert(1, {
            "name": new_unit, "rule": "scale", "factor": "0.001", "offset": "0",
            "definition": "a thousandth of the base unit"})

    def reword(changed):
        # Another wording, whatever the message says now.
        changed["messages"]["no_value"] = no_value.rstrip(".") + ", prosím."

    def add_category(changed):
        # The window's menu of the categories gets its item too, as a new
        # category needs one in the main window's form.
        captions = [category["caption"] for category in changed["categories"]]
        menu = next(menu for menu in changed["window"]["menus"]
                    if [item["caption"] for item in menu["items"]] == captions)
        menu["items"].append({"caption": "Tlak", "key": "L"})
        changed["categories"].append({
            "key": "pressure", "caption": "Tlak", "common_order": ["Pa"],
            "units": [{"name": "Pa", "rule": "identity", "factor": "1", "offset": "0",
                       "definition": "pascal, the base unit of pressure"}]})

    def add_answer_field(changed):
        answer = changed["batch_answer"]
        answer["fields"].insert(2, {"name": "category", "type": "string",
                                    "outcomes": answer["outcomes"][:3],
                                    "meaning": "the category's key"})

    return [
        ("answer_field_added", add_answer_field, [
            ("README.md", f"'answer-fields' {stale}"),
            ("packaging/man/tramelo-convert.1.in", f"'answer-fields' {stale}")]),
        ("unit_added", add_unit, [
            ("README.md", f"'unit-table' {stale}"), ("README.md", f"'unit-count' {stale}"),
            ("resources/Help.html", f"has no line for unit '{new_unit}'"),
            ("resources/Help.html", f"'unit-count cs' {stale}"),
            ("packaging/man/tramelo-convert.1.in", f"'unit-table' {stale}"),
            ("packaging/man/tramelo.1.in", f"'unit-count' {stale}"),
            ("packaging/org.example.Tramelo.metainfo.xml.in", f"'unit-count' {stale}"),
            ("packaging/org.example.Tramelo.metainfo.xml.in", f"'unit-count cs' {stale}"),
            ("packaging/description.txt", f"'unit-count open=( close=),' {stale}")]),
        ("message_reworded", reword, [
            (document, "the generated part 'message no_value")
            for document in ("README.md", "docs/desktops.md", "resources/Help.html",
                             "packaging/man/tramelo.1.in",
                             "packaging/man/tramelo-convert.1.in")]),
        ("category_added", add_category, [
            ("README.md", f"'category-count' {stale}"), ("README.md", f"'list keys and' {stale}"),
            ("resources/Help.html", f"'list captions-cs a' {stale}"),
            ("packaging/man/tramelo-convert.1.in", f"'list keys comma close=,' {stale}"),
            ("packaging/org.example.Tramelo.metainfo.xml.in", f"'list keys and' {stale}"),
            ("packaging/description.txt", f"'list keys and' {stale}")]),
    ]


def copy_documents(source, scratch):
    for document in list(generated.all_documents(source)) + [generated.HELP_UNIT_WORDS]:
        target = scratch / document
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(source / document, target)


def found_in(problems, document, expected):
    return next((problem for problem in problems
                 if problem.startswith(document + ":") and expected in problem), None)


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--facts-program", required=True)
    parser.add_argument("--tool", required=True)
    args = parser.parse_args(argv)
    facts = generated.load_facts(args.facts_program)

    with tempfile.TemporaryDirectory() as scratch_name:
        scratch = Path(scratch_name)
        copy_documents(Path(args.source), scratch)
        ctx = generated.Context(facts, args.tool, scratch, args.facts_program)
        baseline, _ = generated.check(ctx)
        if baseline:
            print("SKIPPED: the documents' generated parts are stale (docs.generated says "
                  "where); the check's own test needs current documents")
            return 77

        for name, document, change, expected in (stale_part_cases(facts) +
                                                 fact_outside_cases(facts)):
            path = scratch / document
            original = path.read_text(encoding="utf-8")
            try:
                path.write_text(change(original), encoding="utf-8")
            except (LookupError, ValueError) as error:
                fail(f"{name}: can't change {document}: {error}")
                continue
            try:
                problems, _ = generated.check(ctx, [document])
            finally:
                path.write_text(original, encoding="utf-8")
            said = found_in(problems, document, expected)
            if said:
                print(f"ok   {name}: {said}")
            else:
                fail(f"{name}: expected '{document}: ... {expected}', the check said "
                     f"{problems or 'nothing'}")

        for name, change, expected in changed_program_cases(facts):
            changed = copy.deepcopy(facts)
            change(changed)
            changed_ctx = generated.Context(changed, args.tool, scratch, args.facts_program)
            problems, _ = generated.check(changed_ctx)
            for document, fact in expected:
                said = found_in(problems, document, fact)
                if said:
                    print(f"ok   {name}: {said}")
                else:
                    fail(f"{name}: the check did not say '{document}: ... {fact}'; it said "
                         f"{problems or 'nothing'}")

        # Writing the parts anew makes the documents current again, but for
        # what only a person can write (the Czech words of a new unit).
        for name, change, _ in changed_program_cases(facts):
            work = scratch / "rewritten"
            shutil.rmtree(work, ignore_errors=True)
            copy_documents(scratch, work)
            changed = copy.deepcopy(facts)
            change(changed)
            changed_ctx = generated.Context(changed, args.tool, work, args.facts_program)
            written = generated.write(changed_ctx)
            problems, _ = generated.check(changed_ctx)
            left = [problem for problem in problems if "has no line for unit" not in problem]
            if left:
                fail(f"{name}: after writing the parts anew the check still said {left}")
            else:
                print(f"ok   {name}: written anew, current"
                      + (f" but for {len(written)} part(s) only a person writes" if written
                         else ""))

    if failures:
        print(f"{len(failures)} cases failed")
        return 1
    print("Every stale part and every fact outside one was found and named")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
