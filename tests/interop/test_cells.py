"""A seeded random workbook of 20,000 cells reads back in xlrd and in
LibreOffice with every value and type as written."""

import csv
import glob
import json
import math
import os
import struct
import unittest

import olefile
import xlrd

from readers import libreoffice, make_samples


def expected_cells(sheet):
    """(row, col) -> ["n"|"b"|"s", value] for the cells a reader must find:
    cells inside a merged area other than its top-left give their value up."""
    cells = {}
    for row, col, value in sheet["cells"]:
        inside = any(r0 <= row < r1 and c0 <= col < c1 and (row, col) != (r0, c0)
                     for r0, r1, c0, c1 in sheet["merged"])
        if value is not None and not inside:
            cells[(row, col)] = value
    return cells


class RandomCells(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = make_samples("random_cells")
        cls.path = os.path.join(cls.dir, "random_cells.xls")
        with open(os.path.join(cls.dir, "random_cells.json"), encoding="utf-8") as f:
            cls.expected = json.load(f)["sheets"]

    def test_xlrd_reads_every_value_and_type(self):
        book = xlrd.open_workbook(self.path, formatting_info=True)
        self.assertEqual(book.sheet_names(), [s["name"] for s in self.expected])
        for sheet, expected in zip(book.sheets(), self.expected):
            cells = expected_cells(expected)
            found = 0
            for row in range(sheet.nrows):
                for col in range(sheet.ncols):
                    cell = sheet.cell(row, col)
                    if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                        self.assertNotIn((row, col), cells, f"{sheet.name} {row},{col} lost")
                        continue
                    found += 1
                    kind, value = cells[(row, col)]
                    where = f"{sheet.name} {row},{col}"
                    if kind == "n":
                        self.assertEqual(cell.ctype, xlrd.XL_CELL_NUMBER, where)
                        self.assertEqual(struct.pack("<d", cell.value), struct.pack("<d", value), where)
                    elif kind == "b":
                        self.assertEqual((cell.ctype, cell.value), (xlrd.XL_CELL_BOOLEAN, value), where)
                    else:
                        self.assertEqual((cell.ctype, cell.value), (xlrd.XL_CELL_TEXT, value), where)
            self.assertEqual(found, len(cells), sheet.name)
            self.assertEqual(sorted(map(list, sheet.merged_cells)), sorted(expected["merged"]))

    def test_cell_index_points_at_row_blocks(self):
        """INDEX entries point at DBCELL records, and DBCELL offsets at the
        block's first ROW record."""
        with olefile.OleFileIO(self.path) as ole:
            stream = ole.openstream("Workbook").read()
        records, pos = {}, 0
        while pos + 4 <= len(stream):
            rid, length = struct.unpack_from("<HH", stream, pos)
            if rid == 0 and length == 0:
                break
            records[pos] = (rid, stream[pos + 4:pos + 4 + length])
            pos += 4 + length
        indexes = [(p, body) for p, (rid, body) in records.items() if rid == 0x020B]
        self.assertEqual(len(indexes), len(self.expected))
        for _, body in indexes:
            count = (len(body) - 16) // 4
            for k in range(count):
                dbcell = struct.unpack_from("<I", body, 16 + 4 * k)[0]
                self.assertEqual(records[dbcell][0], 0x00D7)
                back = struct.unpack_from("<I", records[dbcell][1], 0)[0]
                if back:
                    self.assertEqual(records[dbcell - back][0], 0x0208)

    def test_libreoffice_reads_the_same_values(self):
        outdir = os.path.join(self.dir, "csv")
        # Every sheet to its own file, full precision, texts as they are.
        libreoffice(self.path, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                    outdir=outdir, single_file=False)
        for expected in self.expected:
            with self.subTest(sheet=expected["name"]):
                files = glob.glob(os.path.join(outdir, f"*-{expected['name']}.csv"))
                self.assertEqual(len(files), 1)
                with open(files[0], encoding="utf-8", newline="") as f:
                    rows = list(csv.reader(f))
                for (row, col), (kind, value) in expected_cells(expected).items():
                    text = rows[row][col]
                    where = f"{row},{col}"
                    if kind == "s":
                        self.assertEqual(text, value, where)
                    elif kind == "b":
                        # Raw values: a Boolean exports as its number.
                        self.assertIn(text, ("TRUE", "1") if value else ("FALSE", "0"), where)
                    else:
                        number = float(text)
                        # The export prints at most 20 decimals, so tiny
                        # numbers lose digits there, not in the file.
                        self.assertTrue(math.isclose(number, value, rel_tol=1e-14, abs_tol=1e-20),
                                        (where, text, value))


class FriendlyValues(unittest.TestCase):
    """Values set through the plain C++ setters: NaN and infinity as #NUM!,
    dates as dates even in cells that had no date format."""

    @classmethod
    def setUpClass(cls):
        cls.dir = make_samples("friendly_values")
        cls.path = os.path.join(cls.dir, "friendly_values.xls")
        cls.book = xlrd.open_workbook(cls.path, formatting_info=True)
        cls.sheet = cls.book.sheet_by_name("Values")

    def test_xlrd_reads_nan_and_infinity_as_the_error_num(self):
        for row in (0, 1):
            cell = self.sheet.cell(row, 0)
            self.assertEqual((cell.ctype, cell.value), (xlrd.XL_CELL_ERROR, 0x24), row)
            self.assertEqual(xlrd.error_text_from_code[cell.value], "#NUM!")

    def test_xlrd_reads_dates_as_dates(self):
        # Row 0: a Variant date in a General cell; row 2 through sys_time.
        for row, when in ((0, (2023, 3, 15, 6, 0, 0)), (2, (2024, 3, 15, 18, 0, 0))):
            cell = self.sheet.cell(row, 1)
            self.assertEqual(cell.ctype, xlrd.XL_CELL_DATE, row)
            self.assertEqual(xlrd.xldate_as_tuple(cell.value, self.book.datemode), when)
        # 1900-01-30 is serial 30 in the sheet's calendar, which counts a 29
        # February 1900; xlrd calls serials before March 1900 ambiguous and
        # gives no date for them, so the serial is checked.
        early = self.sheet.cell(1, 1)
        self.assertEqual((early.ctype, early.value), (xlrd.XL_CELL_DATE, 30.0))
        kept = self.sheet.cell(3, 1)
        self.assertEqual((kept.ctype, kept.value), (xlrd.XL_CELL_NUMBER, 45000.0),
                         "a date keeps a number format that is not General")

    def test_xlrd_reads_text_numbers_and_booleans(self):
        self.assertEqual(self.sheet.cell(0, 2).value, "caf\u00e9")
        self.assertEqual((self.sheet.cell(1, 2).ctype, self.sheet.cell(1, 2).value),
                         (xlrd.XL_CELL_NUMBER, 42.0))
        self.assertEqual((self.sheet.cell(2, 2).ctype, self.sheet.cell(2, 2).value),
                         (xlrd.XL_CELL_BOOLEAN, 1))

    def test_libreoffice_shows_num_errors_and_dates(self):
        outdir = os.path.join(self.dir, "csv")
        # Texts as shown, so that formats apply.
        libreoffice(self.path, "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,false,false,-1",
                    outdir=outdir, single_file=False)
        files = glob.glob(os.path.join(outdir, "*-Values.csv"))
        self.assertEqual(len(files), 1)
        with open(files[0], encoding="utf-8", newline="") as f:
            rows = list(csv.reader(f))
        self.assertEqual([rows[0][0], rows[1][0]], ["#NUM!", "#NUM!"])
        self.assertRegex(rows[0][1], r"^0?3/15/(20)?23 0?6:00")
        self.assertRegex(rows[2][1], r"^0?3/15/(20)?24 18:00")
        self.assertEqual(rows[3][1], "45000.00")


if __name__ == "__main__":
    unittest.main()
