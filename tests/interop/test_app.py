"""The workbook vandrilo-cli writes with the program's built-in picture
(900 x 509 pixels, so its drawing group runs over several CONTINUE records)
opens in every reader, and LibreOffice shows the whole picture with its
top-left corner at B2, B2 selected."""

import os
import shutil
import subprocess
import tempfile
import unittest

import olefile
import xlrd

from readers import Office, read_png_rgb, render_png


def app_folder():
    """Where the build keeps the program, its companion and Image1.jpg:
    vandrilo_samples is <build>/tests/interop/vandrilo_samples, the programs
    are in <build>/src/app."""
    build = os.path.dirname(os.path.dirname(os.path.dirname(os.environ["VANDRILO_SAMPLES"])))
    return os.path.join(build, "src", "app")


def sky(pixel):
    """The deep blue of the picture's upper left part."""
    r, g, b = pixel
    return b > 90 and b > r + 50 and b > g + 30


class CompanionWorkbook(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cli = os.path.join(app_folder(), "vandrilo-cli")
        if not os.path.exists(cli):
            raise unittest.SkipTest("the desktop program is not part of this build")
        cls.dir = tempfile.mkdtemp(prefix="vandrilo-app-")
        picture = os.path.join(cls.dir, "Image1.jpg")
        shutil.copy(os.path.join(app_folder(), "Image1.jpg"), picture)
        subprocess.run([cli, "Image1.jpg"], cwd=cls.dir, check=True, stdout=subprocess.PIPE)
        cls.path = os.path.join(cls.dir, "Vandrilo.xls")

    def test_readers_open_it(self):
        with olefile.OleFileIO(self.path) as ole:
            self.assertEqual(ole.listdir(), [["Workbook"]])
        book = xlrd.open_workbook(self.path)
        self.assertEqual(book.sheet_names(), ["Sheet with image"])

    def test_libreoffice_places_the_whole_picture_at_b2(self):
        with Office() as office:
            document = office.load(self.path)
            controller = document.getCurrentController()
            selected = controller.getSelection().getCellAddress()
            self.assertEqual((selected.Row, selected.Column), (1, 1))
            sheet = document.getSheets().getByIndex(0)
            page = sheet.getDrawPage()
            self.assertEqual(page.getCount(), 1)
            shape = page.getByIndex(0)
            self.assertEqual(shape.getShapeType(), "com.sun.star.drawing.GraphicObjectShape")
            # All 900 x 509 pixels of the stored JPEG, decoded by LibreOffice.
            size = shape.Graphic.SizePixel
            self.assertEqual((size.Width, size.Height), (900, 509))
            # Top-left corner on B2's.
            cell = sheet.getCellByPosition(1, 1).Position
            position = shape.getPosition()
            self.assertLessEqual(abs(position.X - cell.X), 5, (position.X, cell.X))
            self.assertLessEqual(abs(position.Y - cell.Y), 5, (position.Y, cell.Y))
            # 675 x 381.75 points (96 pixels per inch): the anchor spans
            # 675 / 47.42 default-width columns, which the reader measures
            # in its own column width, and 381.75 points of 12.75-point rows.
            extent = shape.getSize()
            column = sheet.getColumns().getByIndex(1).Width
            self.assertAlmostEqual(extent.Width / column, 675 / 47.42, delta=0.02)
            self.assertLessEqual(abs(extent.Height - 13467), 30, extent.Height)

    def test_libreoffice_draws_the_picture(self):
        width, height, rows = read_png_rgb(render_png(self.path))
        blue = [(x, y) for y in range(height) for x in range(width) if sky(rows[y][x])]
        self.assertGreater(len(blue), 20000, "the picture is not visible")


if __name__ == "__main__":
    unittest.main()
