"""Workbooks without cells or pictures open in olefile, xlrd and LibreOffice
with the sheets, names and settings they were written with."""

import os
import unittest
import zipfile

import olefile
import xlrd

from readers import Office, libreoffice, make_samples


class EmptyRoadWorkbook(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = make_samples("empty_road", "empty_road_biff5", "sheet_settings",
                               "sheet_settings_biff5", "five_sheets", "dates_1904")

    def path(self, name):
        return os.path.join(self.dir, name)

    def test_compound_document(self):
        for name, stream in (("empty_road.xls", "Workbook"), ("empty_road_biff5.xls", "Book")):
            with self.subTest(name=name):
                self.assertTrue(olefile.isOleFile(self.path(name)))
                with olefile.OleFileIO(self.path(name)) as ole:
                    self.assertEqual(ole.listdir(), [[stream]])
                    self.assertEqual(ole.get_size(stream) % 512, 0)

    def test_xlrd_reads_sheets(self):
        for name in ("empty_road.xls", "empty_road_biff5.xls"):
            with self.subTest(name=name):
                book = xlrd.open_workbook(self.path(name))
                self.assertEqual(book.sheet_names(), ["Sheet with image"])
                self.assertEqual(book.sheet_by_index(0).nrows, 0)
        book = xlrd.open_workbook(self.path("sheet_settings.xls"), formatting_info=True)
        self.assertEqual(book.sheet_names(), ["Frozen", "Protected \u00e9\u20ac", "Hidden"])
        frozen = book.sheet_by_index(0)
        self.assertTrue(frozen.panes_are_frozen)
        self.assertEqual((frozen.horz_split_pos, frozen.vert_split_pos), (2, 1))
        self.assertEqual(frozen.scl_mag_factor, 150)
        self.assertEqual(book.sheet_by_index(2).visibility, 1)
        names = {(n.name, n.scope): n for n in book.name_obj_list}
        self.assertIn(("Print_Area", 0), names)
        self.assertIn(("Print_Titles", 1), names)

    def test_print_area_and_titles_in_both_formats(self):
        # Title columns span every row the format has: 65536 in BIFF8,
        # 16384 in BIFF5.
        for name, version, rows in (("sheet_settings.xls", 80, 65536),
                                    ("sheet_settings_biff5.xls", 50, 16384)):
            with self.subTest(name=name):
                book = xlrd.open_workbook(self.path(name))
                self.assertEqual(book.biff_version, version)
                names = {(n.name, n.scope): [r.coords for r in n.result.value]
                         for n in book.name_obj_list}
                self.assertEqual(names[("Print_Area", 0)], [(0, 1, 0, 3, 0, 3)])
                self.assertEqual(names[("Print_Titles", 1)],
                                 [(1, 2, 0, rows, 0, 2), (1, 2, 0, 2, 0, 256)])
                ods = libreoffice(self.path(name), "ods")
                with zipfile.ZipFile(ods) as z:
                    content = z.read("content.xml").decode("utf-8")
                self.assertIn('table:print-ranges="Frozen.A1:Frozen.C3"', content)
                self.assertIn("<table:table-header-rows", content)
                self.assertIn("<table:table-header-columns", content)

    def test_1904_dates_keep_times_and_early_dates(self):
        # Numbers in date formats are shifted by the 1462 days between the
        # two date systems and nothing else, so every reader shows the
        # moment the 1900 number stands for, times of day included.
        book = xlrd.open_workbook(self.path("dates_1904.xls"), formatting_info=True)
        self.assertEqual(book.datemode, 1)
        sheet = book.sheet_by_index(0)
        general = [sheet.cell_value(r, 1) for r in range(4)]
        self.assertEqual(general, [0.5, 1.25, 45000.25, 100])
        self.assertEqual([sheet.cell_value(r, 0) for r in range(4)],
                         [v - 1462 for v in general])
        self.assertEqual(sheet.cell_type(0, 0), xlrd.XL_CELL_DATE)
        self.assertEqual(xlrd.xldate_as_tuple(sheet.cell_value(2, 0), 1), (2023, 3, 15, 6, 0, 0))
        with open(libreoffice(self.path("dates_1904.xls"), "csv"), encoding="utf-8") as f:
            lines = f.read().split()
        self.assertEqual(lines, ["12/30/1899", "12:00:00,0.5", "12/31/1899", "06:00:00,1.25",
                                 "2023-03-15", "06:00:00,45000.25", "1900-04-09,100"])

    def test_sheet_order_and_visibility(self):
        expected = ["Sheet with image", "Third", "First", "Fourth", "Fifth"]
        book = xlrd.open_workbook(self.path("five_sheets.xls"))
        self.assertEqual(book.sheet_names(), expected)
        self.assertEqual([book.sheet_by_index(i).visibility for i in range(5)], [0, 0, 1, 0, 0])
        ods = libreoffice(self.path("five_sheets.xls"), "ods")
        with zipfile.ZipFile(ods) as z:
            content = z.read("content.xml").decode("utf-8")
        positions = [content.index(f'table:name="{name}"') for name in expected]
        self.assertEqual(positions, sorted(positions))

    def test_libreoffice_shows_the_active_cell(self):
        with Office() as office:
            document = office.load(self.path("empty_road.xls"))
            controller = document.getCurrentController()
            self.assertEqual(controller.getActiveSheet().getName(), "Sheet with image")
            address = controller.getSelection().getCellAddress()
            self.assertEqual((address.Row, address.Column), (1, 1))

    def test_libreoffice_reads_sheets(self):
        for name, sheets in (("empty_road.xls", ["Sheet with image"]),
                             ("empty_road_biff5.xls", ["Sheet with image"]),
                             ("sheet_settings.xls", ["Frozen", "Protected \u00e9\u20ac", "Hidden"])):
            with self.subTest(name=name):
                ods = libreoffice(self.path(name), "ods")
                with zipfile.ZipFile(ods) as z:
                    content = z.read("content.xml").decode("utf-8")
                for sheet in sheets:
                    self.assertIn(f'table:name="{sheet}"', content)


if __name__ == "__main__":
    unittest.main()
