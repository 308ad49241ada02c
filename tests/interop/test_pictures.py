"""Pictures placed the way the one-click command places them open in every
reader, and LibreOffice draws them with their top-left corner at B2 and
their size in cells as anchored."""

import os
import unittest

import olefile
import xlrd

from readers import make_samples, read_png_rgb, render_png


def colour(pixel):
    """The fixture colour a rendered pixel shows, or None."""
    r, g, b = pixel
    if r > 200 and g < 80 and b > 200:
        return "magenta"
    if g > 200 and r < 80 and b < 80:
        return "green"
    if b > 200 and r < 80 and g < 80:
        return "blue"
    return None


# A 320 x 240 pixel picture is 240 x 180 points; with the default column
# width (47.42 points) and row height (12.75 points) it ends 5.061 columns
# right of B's left edge (in column G) and 14.118 rows below row 2's top.
END_COLUMNS = 240 / 47.42
END_ROWS = 180 / 12.75


def near(a, b, tolerance=2.5):
    return abs(a - b) <= tolerance


def dark(pixel):
    return sum(pixel) < 200


class PicturesAtB2(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = make_samples("picture_jpeg", "picture_png", "picture_bmp",
                               "picture_jpeg_named_png")

    # A JPEG named .png is stored as the JPEG it is and drawn at its size.
    KINDS = ("jpeg", "png", "bmp", "jpeg_named_png")

    def test_readers_open_the_workbooks(self):
        for kind in self.KINDS:
            path = os.path.join(self.dir, f"picture_{kind}.xls")
            with self.subTest(kind=kind):
                with olefile.OleFileIO(path) as ole:
                    self.assertEqual(ole.listdir(), [["Workbook"]])
                book = xlrd.open_workbook(path)
                self.assertEqual(book.sheet_names(), ["Sheet with image"])

    def test_libreoffice_draws_the_picture_at_b2(self):
        for kind in self.KINDS:
            with self.subTest(kind=kind):
                self.check_rendering(os.path.join(self.dir, f"picture_{kind}.xls"))

    def test_misnamed_jpeg_is_stored_as_jpeg(self):
        path = os.path.join(self.dir, "picture_jpeg_named_png.xls")
        with olefile.OleFileIO(path) as ole:
            stream = ole.openstream("Workbook").read()
        # The JPEG's own bytes, under a BLIP record of the JPEG kind
        # (instance 0x46A, type 0xF01D), not the PNG kind (0x6E0, 0xF01E).
        with open(os.path.join(os.path.dirname(__file__), "..", "data", "magenta_320x240.jpg"), "rb") as f:
            jpeg = f.read()
        self.assertIn(jpeg[:64], stream)
        self.assertIn(b"\xa0\x46\x1d\xf0", stream)
        self.assertNotIn(b"\x00\x6e\x1e\xf0", stream)

    def check_rendering(self, path):
        width, height, rows = read_png_rgb(render_png(path))
        picture = [(x, y) for y in range(height) for x in range(width) if colour(rows[y][x])]
        self.assertGreater(len(picture), 10000, "the picture is not visible")
        left = min(x for x, _ in picture)
        right = max(x for x, _ in picture)
        top = min(y for _, y in picture)
        bottom = max(y for _, y in picture)
        middle = (left + right) // 2
        # Right way up: the green band on top, the blue one at the bottom.
        self.assertEqual(colour(rows[top + 2][middle]), "green")
        self.assertEqual(colour(rows[(top + bottom) // 2][middle]), "magenta")
        self.assertEqual(colour(rows[bottom - 2][middle]), "blue")

        # The printed grid: vertical lines along the first row, horizontal
        # lines along column A.
        first_row_y = top - 6
        verticals = [x for x in range(1, width) if dark(rows[first_row_y][x])
                     and not dark(rows[first_row_y][x - 1])]
        column_a_x = verticals[0] + 5
        horizontals = [y for y in range(1, height) if dark(rows[y][column_a_x])
                       and not dark(rows[y - 1][column_a_x])]
        self.assertGreaterEqual(len(verticals), 7)
        self.assertGreaterEqual(len(horizontals), 17)
        # Average cell sizes: the grid is drawn on whole pixels.
        column_width = (verticals[-1] - verticals[1]) / (len(verticals) - 2)
        row_height = (horizontals[-1] - horizontals[1]) / (len(horizontals) - 2)

        # Top-left corner on B2's top-left corner.
        self.assertTrue(near(left, verticals[1]), (left, verticals))
        self.assertTrue(near(top, horizontals[1]), (top, horizontals))
        # Bottom-right corner where the anchor puts it, in the reader's own
        # cell sizes.
        self.assertTrue(near(right + 1, verticals[1] + END_COLUMNS * column_width, 4),
                        (right, verticals, column_width))
        self.assertTrue(near(bottom + 1, horizontals[1] + END_ROWS * row_height, 4),
                        (bottom, horizontals, row_height))


if __name__ == "__main__":
    unittest.main()
