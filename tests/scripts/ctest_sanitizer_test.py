#!/usr/bin/env python3
"""scripts/ctest-sanitizer on a small ctest folder of its own: each fake test
prints what a sanitizer build's test prints on its first and on its second
run and ends with the exit codes given; the script runs ctest there with a
filter, as the Makefile does. One case per call:
    ctest_sanitizer_test.py <script> <case>
"""
import os
import subprocess
import sys
import tempfile

FINDING = """==4711==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010 at pc 0x55d5 bp 0x7ffd sp 0x7ffd
READ of size 4 at 0x602000000010 thread T0
    #0 0x55d5 in main lied.cpp:7
SUMMARY: AddressSanitizer: heap-use-after-free lied.cpp:7 in main
==4711==ABORTING"""
UB = """lied.cpp:9:12: runtime error: signed integer overflow: 2147483647 + 1 cannot be represented in type 'int'
SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior lied.cpp:9:12"""
TRACER = """[==========] 1 test from 1 test suite ran. (12 ms total)
[  PASSED  ] 1 test.
Tracer caught signal 11: addr=0x7f3c00000000 pc=0x55d5 sp=0x7f3bfffff000
==4712==LeakSanitizer has encountered a fatal error.
==4712==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1
==4712==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)"""
ASSERTION_AND_TRACER = """[  FAILED  ] Lied.Laenge (3 ms)
[  FAILED  ] 1 test, listed below:
""" + TRACER
PASSED = "[  PASSED  ] 1 test."

# A test program that counts its runs in a file and prints, and ends with,
# what it is given for its first run and for every later one.
PROGRAM = """n=$(cat "$1" 2>/dev/null || echo 0)
n=$((n + 1))
echo $n > "$1"
if [ "$n" -eq 1 ]; then printf '%s\\n' "$2"; sleep "$4"; exit "$3"; fi
printf '%s\\n' "$5"
exit "$6"
"""

# name: (tests, the script succeeds, runs of each test)
# a test: (name, first output, first exit code, seconds it then sleeps,
#          later output, later exit code)
CASES = {
    "ARealFindingFailsTheRunWithoutASecondRun": (
        [("Lied.Frei", FINDING, 1, 0, PASSED, 0)], False, {"Lied.Frei": 1}),
    "UndefinedBehaviourFailsTheRunWithoutASecondRun": (
        [("Lied.Ueberlauf", UB, 1, 0, PASSED, 0)], False, {"Lied.Ueberlauf": 1}),
    "ATracerCrashRunsOnceMoreAndPassesThen": (
        [("Lied.Tracer", TRACER, 1, 0, PASSED, 0), ("Lied.Gut", PASSED, 0, 0, PASSED, 0)], True,
        {"Lied.Tracer": 2, "Lied.Gut": 1}),
    "ATracerCrashOnBothRunsFails": (
        [("Lied.Tracer", TRACER, 1, 0, TRACER, 1)], False, {"Lied.Tracer": 2}),
    "AFindingOnTheSecondRunFails": (
        [("Lied.Tracer", TRACER, 1, 0, FINDING, 1)], False, {"Lied.Tracer": 2}),
    "AFailedAssertionBeforeATracerCrashFailsAtOnce": (
        [("Lied.Laenge", ASSERTION_AND_TRACER, 1, 0, PASSED, 0)], False, {"Lied.Laenge": 1}),
    "ATracerCrashBesideARealFindingRunsNothingAgain": (
        [("Lied.Tracer", TRACER, 1, 0, PASSED, 0), ("Lied.Frei", FINDING, 1, 0, PASSED, 0)], False,
        {"Lied.Tracer": 1, "Lied.Frei": 1}),
    "ATimeoutFailsAtOnceWhateverItPrinted": (
        [("Lied.Haengt", TRACER, 0, 5, PASSED, 0)], False, {"Lied.Haengt": 1}),
    "PassedAndSkippedTestsPass": (
        [("Lied.Gut", PASSED, 0, 0, PASSED, 0), ("Lied.Ohne", "skipped", 77, 0, "skipped", 77)], True,
        {"Lied.Gut": 1, "Lied.Ohne": 1}),
}


def main(script, case):
    tests, should_pass, runs = CASES[case]
    with tempfile.TemporaryDirectory(prefix="ctest-sanitizer-test-") as tmp:
        program = os.path.join(tmp, "lied.sh")
        with open(program, "w") as f:
            f.write(PROGRAM)
        lines = []
        # A test that the filter leaves out fails on every run.
        for name, out1, rc1, sleep1, out2, rc2 in tests + [("Ausgelassen", FINDING, 1, 0, FINDING, 1)]:
            count = os.path.join(tmp, name + ".runs")
            args = " ".join("[=====[%s]=====]" % a for a in (program, count, out1, rc1, sleep1, out2, rc2))
            lines.append("add_test([=====[%s]=====] sh %s)" % (name, args))
            lines.append("set_tests_properties([=====[%s]=====] PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 2)" % name)
        with open(os.path.join(tmp, "CTestTestfile.cmake"), "w") as f:
            f.write("\n".join(lines) + "\n")
        proc = subprocess.run([script, "--output-on-failure", "-E", "^Ausgelassen$"], cwd=tmp,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        seen = {}
        for name in runs:
            try:
                with open(os.path.join(tmp, name + ".runs")) as f:
                    seen[name] = int(f.read().strip())
            except OSError:
                seen[name] = 0
        ok = (proc.returncode == 0) == should_pass and seen == runs
        if not ok:
            print(proc.stdout)
            print("%s: exit code %d (expected %s), runs %s (expected %s)" %
                  (case, proc.returncode, "0" if should_pass else "not 0", seen, runs))
            return 1
        print("%s: exit code %d, runs %s" % (case, proc.returncode, seen))
        return 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), sys.argv[2]))
