#!/usr/bin/env python3
"""Plants the slips listed in scripts/faults.table into the portable core one at a time and says
which of them no test catches.

Each fault goes into a copy of the tree (build/faults/tree, with build directories of its own), so
the working tree never holds a fault; the copy's file is put back after every fault, also when the
run is interrupted. For each fault only the test programs the changed file reaches are rebuilt and
run natively; a fault the native run misses is tried again under the address and
undefined-behaviour sanitizers. Before any fault the same tests must pass on the unchanged copy.
The tests are the core's own (tests/core); the movies played in the browser and the command
line's end-to-end runs take a minute or more for every fault that gets that far, so they are
asked for: --player, --all-tests.

  scripts/plant-faults.py                  every row of the table
  scripts/plant-faults.py --only ripple    rows whose file or description mentions "ripple"
  scripts/plant-faults.py --lines 12,40    the rows at those lines of the table
  scripts/plant-faults.py --no-asan        native run only

Exit status 0 when every fault that changes behaviour was caught, 1 otherwise, 2 on a broken row
or a tree whose tests fail without any fault. Run by hand: it is not part of the test command.
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ROW = re.compile(r"^(?P<path>\S+): `(?P<old>[^`]+)` -> `(?P<new>[^`]*)`(?: (?P<kind>harmless|32-bit))?: (?P<what>.+)$")
# A fault that makes a test hang is caught too, once the run has waited this long.
RUN_LIMIT_SECONDS = 900
STOP_SIGNALS = {signal.SIGINT, signal.SIGTERM, signal.SIGHUP}


@dataclass
class Fault:
    line: int
    path: str
    old: str
    new: str
    kind: str  # "harmless", "32-bit" (shows only in the Win32 build), or empty
    what: str

    def __str__(self):
        return f"{self.path}: `{self.old}` -> `{self.new}`"


class Interrupted(Exception):
    pass


def on_signal(signum, _frame):
    raise Interrupted(signal.Signals(signum).name)


def read_table(path):
    faults, broken = [], []
    for number, text in enumerate(path.read_text().splitlines(), 1):
        if not text.strip() or text.startswith("#"):
            continue
        m = ROW.match(text)
        if not m:
            broken.append(f"{path.name}:{number}: not a row: {text}")
            continue
        faults.append(Fault(number, m["path"], m["old"], m["new"], m["kind"] or "", m["what"]))
    return faults, broken


def run(args, cwd, quiet=True, limit=None):
    """Runs a command in a process group of its own, so a time-out or an interruption ends all of it."""
    proc = subprocess.Popen(args, cwd=cwd, start_new_session=True, text=True,
                            stdout=subprocess.PIPE if quiet else None, stderr=subprocess.STDOUT)
    try:
        out, _ = proc.communicate(timeout=limit)
        return proc.returncode, out or ""
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
        return None, "timed out"
    except BaseException:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
        raise


def sync_copy(source, copy):
    """Makes the copy's files match the working tree's (tracked and untracked, not ignored).
    Only files whose content differs are written, so unchanged ones keep their times and the
    copy's builds stay incremental; a file put back after a fault is newer than what was built
    from the fault, so it is rebuilt."""
    listed = subprocess.run(["git", "ls-files", "-z", "-co", "--exclude-standard"], cwd=source,
                            check=True, capture_output=True).stdout.decode().split("\0")
    wanted = {name for name in listed if name and (source / name).is_file()}
    for name in wanted:
        src, dst = source / name, copy / name
        data = src.read_bytes()
        if not dst.is_file() or dst.read_bytes() != data:
            dst.parent.mkdir(parents=True, exist_ok=True)
            dst.write_bytes(data)
            shutil.copymode(src, dst)
    for dst in copy.rglob("*"):
        rel = dst.relative_to(copy).as_posix()
        if rel.split("/")[0] == "build" or "node_modules" in rel.split("/") or not dst.is_file():
            continue
        if rel not in wanted:
            dst.unlink()
    # The shared libraries and the player's packages are used in place, never copied.
    for link in ["build/deps", "tests/player/node_modules"]:
        target = source / link
        if target.exists() and not (copy / link).exists():
            (copy / link).parent.mkdir(parents=True, exist_ok=True)
            (copy / link).symlink_to(target.resolve())


class Build:
    """One preset's build directory in the copy: its test programs and the tests that use them.
    Tests are named by their numbers, which ctest keeps for the whole list."""

    def __init__(self, copy, preset, scope, skip_label=None):
        self.copy, self.preset, self.skip_label = copy, preset, skip_label
        self.dir = copy / "build" / preset
        self.scope = tuple(str(self.dir / folder) for folder in scope)  # tests whose programs lie there
        self.tests = {}  # test number -> the files its command names
        self.slow = set()  # tests that play movies in the browser: run only when the rest pass

    def configure(self):
        if not (self.dir / "build.ninja").exists():
            code, out = run(["cmake", "--preset", self.preset], self.copy)
            if code != 0:
                sys.exit(f"cmake --preset {self.preset} failed in {self.copy}:\n{out}")

    def programs(self):
        """The built programs the tests run (not their other arguments, such as output folders)."""
        return sorted({p for files in self.tests.values() for p in files
                       if p.startswith(str(self.dir)) and os.path.isfile(p) and os.access(p, os.X_OK)})

    def build(self, programs):
        """Builds the given programs, or everything when given none."""
        targets = [os.path.relpath(p, self.dir) for p in programs]
        code, out = run(["ninja", "-C", str(self.dir)] + targets, self.copy)
        return code == 0, out

    def list_tests(self):
        code, out = run(["ctest", "--show-only=json-v1"], self.dir)
        if code != 0:
            sys.exit(f"ctest could not list the {self.preset} tests:\n{out}")
        self.tests, self.slow = {}, set()
        for number, test in enumerate(json.loads(out)["tests"], 1):
            command = test.get("command", [])
            labels = [p["value"] for p in test.get("properties", []) if p["name"] == "LABELS"]
            labels = labels[0] if labels else []
            if self.skip_label in labels or not any(a.startswith(self.scope) for a in command[:3]):
                continue
            self.tests[number] = [a for a in command if os.path.isabs(a)]
            if "player" in labels:
                self.slow.add(number)

    def times(self):
        return {p: os.stat(p).st_mtime_ns for p in self.programs() if os.path.exists(p)}

    def run_tests(self, numbers):
        """Runs the quick tests first and the browser ones only when those pass; stops at a failure."""
        for group in (numbers - self.slow, numbers & self.slow):
            if not group:
                continue
            chosen = "0,0,0," + ",".join(str(n) for n in sorted(group))
            code, out = run(["ctest", "-j", "2", "--stop-on-failure", "-I", chosen], self.dir,
                            limit=RUN_LIMIT_SECONDS)
            if code != 0:
                return code, out
        return 0, ""

    def affected(self, before, after):
        changed = {p for p, t in after.items() if before.get(p) != t}
        return {number for number, files in self.tests.items() if changed.intersection(files)}


def prepare(build):
    """Brings the copy's build up to date, then lists its tests."""
    build.configure()
    ok, out = build.build([])
    if not ok:
        sys.exit(f"the {build.preset} build of the unchanged copy failed:\n{out[-3000:]}")
    build.list_tests()


