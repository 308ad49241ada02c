"""Autofilters. autofilter_samples.cpp writes one sheet per kind of
criteria over the list at B2:D8 (BIFF8 and BIFF5), the last one with a
picture and a comment beside the arrows. LibreOffice (through UNO) must
find the autofilter over that area with its filter fields and the rows
hidden (filtered) as set; Apache POI HSSF must find the hidden
_FilterDatabase name, the AUTOFILTERINFO/AUTOFILTER records and the
hidden rows; xlrd and olefile still open both files; our reader reads the
filter back (its unit tests)."""

import os
import shutil
import subprocess
import tempfile
import unittest

import olefile
import xlrd

from readers import Office, libreoffice, make_samples
from test_reader import POI_JARS, open_dump

HERE = os.path.dirname(os.path.abspath(__file__))

# Sheet name -> (0-based data rows shown of rows 2..7, filtered column
# within the list or None). Every sheet filters B2:D8.
ALL = [2, 3, 4, 5, 6, 7]
SHOWN = {
    "Greater": ([3, 4, 6], 1),
    "Between": ([3, 4, 5], 1),
    "TextOr": ([2, 4], 0),
    "Wildcard": ([2, 6], 0),
    "NotEqual": ([2, 4, 5, 6, 7], 0),
    "Top3": ([3, 4, 6], 1),
    "Bottom40": ([2, 5], 1),
    "Blanks": ([5], 0),
    "NonBlanks": ([2, 3, 4, 5, 6], 1),
    "Flags": ([2, 4], 2),
    "ArrowsOnly": (ALL, None),
    "Shapes": ([2, 5], 1),
}
NAMES = list(SHOWN)

# The filter fields LibreOffice takes from the BIFF8 file, through UNO's
# getFilterFields3: (column within the list, FilterOperator2, values). It
# joins two "=" texts with "or" into one field of two values, and reads
# "=a*" as "begins with". Known gap: it takes no field from a number,
# Boolean, "all blanks" or "all non-blanks" comparison (the rows it shows
# are still those set), and no autofilter at all from a BIFF5 file.
LIBREOFFICE_FIELDS = {
    "TextOr": (0, 2, ["apple", "cherry"]),
    "Wildcard": (0, 14, ["a"]),
    "NotEqual": (0, 3, ["banana"]),
    "Top3": (1, 8, ["3"]),
    "Bottom40": (1, 11, ["40"]),
}

# The criteria our reader finds in the file LibreOffice saves from the
# BIFF8 sample: column -> [on, criteria1, operator, criteria2] (1 xlAnd,
# 3 xlTop10Items, 6 xlBottom10Percent). LibreOffice writes its two-value
# list of TextOr for no column (0xFFFF) and nothing for the criteria it did
# not take; those sheets keep their area and hidden rows only.
READ_FROM_LIBREOFFICE = {
    "Wildcard": {0: [True, "=a*", 1, ""]},
    "NotEqual": {0: [True, "<>banana", 1, ""]},
    "Top3": {1: [True, "3", 3, ""]},
    "Bottom40": {1: [True, "40", 6, ""]},
}


def hidden_rows(shown):
    return [r for r in ALL if r not in shown]


