"""Metafile pictures (WMF and EMF, stored as PNG) placed the way the
one-click command places them open in every reader, and LibreOffice draws
them at B2 with the size their headers give. The metafiles show the same
320 x 240 pixel picture as the JPEG, PNG and BMP samples, so the picture
checks are those of test_pictures."""

import os
import unittest

import olefile
import xlrd

import test_pictures
from readers import make_samples


class MetafilesAtB2(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = make_samples("picture_wmf", "picture_emf")

    def test_readers_open_the_workbooks(self):
        for kind in ("wmf", "emf"):
            path = os.path.join(self.dir, f"picture_{kind}.xls")
            with self.subTest(kind=kind):
                with olefile.OleFileIO(path) as ole:
                    self.assertEqual(ole.listdir(), [["Workbook"]])
                    workbook = ole.openstream("Workbook").read()
                # The picture is stored as PNG.
                self.assertIn(b"\x89PNG\r\n\x1a\n", workbook)
                book = xlrd.open_workbook(path)
                self.assertEqual(book.sheet_names(), ["Sheet with image"])

    def test_libreoffice_draws_the_picture_at_b2(self):
        for kind in ("wmf", "emf"):
            with self.subTest(kind=kind):
                test_pictures.PicturesAtB2.check_rendering(
                    self, os.path.join(self.dir, f"picture_{kind}.xls"))


if __name__ == "__main__":
    unittest.main()
