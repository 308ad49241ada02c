"""Texts that readers used to refuse or misread read back exactly in xlrd
and LibreOffice: surrogate pairs split across SST records, NUL and unpaired
surrogates, texts past 32,767 characters, and BIFF5 texts in the code page
the file declares."""

import csv
import glob
import json
import os
import unittest

import xlrd

from readers import libreoffice, make_samples

BOOKS = ["texts_astral", "texts_cp1251", "texts_cp1252", "texts_cp1250", "texts_cp874"]


def read_csv_column(path):
    with open(path, encoding="utf-8", newline="") as f:
        return [row[0] if row else "" for row in csv.reader(f)]


class Texts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = make_samples("texts_astral", "texts_code_pages")
        cls.expected = {}
        for name in BOOKS:
            with open(os.path.join(cls.dir, name + ".json"), encoding="utf-8") as f:
                cls.expected[name] = json.load(f)

    def path(self, name):
        return os.path.join(self.dir, name + ".xls")

    def test_xlrd_reads_every_text_exactly(self):
        for name in BOOKS:
            expected = self.expected[name]
            with self.subTest(book=name):
                book = xlrd.open_workbook(self.path(name))
                self.assertEqual(book.biff_version, 50 if expected["format"] == 1 else 80)
                if expected["format"] == 1:
                    self.assertEqual(book.codepage, expected["codepage"])
                self.assertEqual(book.sheet_names(), [expected["sheet"]])
                sheet = book.sheet_by_index(0)
                self.assertEqual(sheet.nrows, len(expected["cells"]))
                for row, text in enumerate(expected["cells"]):
                    cell = sheet.cell(row, 0)
                    self.assertEqual(cell.ctype, xlrd.XL_CELL_TEXT, f"row {row}")
                    self.assertEqual(cell.value, text, f"row {row}")

    def test_libreoffice_reads_every_text_exactly(self):
        for name in BOOKS:
            expected = self.expected[name]
            with self.subTest(book=name):
                outdir = os.path.join(self.dir, "csv-" + name)
                libreoffice(self.path(name),
                            "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                            outdir=outdir, single_file=False)
                files = glob.glob(os.path.join(outdir, "*.csv"))
                self.assertEqual(len(files), 1)
                self.assertTrue(files[0].endswith(f"-{expected['sheet']}.csv"), files[0])
                self.assertEqual(read_csv_column(files[0]), expected["cells"])


if __name__ == "__main__":
    unittest.main()
