"""Reads a consumer's workbook with xlrd and checks what it wrote.

usage: check_workbook.py WORKBOOK LABEL VERSION
"""
import sys

import xlrd


def main():
    path, label, version = sys.argv[1:4]
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_name("Consumer")
    expected = {(0, 0): "Hello", (0, 1): 3.5, (1, 0): label, (2, 0): version}
    for (row, col), value in expected.items():
        got = sheet.cell_value(row, col)
        if got != value:
            sys.exit(f"{path}: cell ({row}, {col}) holds {got!r}, expected {value!r}")
    print(f"{path}: xlrd reads {label!r} and version {version}")


main()