def baseline(build):
    code, out = build.run_tests(set(build.tests))
    if code != 0:
        sys.exit(f"the {build.preset} tests fail without any fault; mend those first:\n{out[-4000:]}")


def try_fault(fault, builds, copy):
    """Plants one fault and answers how it ended: 'native', 'asan', 'escaped', 'stale' or 'no build'."""
    target = copy / fault.path
    if not target.is_file():
        return "stale", "no such file"
    original = target.read_bytes()
    text = original.decode()
    hits = text.count(fault.old)
    if hits != 1:
        return "stale", f"the text occurs {hits} times"
    try:
        target.write_text(text.replace(fault.old, fault.new))
        for build in builds:
            before = build.times()
            ok, out = build.build(build.programs())
            if not ok:
                return "no build", out.strip().splitlines()[-1] if out.strip() else ""
            names = build.affected(before, build.times())
            if not names:
                continue
            code, out = build.run_tests(names)
            if code != 0:
                return build.preset, "hung" if code is None else first_failure(out)
        return "escaped", ""
    finally:
        # Not to be cut short by a second interruption: the copy must never keep a fault.
        blocked = signal.pthread_sigmask(signal.SIG_BLOCK, STOP_SIGNALS)
        target.write_bytes(original)
        signal.pthread_sigmask(signal.SIG_SETMASK, blocked)


