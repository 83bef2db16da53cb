"""Whole-process timing shared by the command-line benchmarks."""
import os
import subprocess
import time


def run(argv, env, exit_codes=(0,)):
    """Wall and CPU milliseconds of one fresh process, whose exit code must be one of `exit_codes`."""
    with open(os.devnull, "wb") as devnull:
        start = time.perf_counter()
        process = subprocess.Popen(argv, stdout=devnull, stderr=devnull, env=env)
        _, status, usage = os.wait4(process.pid, 0)
        elapsed = (time.perf_counter() - start) * 1000
    assert os.waitstatus_to_exitcode(status) in exit_codes, argv
    return elapsed, (usage.ru_utime + usage.ru_stime) * 1000