class AutoFilters(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = make_samples("autofilter")
        cls.path = os.path.join(cls.dir, "autofilter.xls")
        cls.path5 = os.path.join(cls.dir, "autofilter5.xls")

    def test_xlrd_and_olefile_still_open_the_files(self):
        for path, stream in ((self.path, "Workbook"), (self.path5, "Book")):
            with olefile.OleFileIO(path) as ole:
                self.assertTrue(ole.exists(stream))
            book = xlrd.open_workbook(path, formatting_info=True)
            self.assertEqual(book.sheet_names(), NAMES)
            for index, name in enumerate(NAMES):
                sheet = book.sheet_by_index(index)
                hidden = [r for r in ALL if r in sheet.rowinfo_map and sheet.rowinfo_map[r].hidden]
                self.assertEqual(hidden, hidden_rows(SHOWN[name][0]), (path, name))

    def test_xlrd_finds_a_hidden_filter_database_per_sheet(self):
        book = xlrd.open_workbook(self.path)
        found = {}
        for name in book.name_obj_list:
            if name.name == "_FilterDatabase":
                self.assertTrue(name.hidden)
                self.assertTrue(name.builtin)
                found[name.scope] = name.area2d(clipped=False)[1:]
        self.assertEqual(found, {k: (1, 8, 1, 4) for k in range(len(NAMES))})

    def test_poi_reads_names_records_and_hidden_rows(self):
        jars = [f"/usr/share/java/{name}.jar" for name in POI_JARS]
        if not shutil.which("javac") or not all(os.path.exists(j) for j in jars):
            self.skipTest("Apache POI (libapache-poi-java) or javac not installed")
        tools = tempfile.mkdtemp(prefix="vandrilo-autofilter-poi-")
        try:
            classpath = ":".join(jars) + ":" + tools
            subprocess.run(["javac", "-encoding", "UTF-8", "-d", tools, "-cp", classpath,
                            os.path.join(HERE, "poi", "AutoFilterTool.java")], check=True)
            # POI's HSSF reads BIFF8 only.
            for path in (self.path,):
                out = subprocess.run(["java", "-cp", classpath, "AutoFilterTool", path],
                                     check=True, stdout=subprocess.PIPE).stdout.decode("utf-8")
                names, sheets = [], []
                for line in out.splitlines():
                    fields = line.split("\t")
                    (names if fields[0] == "name" else sheets).append(fields[1:])
                self.assertEqual(sorted((int(s), n, f) for n, s, f in names),
                                 [(k, "_FilterDatabase", f"{NAMES[k]}!$B$2:$D$8")
                                  for k in range(len(NAMES))], path)
                for index, (_, arrows, filters, mode, hidden) in enumerate(sheets):
                    shown, column = SHOWN[NAMES[index]]
                    self.assertEqual(int(arrows), 3, (path, index))
                    self.assertEqual(int(filters), 0 if column is None else 1, (path, index))
                    self.assertEqual(mode == "true", column is not None, (path, index))
                    rows = [int(r) for r in hidden.split(",") if r]
                    self.assertEqual(rows, hidden_rows(shown), (path, index))
        finally:
            shutil.rmtree(tools, ignore_errors=True)

    def test_libreoffice_filters_the_list(self):
        with Office() as office:
            document = office.load(self.path)
            unnamed = document.getPropertyValue("UnnamedDatabaseRanges")
            for index, name in enumerate(NAMES):
                shown, column = SHOWN[name]
                self.assertTrue(unnamed.hasByTable(index), name)
                database = unnamed.getByTable(index)
                self.assertTrue(database.AutoFilter, name)
                area = database.getDataArea()
                self.assertEqual((area.StartColumn, area.StartRow, area.EndColumn, area.EndRow),
                                 (1, 1, 3, 7), name)
                rows = document.Sheets.getByIndex(index).getRows()
                self.assertEqual([r for r in ALL if rows.getByIndex(r).IsVisible], shown, name)
                self.assertEqual([r for r in ALL if rows.getByIndex(r).IsFiltered],
                                 hidden_rows(shown), name)
                if name in LIBREOFFICE_FIELDS:
                    fields = [(f.Field, f.Operator, sorted(v.StringValue for v in f.Values))
                              for f in database.getFilterDescriptor().getFilterFields3()]
                    self.assertEqual(fields, [LIBREOFFICE_FIELDS[name]], name)

    def test_libreoffice_shows_the_picture_and_comment_beside_the_filter(self):
        with Office() as office:
            sheet = office.load(self.path).Sheets.getByName("Shapes")
            page = sheet.DrawPage
            # The arrows are no drawing objects in LibreOffice: only the picture.
            self.assertEqual([page.getByIndex(i).ShapeType for i in range(page.Count)],
                             ["com.sun.star.drawing.GraphicObjectShape"])
            self.assertEqual(sheet.Annotations.Count, 1)
            note = sheet.Annotations.getByIndex(0)
            self.assertEqual((note.Position.Column, note.Position.Row, note.String),
                             (1, 9, "Filtered list above"))

    def test_reader_reads_the_filters_libreoffice_writes(self):
        made = libreoffice(self.path, "xls")
        dump = open_dump(made)
        self.assertEqual(dump["result"], 1)
        self.assertEqual(dump["shapesNotTaken"], 0)
        for sheet in dump["sheets"]:
            name = sheet["name"]
            shown, _ = SHOWN[name]
            filt = sheet["autofilter"]
            self.assertIsNotNone(filt, name)
            self.assertEqual(filt["range"], [1, 1, 7, 3], name)
            self.assertEqual(filt["hidden"], hidden_rows(shown), name)
            on = {k: f for k, f in enumerate(filt["filters"]) if f[0]}
            if name in READ_FROM_LIBREOFFICE:
                self.assertEqual(on, READ_FROM_LIBREOFFICE[name], name)

    def test_libreoffice_keeps_the_rows_of_the_biff5_file(self):
        with Office() as office:
            document = office.load(self.path5)
            for index, name in enumerate(NAMES):
                rows = document.Sheets.getByIndex(index).getRows()
                self.assertEqual([r for r in ALL if rows.getByIndex(r).IsVisible],
                                 SHOWN[name][0], name)

if __name__ == "__main__":
    unittest.main()