def first_failure(ctest_output):
    for line in ctest_output.splitlines():
        m = re.search(r"\d+ - (\S+).* \((Failed|Timeout|SEGFAULT|Subprocess aborted|Child aborted|Exception)", line)
        if m:
            return m.group(1)
    return ""


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--table", type=Path, default=ROOT / "scripts" / "faults.table")
    parser.add_argument("--only", default="", help="rows whose file or description this regular expression finds")
    parser.add_argument("--lines", default="", help="rows at these table lines, e.g. 12,15,40")
    parser.add_argument("--no-asan", action="store_true", help="skip the sanitizer run")
    parser.add_argument("--player", action="store_true", help="the movies played in the browser too")
    parser.add_argument("--all-tests", action="store_true", help="every native test, the browser's included")
    parser.add_argument("--copy", type=Path, default=ROOT / "build" / "faults" / "tree")
    options = parser.parse_args()

    faults, broken = read_table(options.table)
    if broken:
        sys.exit("\n".join(broken))
    lines = {int(n) for n in options.lines.split(",") if n}
    faults = [f for f in faults if re.search(options.only, f"{f.path}: {f.what}") and (not lines or f.line in lines)]
    if not faults:
        sys.exit("no fault in the table matches")

    for signum in STOP_SIGNALS:
        signal.signal(signum, on_signal)
    copy = options.copy.resolve()
    copy.mkdir(parents=True, exist_ok=True)
    sync_copy(ROOT, copy)
    # The core's own tests. The movies played in the browser (--player) and the command line's
    # end-to-end runs (--all-tests) add a minute or more to every fault that gets that far.
    scope = [""] if options.all_tests else ["tests/core/", "tests/player/"]
    skip = None if options.player or options.all_tests else "player"
    builds = [Build(copy, "native", scope, skip_label=skip)]
    if not options.no_asan:
        builds.append(Build(copy, "asan", scope, skip_label="player"))

    results = []
    try:
        for build in builds:
            print(f"== {build.preset}: building the unchanged copy and running its tests", flush=True)
            prepare(build)
            baseline(build)
        for fault in faults:
            started = time.monotonic()
            # The sanitizer build is only tried when the native tests let the fault through.
            outcome, detail = try_fault(fault, builds[:1], copy)
            if outcome == "escaped" and len(builds) > 1:
                outcome, detail = try_fault(fault, builds[1:], copy)
            results.append((fault, outcome, detail))
            print(f"{outcome:9} {time.monotonic() - started:5.0f}s  {fault}  {detail}", flush=True)
    except Interrupted as stop:
        print(f"interrupted ({stop}); the copy holds no fault", file=sys.stderr)
        return 130
    return report(results)


def report(results):
    caught = [r for r in results if r[1] in ("native", "asan")]
    escaped = [r for r in results if r[1] == "escaped" and not r[0].kind]
    harmless = [r for r in results if r[1] == "escaped" and r[0].kind == "harmless"]
    win32 = [r for r in results if r[1] == "escaped" and r[0].kind == "32-bit"]
    mislabelled = [r for r in results if r[1] in ("native", "asan") and r[0].kind]
    broken = [r for r in results if r[1] in ("stale", "no build")]
    print()
    print(f"planted {len(results)}: caught {len(caught)} (natively {sum(r[1] == 'native' for r in caught)}, "
          f"by the sanitizers {sum(r[1] == 'asan' for r in caught)}), escaped {len(escaped)}, "
          f"32-bit only {len(win32)}, harmless {len(harmless)}, broken rows {len(broken)}")
    sections = [("No test catches these:", escaped),
                ("Only the 32-bit build shows these; its core tests run under Wine (ctest --preset win32):", win32),
                ("Harmless, as the table says:", harmless),
                ("Marked harmless or 32-bit but caught here (mend the row):", mislabelled),
                ("Rows to mend (the text is gone or the fault does not build):", broken)]
    for title, rows in sections:
        if rows:
            print(title)
            for fault, outcome, detail in rows:
                print(f"  {fault.path} (table line {fault.line}): {fault.what}" + (f" [{detail}]" if detail else ""))
    if broken:
        return 2
    return 1 if escaped or mislabelled else 0


if __name__ == "__main__":
    sys.exit(main())
