#!/usr/bin/python3
"""The manual page and `veltrane --help` name the same options and rules.

Options are compared as written, value forms included ("--alpha A",
"--alpha=A", "-h", "--"): from the Options section of --help (the column
before the descriptions) and from the tags of the .TP paragraphs of the
manual page's OPTIONS section (nested .RS lists, the values of --format, are
not options). Rules likewise, from the Rules section of --help and the RULES
section of the page.  And each rule of --help has a help of its own,
`veltrane RULE --help`, which the page's SYNOPSIS shows: its usage names
the rule, and its example is a command of that rule.

The grid command likewise: the kinds of `veltrane grid --help` (its Grids
section) are the tags of the page's GRIDS section, its laws those of LAWS,
its options those of GRID OPTIONS, and the page's SYNOPSIS shows
`veltrane grid KIND ...` for every kind and `veltrane grid --help`.
And the law command: the laws of `veltrane law --help` (its Laws section)
are the tags of the page's NAMED LAWS section, its options those of LAW
OPTIONS, and each law has a help of its own, `veltrane law LAW --help`.

Usage: manual_options.py PATH-TO-veltrane.1 [EMULATOR...] PATH-TO-veltrane
(a cross build runs the command through its emulator)
"""

import re
import shlex
import subprocess
import sys


def help_sections(text):
    """{heading: [lines]} of the --help text; a heading is an unindented
    line ending in ':' (what follows the colon on the same line is dropped)."""
    sections, current = {}, None
    for line in text.splitlines():
        m = re.match(r"^(\w[\w ]*?)( \(.*\))?:", line)
        if m:
            current = sections.setdefault(m.group(1), [])
        elif current is not None:
            current.append(line)
    return sections


def help_options(text):
    found = []
    for line in help_sections(text)["Options"]:
        m = re.match(r"^  (-\S.*?)(\s{2,}|$)", line)
        if m:
            found += [form.strip() for form in m.group(1).split(", ")]
    return found


def help_words(text, section, pattern=r"[a-z]+"):
    """The names listed in one section of a help text: the first column of
    the lines indented by two spaces."""
    return [m.group(1) for line in help_sections(text)[section]
            if (m := re.match(r"^  (%s)\s{2,}" % pattern, line))]


def help_rules(text):
    return help_words(text, "Rules")


def troff_text(line):
    """The text of one request line such as `.BI \\-\\-alpha " A\\fR, \\fP" \\-\\-alpha= A`:
    font-alternating macros join their arguments."""
    line = line.replace("\\-", "-")
    if line.startswith("."):
        _, _, rest = line.partition(" ")
        text = "".join(shlex.split(rest, posix=True))
    else:
        text = line
    return re.sub(r"\\f[RBIP]", "", text).strip()


def manual_tags(source, section):
    """Tags of the top-level .TP paragraphs of one .SH section."""
    tags, inside, depth, expect_tag = [], False, 0, False
    for line in source.splitlines():
        if line.startswith(".SH"):
            inside = line.split(None, 1)[1].strip('"') == section
            continue
        if not inside:
            continue
        if line.startswith(".RS"):
            depth += 1
        elif line.startswith(".RE"):
            depth -= 1
        elif line.startswith(".TP"):
            expect_tag = depth == 0
        elif expect_tag:
            tags.append(troff_text(line))
            expect_tag = False
    return tags


def rule_help_problems(command, rules, source):
    """What is wrong with the rules' own helps ([] when nothing is)."""
    problems = [] if re.search(r"^\.SY veltrane\n\.I RULE\n\.B \\-\\-help$", source, re.M) else [
        "the manual page's SYNOPSIS lacks 'veltrane RULE --help'"]
    for rule in rules:
        text = subprocess.run(command + [rule, "--help"], capture_output=True, text=True, check=True).stdout
        if not text.startswith("Usage: veltrane %s N " % rule) or "\nExample: veltrane %s " % rule not in text:
            problems.append("veltrane %s --help is not the help of %s" % (rule, rule))
    return problems


def grid_synopsis_problems(kinds, source):
    """What the page's SYNOPSIS lacks of the grid command ([] when nothing)."""
    problems = []
    for kind in kinds + ["\\-\\-help"]:
        if not re.search(r"^\.SY veltrane\n\.B grid\n\.B %s$" % re.escape(kind).replace("\\\\", "\\"), source, re.M):
            problems.append("the manual page's SYNOPSIS lacks 'veltrane grid %s'" % kind.replace("\\", ""))
    return problems


def law_help_problems(command, laws, source):
    """What is wrong with the laws' own helps and the SYNOPSIS ([] when nothing is)."""
    problems = []
    for form in (r"\.I LAW\n\.I N", r"\.I LAW\n\.B \\-\\-help", r"\.B \\-\\-help"):
        if not re.search(r"^\.SY veltrane\n\.B law\n" + form + "$", source, re.M):
            problems.append("the manual page's SYNOPSIS lacks a 'veltrane law' form (%s)" % form)
    for law in laws:
        text = subprocess.run(command + ["law", law, "--help"], capture_output=True, text=True, check=True).stdout
        if not text.startswith("Usage: veltrane law %s N" % law):
            problems.append("veltrane law %s --help is not the help of %s" % (law, law))
    return problems


def main():
    page, command = sys.argv[1], sys.argv[2:]
    help_text = subprocess.run(command + ["--help"], capture_output=True, text=True, check=True).stdout
    grid_help = subprocess.run(command + ["grid", "--help"], capture_output=True, text=True, check=True).stdout
    law_help = subprocess.run(command + ["law", "--help"], capture_output=True, text=True, check=True).stdout
    with open(page) as f:
        source = f.read()

    def page_options(section):
        return [form.strip() for tag in manual_tags(source, section) for form in tag.split(", ")]

    grid_kinds = help_words(grid_help, "Grids")
    checks = [
        ("options", help_options(help_text), page_options("OPTIONS")),
        ("rules", help_rules(help_text), manual_tags(source, "RULES")),
        ("grid options", help_options(grid_help), page_options("GRID OPTIONS")),
        ("grids", grid_kinds, manual_tags(source, "GRIDS")),
        ("laws", help_words(grid_help, "Laws", r"[a-z0-9]+\(.*?\)"), manual_tags(source, "LAWS")),
        ("named laws", help_words(law_help, "Laws", r"[a-z0-9_]+"), manual_tags(source, "NAMED LAWS")),
        ("law options", help_options(law_help), page_options("LAW OPTIONS")),
    ]
    failed = 0
    problems = (rule_help_problems(command, help_rules(help_text), source) + grid_synopsis_problems(grid_kinds, source)
                + law_help_problems(command, help_words(law_help, "Laws", r"[a-z0-9_]+"), source))
    for problem in problems:
        print("FAIL: " + problem)
    if problems:
        failed += 1
    else:
        print("PASS: every rule and law has its own --help; the SYNOPSIS shows every grid and the law command")
    for what, from_help, from_page in checks:
        if not from_help or sorted(from_help) != sorted(from_page):
            failed += 1
            print(f"FAIL: {what} differ\n  --help:      {from_help}\n  manual page: {from_page}")
        else:
            print(f"PASS: {what}: {' | '.join(from_help)}")
    print(f"{len(checks) + 1 - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
