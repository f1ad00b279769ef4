#!/usr/bin/env python3
"""Links a Windows program with LLVM's linker instead of GNU ld.

Used as the link launcher of the Windows test program: GNU ld spends a minute and a half of
processor time linking it, ld.lld about a second. The mingw-w64 compiler driver always runs
GNU ld (its path is built into the driver), so the driver is asked for the link line it would
run (-###) and that line goes to ld.lld, which takes GNU ld's options for Windows targets.

Usage: lld_link.py LD_LLD COMPILER ARGS...  (the compiler's own link command after LD_LLD)
"""
import shlex
import subprocess
import sys


def linker_line(driver_output: str) -> list[str]:
    """The arguments the driver would give its linker, without the link-time-optimisation plugin."""
    for text in driver_output.splitlines():
        args = shlex.split(text) if text.startswith(" ") else []
        if args and args[0].rsplit("/", 1)[-1].startswith("collect2"):
            kept, skip = [], False
            for arg in args[1:]:
                if skip:
                    skip = False
                elif arg == "-plugin":
                    skip = True
                elif not arg.startswith("-plugin-opt"):
                    kept.append(arg)
            return kept
    raise SystemExit("lld_link: the compiler printed no link line:\n" + driver_output)


def main() -> int:
    if len(sys.argv) < 3:
        raise SystemExit("usage: lld_link.py LD_LLD COMPILER ARGS...")
    lld, command = sys.argv[1], sys.argv[2:]
    shown = subprocess.run(command + ["-###"], stderr=subprocess.PIPE, text=True)
    if shown.returncode != 0:
        # Only the driver's complaint, without the description of itself that -### prints.
        preamble = ("Using built-in specs", "COLLECT_", "Target:", "Configured with:", "Thread model:",
                    "Supported LTO", "gcc version", " ")
        sys.stderr.writelines(l for l in shown.stderr.splitlines(True) if not l.startswith(preamble))
        return shown.returncode
    return subprocess.run([lld] + linker_line(shown.stderr)).returncode


if __name__ == "__main__":
    sys.exit(main())
