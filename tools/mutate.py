#!/usr/bin/env python3
"""Plants small faults in the given lines of a source file, one at a time,
and runs the named tests against each: a fault the tests let through (a
survivor) is printed. A fault is a flipped comparison (< <= > >= == !=), a
flipped logical operator (&& ||) or an integer constant one off.

Each fault is built with ninja in the build folder (only the named targets,
so only what the changed file reaches is rebuilt) and the tests are run
with ctest. The source file is restored after every fault, also when the
run is interrupted, and the targets are built once more from the restored
file at the end, so the build folder is left as it was found.

Example:
    tools/mutate.py --build build-test --target voengine_core_tests \\
        --run 'bin/voengine_core_tests --gtest_filter=VoConsole*' \\
        voengine/core/console/NfConsoleLine.cpp:115-140

Exit status: 0 when every fault was caught, 1 when some survived, 2 for
bad usage or when the unchanged build or tests fail.
"""

import argparse
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile

# Comparison and logical operators and what each is flipped to. Longer
# tokens first, so "<=" is never read as "<".
FLIPS = [
    ("<=", "<"),
    (">=", ">"),
    ("==", "!="),
    ("!=", "=="),
    ("&&", "||"),
    ("||", "&&"),
    ("<", "<="),
    (">", ">="),
]
OPERATOR = re.compile(r"<=|>=|==|!=|&&|\|\||(?<![<>-])<(?![<=])|(?<![<>-])>(?![>=])")
# A decimal integer that is not part of a name, a float or a hex number.
INTEGER = re.compile(r"(?<![\w.])(\d+)(?![\w.])")


def parse_target(text):
    """FILE:LINES where LINES is N, N-M, or a comma list of these."""
    if ":" not in text:
        raise argparse.ArgumentTypeError("'%s' is not FILE:LINES" % text)
    path, spec = text.rsplit(":", 1)
    lines = set()
    for part in spec.split(","):
        m = re.fullmatch(r"(\d+)(?:-(\d+))?", part.strip())
        if not m:
            raise argparse.ArgumentTypeError("'%s' is no line or line range" % part)
        first = int(m.group(1))
        last = int(m.group(2) or first)
        if first < 1 or last < first:
            raise argparse.ArgumentTypeError("'%s' is no line range" % part)
        lines.update(range(first, last + 1))
    return path, sorted(lines)


def code_part(line):
    """The line without a trailing // comment and without string and
    character literals (blanked, so positions stay)."""
    out = []
    quote = None
    i = 0
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                out.append("  ")
                i += 2
                continue
            out.append(" ")
            if c == quote:
                quote = None
        elif c in "\"'":
            quote = c
            out.append(" ")
        elif line.startswith("//", i):
            break
        else:
            out.append(c)
        i += 1
    return "".join(out)


def mutants(line):
    """Every (description, mutated line) of one source line."""
    code = code_part(line)
    if code.lstrip().startswith("#"):
        return []
    found = []
    # Template argument lists ("std::vector<int>", "static_cast<float>")
    # hold angle brackets that are no comparison.
    templates = [m.span() for m in re.finditer(r"\w<[\w:, *&]+>", code)]
    for m in OPERATOR.finditer(code):
        token = m.group(0)
        if any(start <= m.start() < end for start, end in templates):
            continue
        for old, new in FLIPS:
            if token == old:
                mutated = line[: m.start()] + new + line[m.end():]
                found.append(("%s -> %s" % (old, new), mutated))
                break
    for m in INTEGER.finditer(code):
        value = int(m.group(1))
        for new in (value + 1, value - 1):
            if new < 0:
                continue
            mutated = line[: m.start()] + str(new) + line[m.end():]
            found.append(("%d -> %d" % (value, new), mutated))
    return found


def put_back(copy, path):
    """Restores the file's text with a new modification time: with its old
    time ninja would keep the objects built from the last fault."""
    shutil.copyfile(copy, path)
    os.utime(path)


def run(command, cwd, timeout, quiet=True):
    try:
        done = subprocess.run(command, cwd=cwd, timeout=timeout,
                              stdout=subprocess.PIPE if quiet else None,
                              stderr=subprocess.STDOUT if quiet else None)
        return done.returncode == 0
    except subprocess.TimeoutExpired:
        return False


