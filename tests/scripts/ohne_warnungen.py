#!/usr/bin/env python3
"""Compiles the sources of one target again, as the build does (the entries of
compile_commands.json whose object lies in the target's folder), but only for
syntax and with every warning an error: a clean build must print none.

usage: ohne_warnungen.py <compile_commands.json> <target folder, e.g. index_tests.dir>
"""
import json
import os
import shlex
import subprocess
import sys


def main():
    commands, folder = sys.argv[1], sys.argv[2]
    with open(commands, encoding="utf-8") as f:
        entries = [e for e in json.load(f) if f"/{folder}/" in e.get("output", e.get("command", ""))]
    if not entries:
        print(f"no compile command for {folder}")
        return 1
    failed = 0
    for e in entries:
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        if os.path.basename(args[0]) == "ccache":
            args = args[1:]
        # Nothing is written: no object, no dependency file.
        out, i = [], 0
        while i < len(args):
            if args[i] in ("-o", "-MF", "-MT", "-MQ"):
                i += 2
                continue
            if args[i] in ("-MD", "-MMD"):
                i += 1
                continue
            out.append(args[i])
            i += 1
        out += ["-fsyntax-only", "-Werror"]
        r = subprocess.run(out, cwd=e["directory"], capture_output=True, text=True)
        if r.returncode != 0 or "warning:" in r.stderr:
            failed += 1
            print(f"{e['file']}:\n{r.stderr}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
