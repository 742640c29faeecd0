#!/usr/bin/python3
"""Runs the code blocks that README.md and docs/*.md mark as runnable.

A fenced block is taken when the line before it (blank lines aside) is an
HTML comment of this form, which Markdown renders as nothing:

  <!-- runnable -->               a sh/bash block: run with bash -e -o pipefail
                                  from the root of the scratch tree
  <!-- runnable: file=NAME -->    the block's text is written to NAME (a path
                                  in the scratch tree); nothing is run
  <!-- runnable: doctest -->      a python block of >>> examples: run as a
                                  doctest by /usr/bin/python3 from the root of
                                  the scratch tree, with PYTHONPATH=python (the
                                  package of the source tree, which loads the
                                  library of build/)
  <!-- output -->                 the block shows what the runnable sh block
                                  just before it prints: its last lines of
                                  standard output must be these lines

The scratch tree is a copy of the repository as a clone has it (tracked and
untracked files that .gitignore does not leave out, no build folders), made
in a new temporary folder, or in --work DIR. The blocks run in document
order, README.md first, then docs/*.md by name, all in that one tree, so a
block may use a file an earlier one wrote; each block that builds or
installs says so itself, as a user on a fresh Debian 12 would type it.
The first failure stops the run (exit 1) with the file, line, block and
the end of its output.

Usage, from anywhere:
  /usr/bin/python3 tools/run-doc-blocks.py              # every marked block
  /usr/bin/python3 tools/run-doc-blocks.py --list       # what would run
  /usr/bin/python3 tools/run-doc-blocks.py docs/r.md    # one file's blocks
  /usr/bin/python3 tools/run-doc-blocks.py --work /tmp/blocks --keep
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MARK = re.compile(r"^<!--\s*(runnable|output)(?::\s*(.*?))?\s*-->\s*$")
FENCE = re.compile(r"^(```+|~~~+)\s*([A-Za-z0-9_+-]*)")


class Block:
    def __init__(self, path, line, kind, options, lang, text):
        self.path, self.line, self.kind, self.options, self.lang, self.text = \
            path, line, kind, options, lang, text

    def where(self):
        return f"{os.path.relpath(self.path, ROOT)}:{self.line}"

    def describe(self):
        opts = " ".join(f"{k}={v}" if v is not True else k for k, v in self.options.items())
        return f"{self.where()}: {self.kind}{' ' + opts if opts else ''} ({self.lang or 'text'})"


def parse_options(text):
    options = {}
    for word in (text or "").split():
        key, eq, value = word.partition("=")
        options[key] = value if eq else True
    return options


def blocks_of(path):
    """The marked blocks of one Markdown file, in order."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    found = []
    pending = None  # (kind, options, line) of a marker waiting for its block
    i = 0
    while i < len(lines):
        line = lines[i]
        m = MARK.match(line.strip())
        if m:
            pending = (m.group(1), parse_options(m.group(2)), i + 1)
            i += 1
            continue
        fence = FENCE.match(line.strip())
        if fence:
            indent = len(line) - len(line.lstrip())
            close = fence.group(1)
            body = []
            j = i + 1
            while j < len(lines) and not lines[j].strip().startswith(close):
                body.append(lines[j][indent:] if lines[j][:indent].strip() == "" else lines[j])
                j += 1
            if j == len(lines):
                sys.exit(f"{path}:{i + 1}: code block not closed")
            if pending:
                kind, options, mark_line = pending
                found.append(Block(path, i + 1, kind, options, fence.group(2), "\n".join(body) + "\n"))
            pending = None
            i = j + 1
            continue
        if line.strip() and pending:
            sys.exit(f"{path}:{pending[2]}: a marker must stand right before its code block")
        i += 1
    return found


