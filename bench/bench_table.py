#!/usr/bin/env python3
"""Joins the figures of door_bench (a markdown table) and comm_bench (Google
Benchmark JSON) into one markdown table: measure, value, unit.

Rates are given in MB/s (10^6 bytes) like door_bench's, whatever unit Google
Benchmark's console output would use; each benchmark's label is its measure.
"""
import json
import sys


def door_rows(path):
    """The data rows of door_bench's table, header and rule left out."""
    rows = []
    with open(path, encoding="utf-8") as table:
        for line in table:
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            if len(cells) == 3 and cells[0] != "measure" and not cells[0].startswith("---"):
                rows.append(cells)
    return rows


def benchmark_rows(path):
    """One row per Google Benchmark run: its rate or its CPU counter."""
    rows = []
    with open(path, encoding="utf-8") as report:
        for run in json.load(report)["benchmarks"]:
            measure = run.get("label") or run["name"]
            if "bytes_per_second" in run:
                rows.append([measure, "%.2f" % (run["bytes_per_second"] / 1e6), "MB/s"])
            if "cpu_percent" in run:
                rows.append([measure, "%.3f" % run["cpu_percent"], "% of a core"])
    return rows


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: bench_table.py DOOR_BENCH_TABLE COMM_BENCH_JSON")
    print("| measure | value | unit |")
    print("|---|---|---|")
    for row in door_rows(sys.argv[1]) + benchmark_rows(sys.argv[2]):
        print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
