#!/usr/bin/env python3
"""Points the framework's callers at the face headers of its folders.

Every folder of voengine/ has one face header: the header whose first
comment line reads "// Face of voengine/<folder>:" and which includes the
folder's headers that callers outside the folder use. This tool rewrites the
include lines of the code outside voengine/ (game/, types/, modes/,
drivers/, tools/ unless other folders are named) so that an include of a
header a face covers becomes an include of that face, and a face included
twice in one file keeps only its first line. Headers no face covers stay as
they are. Running it again changes nothing.

Usage: tools/faces.py [--check] [--verbose] [--root DIR] [FOLDER...]
  --check    change nothing; list the files that would change and exit 1
             when there are any
  --verbose  list every file changed
  --root     the source tree (default: the one this script is in)
  FOLDER     folders below the root to rewrite (default: game types modes
             drivers tools)
"""

import os
import re
import sys
import tempfile

DEFAULT_FOLDERS = ["game", "types", "modes", "drivers", "tools"]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
FACE_MARK = re.compile(r"^// Face of (voengine(?:/[\w.-]+)*):")
INCLUDE = re.compile(r'^(\s*#\s*include\s+)"(voengine/[^"]+)"(.*)$')
OPENS_BLOCK = re.compile(r"^\s*#\s*if")
CLOSES_BLOCK = re.compile(r"^\s*#\s*endif")
# Only the first lines of a header are searched for the mark.
MARK_LINES = 4


class Failure(Exception):
    pass


def read_text(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except (OSError, UnicodeDecodeError) as e:
        raise Failure("cannot read %s: %s" % (path, e))


def find_faces(root):
    """Maps every header a face covers (and the face itself) to the face."""
    covered = {}
    faces = {}
    for folder, _, files in os.walk(os.path.join(root, "voengine")):
        for name in sorted(files):
            if not name.endswith(".h"):
                continue
            path = os.path.join(folder, name)
            lines = read_text(path).splitlines()
            mark = next((FACE_MARK.match(l) for l in lines[:MARK_LINES] if FACE_MARK.match(l)), None)
            if not mark:
                continue
            face_folder = mark.group(1)
            face = face_folder + "/" + name
            actual = os.path.relpath(folder, root).replace(os.sep, "/")
            if actual != face_folder:
                raise Failure("%s says it is the face of %s but lies in %s" % (face, face_folder, actual))
            if face_folder in faces:
                raise Failure("%s has two faces: %s and %s" % (face_folder, faces[face_folder], face))
            faces[face_folder] = face
            covered[face] = face
            for line in lines:
                m = INCLUDE.match(line)
                if m and os.path.dirname(m.group(2)) == face_folder:
                    covered[m.group(2)] = face
    return covered


def rewrite(text, covered):
    """The text with its includes pointed at the faces; the same text when
    nothing changes."""
    out = []
    seen = set()
    depth = 0
    for line in text.split("\n"):
        if OPENS_BLOCK.match(line):
            depth += 1
        elif CLOSES_BLOCK.match(line):
            depth = max(0, depth - 1)
        m = INCLUDE.match(line)
        if m and m.group(2) in covered:
            face = covered[m.group(2)]
            # Inside a conditional block an include may be meant for one
            # branch only: it is pointed at the face but never dropped.
            if depth == 0 and face in seen:
                continue
            if depth == 0:
                seen.add(face)
            line = '%s"%s"%s' % (m.group(1), face, m.group(3))
        out.append(line)
    return "\n".join(out)


def source_files(root, folders):
    for folder in folders:
        top = os.path.join(root, folder)
        if not os.path.isdir(top):
            raise Failure("no folder %s in %s" % (folder, root))
        for where, dirs, files in os.walk(top):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(where, name)


def write_whole(path, text):
    """Replaces the file in one step, so a failure leaves it as it was."""
    folder = os.path.dirname(path)
    fd, temp = tempfile.mkstemp(dir=folder, prefix=".faces-")
    try:
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            f.write(text)
        os.chmod(temp, os.stat(path).st_mode & 0o7777)
        os.replace(temp, path)
    except OSError:
        if os.path.exists(temp):
            os.unlink(temp)
        raise


def parse_arguments(argv):
    options = {"check": False, "verbose": False, "root": None, "folders": []}
    i = 0
    while i < len(argv):
        arg = argv[i]
        if arg in ("-h", "--help"):
            print(__doc__.strip())
            sys.exit(0)
        elif arg == "--check":
            options["check"] = True
        elif arg == "--verbose":
            options["verbose"] = True
        elif arg == "--root":
            if i + 1 >= len(argv):
                raise Failure("--root needs a folder")
            i += 1
            options["root"] = argv[i]
        elif arg.startswith("-"):
            raise Failure("unknown option %s (see --help)" % arg)
        else:
            if os.path.isabs(arg) or ".." in arg.split("/") or arg.rstrip("/") == "voengine" or arg.startswith(
                    "voengine/"):
                raise Failure("%s is not a folder outside voengine/ below the root" % arg)
            options["folders"].append(arg.rstrip("/"))
        i += 1
    return options


def main(argv):
    try:
        options = parse_arguments(argv)
        root = options["root"] or os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        if not os.path.isdir(os.path.join(root, "voengine")):
            raise Failure("%s holds no voengine folder" % root)
        covered = find_faces(root)
        changes = []
        for path in source_files(root, options["folders"] or DEFAULT_FOLDERS):
            text = read_text(path)
            new = rewrite(text, covered)
            if new != text:
                changes.append((path, new))
    except Failure as e:
        print("faces.py: %s" % e, file=sys.stderr)
        return 2

    if options["check"]:
        for path, _ in changes:
            print(os.path.relpath(path, root))
        return 1 if changes else 0
    try:
        for path, new in changes:
            write_whole(path, new)
            if options["verbose"]:
                print(os.path.relpath(path, root))
    except OSError as e:
        print("faces.py: cannot write %s: %s" % (e.filename, e.strerror), file=sys.stderr)
        return 2
    print("%d files pointed at the faces" % len(changes))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