def scratch_tree(work):
    """Copies the repository as a clone has it into work/src."""
    dest = os.path.join(work, "src")
    os.makedirs(dest, exist_ok=True)
    listed = subprocess.run(["git", "-C", ROOT, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            capture_output=True, check=True).stdout.split(b"\0")
    for name in filter(None, listed):
        name = name.decode()
        src = os.path.join(ROOT, name)
        if not os.path.lexists(src):  # deleted in the worktree, not yet in the index
            continue
        target = os.path.join(dest, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if os.path.lexists(target):  # a --work folder used before
            os.unlink(target)
        shutil.copy2(src, target, follow_symlinks=False)
    return dest


def tail(text, lines=40):
    return "\n".join(text.rstrip("\n").split("\n")[-lines:])


def run_block(block, tree, timeout):
    """Returns (ok, standard output, message)."""
    if block.kind == "runnable" and "file" in block.options:
        target = os.path.normpath(os.path.join(tree, block.options["file"]))
        if not target.startswith(tree + os.sep):
            return False, "", f"file={block.options['file']} leaves the scratch tree"
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w", encoding="utf-8") as f:
            f.write(block.text)
        return True, "", f"wrote {block.options['file']}"
    if "doctest" in block.options:
        env = dict(os.environ, PYTHONPATH=os.path.join(tree, "python"))
        code = ("import doctest, sys\n"
                "text = sys.stdin.read()\n"
                "test = doctest.DocTestParser().get_doctest(text, {}, 'block', 'block', 0)\n"
                "runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)\n"
                "runner.run(test)\n"
                "sys.exit(1 if runner.failures or not runner.tries else 0)\n")
        cmd = [block.options.get("python", "/usr/bin/python3"), "-c", code]
        stdin = block.text
    elif block.lang in ("sh", "bash", "shell", "console", ""):
        env = dict(os.environ)
        cmd = ["bash", "-e", "-o", "pipefail", "-c", block.text]
        stdin = ""
    else:
        return False, "", f"no way to run a {block.lang!r} block (mark it file=NAME and run it from a sh block)"
    try:
        r = subprocess.run(cmd, cwd=tree, env=env, input=stdin, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return False, "", f"still running after {timeout} s"
    if r.returncode != 0:
        return False, r.stdout, (f"exit status {r.returncode}\n--- standard output (end)\n{tail(r.stdout)}"
                                 f"\n--- standard error (end)\n{tail(r.stderr)}")
    return True, r.stdout, "ok"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("files", nargs="*", help="Markdown files (default README.md and docs/*.md)")
    parser.add_argument("--list", action="store_true", help="list the marked blocks, run nothing")
    parser.add_argument("--work", help="scratch folder (default: a new temporary folder)")
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder")
    parser.add_argument("--timeout", type=int, default=1800, help="seconds per block (1800)")
    opts = parser.parse_args()

    files = [os.path.abspath(f) for f in opts.files] or \
        [os.path.join(ROOT, "README.md")] + sorted(glob.glob(os.path.join(ROOT, "docs", "*.md")))
    blocks = [b for f in files for b in blocks_of(f)]
    if opts.list:
        for b in blocks:
            print(b.describe())
        return 0
    if not blocks:
        print("run-doc-blocks: no block is marked runnable")
        return 1

    work = opts.work or tempfile.mkdtemp(prefix="veltrane-doc-blocks-")
    os.makedirs(work, exist_ok=True)
    tree = scratch_tree(work)
    # The blocks' apt-get commands wait for a dpkg lock another stage holds
    # instead of failing at once (an extra configuration file; apt reads its
    # own as well).
    if "APT_CONFIG" not in os.environ:
        conf = os.path.join(work, "apt-lock-timeout.conf")
        with open(conf, "w") as f:
            f.write('DPkg::Lock::Timeout "600";\n')
        os.environ["APT_CONFIG"] = conf
    print(f"run-doc-blocks: {len(blocks)} blocks in {tree}")
    passed = 0
    last_out = None  # standard output of the last sh block, for an output block
    try:
        for b in blocks:
            if b.kind == "output":
                if last_out is None:
                    ok, msg = False, "an output block must follow a runnable sh block"
                else:
                    want = b.text.rstrip("\n").split("\n")
                    got = last_out.rstrip("\n").split("\n")[-len(want):]
                    ok = got == want
                    msg = "ok" if ok else ("printed\n" + "\n".join(got) + "\nwhere the document shows\n"
                                           + "\n".join(want))
                last_out = None
            else:
                ok, out, msg = run_block(b, tree, opts.timeout)
                last_out = out if ("file" not in b.options and "doctest" not in b.options) else None
            if not ok:
                print(f"FAIL: {b.describe()}\n{b.text.rstrip()}\n{msg}")
                print(f"{passed} passed, 1 failed")
                return 1
            passed += 1
            print(f"PASS: {b.describe()}")
        print(f"{passed} passed, 0 failed")
        return 0
    finally:
        if not (opts.keep or opts.work):
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