def main():
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0],
        epilog="Each FILE:LINES names lines of one source file (N, N-M, or a comma list).")
    parser.add_argument("places", nargs="+", type=parse_target, metavar="FILE:LINES",
                        help="the lines to plant faults in")
    parser.add_argument("--build", required=True, help="the configured build folder (ninja)")
    parser.add_argument("--target", action="append", required=True,
                        help="a ninja target to rebuild for each fault (repeatable)")
    parser.add_argument("--tests", help="the ctest -R pattern of the tests to run")
    parser.add_argument("--run", action="append", default=[], metavar="COMMAND",
                        help="a test command to run in the build folder instead of ctest, as a shell would "
                             "split it (repeatable); a fault is caught when one of them fails")
    parser.add_argument("--jobs", type=int, default=4, help="ninja and ctest jobs (default 4)")
    parser.add_argument("--timeout", type=int, default=900,
                        help="seconds a build or a test run may take (default 900)")
    parser.add_argument("--max", type=int, default=0, help="stop after this many faults (0: all)")
    args = parser.parse_args()

    if not os.path.isfile(os.path.join(args.build, "build.ninja")):
        parser.error("%s is no ninja build folder" % args.build)
    if not args.tests and not args.run:
        parser.error("name the tests: --tests PATTERN or --run COMMAND")
    if args.jobs < 1 or args.timeout < 1 or args.max < 0:
        parser.error("--jobs and --timeout are positive, --max is not negative")
    for path, lines in args.places:
        if not os.path.isfile(path):
            parser.error("no such file: %s" % path)
        with open(path, encoding="utf-8", errors="surrogateescape") as f:
            count = len(f.readlines())
        if lines[-1] > count:
            parser.error("%s has %d lines, not %d" % (path, count, lines[-1]))

    build = ["ninja", "-C", args.build, "-j", str(args.jobs)] + args.target
    commands = [shlex.split(c) for c in args.run]
    if args.tests:
        commands.append(["ctest", "-R", args.tests, "-j", str(args.jobs), "--timeout", str(args.timeout)])

    def build_and_test():
        if not run(build, None, args.timeout):
            return "unbuilt"
        for command in commands:
            if not run(command, args.build, args.timeout):
                return "caught"
        return "survived"

    if build_and_test() != "survived":
        print("mutate: the unchanged sources do not build or pass the tests", file=sys.stderr)
        return 2

    backups = {}
    restored = {"done": False}

    def restore():
        if restored["done"]:
            return
        restored["done"] = True
        for path, copy in backups.items():
            put_back(copy, path)
            os.remove(copy)

    def on_signal(number, _frame):
        restore()
        run(build, None, args.timeout)
        sys.exit(128 + number)

    signal.signal(signal.SIGINT, on_signal)
    signal.signal(signal.SIGTERM, on_signal)

    tried = caught = unbuilt = 0
    survivors = []
    try:
        for path, lines in args.places:
            handle, copy = tempfile.mkstemp(prefix="mutate_", suffix=os.path.basename(path))
            os.close(handle)
            shutil.copy2(path, copy)
            backups[path] = copy
            with open(copy, encoding="utf-8", errors="surrogateescape") as f:
                original = f.readlines()
            for number in lines:
                for what, mutated in mutants(original[number - 1]):
                    if args.max and tried >= args.max:
                        break
                    tried += 1
                    changed = list(original)
                    changed[number - 1] = mutated
                    with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
                        f.writelines(changed)
                    verdict = build_and_test()
                    put_back(copy, path)
                    if verdict == "caught":
                        caught += 1
                    elif verdict == "unbuilt":
                        unbuilt += 1
                    else:
                        survivors.append("%s:%d: %s: %s" % (path, number, what, mutated.strip()))
                        print("survived: " + survivors[-1], flush=True)
    finally:
        restore()
        run(build, None, args.timeout)

    print("%d faults: %d caught, %d survived, %d did not build" % (tried, caught, len(survivors), unbuilt))
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
