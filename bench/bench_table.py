#!/usr/bin/env python3
"""Joins the figures of door_bench (a markdown table) and comm_bench (Google
Benchmark JSON) into one markdown table: measure, value, unit, reference,
reference value and their ratio.

Rates are given in MB/s (10^6 bytes) like door_bench's, whatever unit Google
Benchmark's console output would use; each benchmark's label is its measure.
The in-process send rates are measured against write(2) of the same bytes;
the in-process waits have no reference. A ratio is left out where the
reference is zero (a blocked process costs nothing) or missing.
"""
import json
import sys

WRITE_LABEL = "write(2) of the same bytes to a pty"
CAT_LABEL = "cat(1) reading the same bytes from a pty"
CALLER_TO_DOOR = "caller to the door"


def door_rows(path):
    """The data rows of door_bench's table, header and rule left out."""
    rows = []
    with open(path, encoding="utf-8") as table:
        for line in table:
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            if len(cells) == 5 and cells[0] != "measure" and not cells[0].startswith("---"):
                rows.append(cells)
    return rows


def benchmark_rows(path):
    """One row per Google Benchmark run: its rate or its CPU counter, the
    rates beside write(2)'s."""
    rows = []
    with open(path, encoding="utf-8") as report:
        runs = json.load(report)["benchmarks"]
    def rate_of(label):
        return next((run["bytes_per_second"] / 1e6 for run in runs
                     if run.get("label") == label), None)
    references = {WRITE_LABEL: rate_of(WRITE_LABEL), CAT_LABEL: rate_of(CAT_LABEL)}
    for run in runs:
        measure = run.get("label") or run["name"]
        if measure in references:
            continue
        if "bytes_per_second" in run:
            reference = CAT_LABEL if measure.startswith(CALLER_TO_DOOR) else WRITE_LABEL
            rate = references[reference]
            rows.append([measure, "%.2f" % (run["bytes_per_second"] / 1e6), "MB/s",
                         reference, "%.2f" % rate if rate else ""])
        if "cpu_percent" in run:
            rows.append([measure, "%.3f" % run["cpu_percent"], "% of a core", "", ""])
    return rows


def ratio(value, reference):
    """value / reference, or empty where that means nothing."""
    try:
        value, reference = float(value), float(reference)
    except ValueError:
        return ""
    if reference == 0:
        return ""
    return "%.3g" % (value / reference)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: bench_table.py DOOR_BENCH_TABLE COMM_BENCH_JSON")
    print("| measure | value | unit | reference | reference value | ratio |")
    print("|---|---|---|---|---|---|")
    for row in door_rows(sys.argv[1]) + benchmark_rows(sys.argv[2]):
        print("| " + " | ".join(row + [ratio(row[1], row[4])]) + " |")


if __name__ == "__main__":
    main()
