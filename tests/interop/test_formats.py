"""Cell formats set through ranges, as xlrd reads them back and as
LibreOffice draws them."""

import os
import unittest

import xlrd

from readers import make_samples, read_png_rgb, render_png


def col(letters):
    n = 0
    for ch in letters:
        n = n * 26 + ord(ch) - ord("A") + 1
    return n - 1


class FormatAttributes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        out = make_samples("format_attributes")
        cls.book = xlrd.open_workbook(os.path.join(out, "format_attributes.xls"), formatting_info=True)
        cls.sheet = cls.book.sheet_by_name("Formats")

    def xf(self, ref):
        letters = ref.rstrip("0123456789")
        return self.book.xf_list[self.sheet.cell_xf_index(int(ref[len(letters):]) - 1, col(letters))]

    def font(self, ref):
        return self.book.font_list[self.xf(ref).font_index]

    def test_fonts(self):
        bold = self.font("A1")
        # Bold is the weight; the FONT record leaves the bold option bit clear.
        self.assertEqual((bold.name, bold.height, bold.weight), ("Arial", 200, 700))
        self.assertEqual(self.book.colour_map[bold.colour_index], (255, 0, 0))
        courier = self.font("A2")
        self.assertEqual((courier.name, courier.height), ("Courier New", 280))
        self.assertEqual((courier.weight, courier.italic, courier.struck_out), (400, 1, 1))
        self.assertEqual(courier.underline_type, 1)
        self.assertEqual(courier.colour_index, 17)
        self.assertEqual(self.sheet.cell_value(0, 0), "Bold red")

    def test_number_formats(self):
        self.assertEqual(self.book.format_map[self.xf("A3").format_key].format_str, "0.000")
        self.assertEqual(self.xf("A4").format_key, 10)
        self.assertEqual(self.book.format_map[10].format_str, "0.00%")
        self.assertEqual(self.sheet.cell_value(2, 0), 1234.5678)

    def test_alignment(self):
        cases = {  # cell: (horizontal, vertical, wrap, rotation, indent, shrink, direction)
            "B1": (2, 0, 0, 0, 0, 0, 0),
            "B2": (0, 2, 1, 0, 0, 0, 0),
            "B3": (0, 2, 0, 45, 0, 0, 0),
            "B4": (0, 2, 0, 120, 0, 0, 0),
            "B6": (1, 2, 0, 0, 2, 0, 0),
            "B7": (3, 2, 0, 0, 0, 1, 2),
        }
        for ref, expected in cases.items():
            with self.subTest(cell=ref):
                a = self.xf(ref).alignment
                self.assertEqual((a.hor_align, a.vert_align, a.text_wrapped, a.rotation, a.indent_level,
                                  a.shrink_to_fit, a.text_direction), expected)

    def test_borders(self):
        b = self.xf("C2").border
        self.assertEqual((b.left_line_style, b.right_line_style, b.top_line_style, b.bottom_line_style),
                         (1, 3, 6, 2))
        self.assertEqual((b.left_colour_index, b.right_colour_index, b.top_colour_index, b.bottom_colour_index),
                         (17, 19, 21, 23))
        self.assertEqual((b.diag_down, b.diag_up, b.diag_line_style), (0, 0, 0))
        d = self.xf("C3").border
        self.assertEqual((d.diag_down, d.diag_up, d.diag_line_style, d.diag_colour_index), (1, 0, 9, 53))
        self.assertEqual((d.left_line_style, d.top_line_style), (0, 0))

    def test_fills(self):
        solid = self.xf("C4").background
        self.assertEqual((solid.fill_pattern, solid.pattern_colour_index, solid.background_colour_index),
                         (1, 13, 64))
        self.assertEqual(self.book.colour_map[13], (255, 255, 0))
        pattern = self.xf("D4").background
        self.assertEqual((pattern.fill_pattern, pattern.pattern_colour_index, pattern.background_colour_index),
                         (4, 53, 29))

    def test_protection(self):
        self.assertEqual((self.xf("D2").protection.cell_locked, self.xf("D2").protection.formula_hidden), (0, 1))
        self.assertEqual((self.xf("A1").protection.cell_locked, self.xf("A1").protection.formula_hidden), (1, 0))

    def test_widths_heights_and_hidden_lines(self):
        colinfo = self.sheet.colinfo_map
        self.assertEqual(colinfo[0].width, 20 * 256 + 182)
        self.assertEqual((colinfo[1].width, colinfo[2].width), (4150, 4150))
        self.assertEqual(colinfo[5].hidden, 1)
        self.assertFalse(colinfo[4].hidden if 4 in colinfo else 0)
        rowinfo = self.sheet.rowinfo_map
        self.assertEqual(rowinfo[1].height, 600)
        self.assertEqual(rowinfo[4].hidden, 1)
        self.assertEqual(rowinfo[3].hidden, 0)

    def test_whole_lines_and_outlines(self):
        column = self.book.xf_list[self.sheet.colinfo_map[col("G")].xf_index].background
        self.assertEqual((column.fill_pattern, column.pattern_colour_index), (1, 23))
        self.assertEqual(self.xf("G2").background.pattern_colour_index, 23)
        row = self.sheet.rowinfo_map[8]
        self.assertEqual(row.has_default_xf_index, 1)
        self.assertEqual(self.book.font_list[self.book.xf_list[row.xf_index].font_index].italic, 1)
        levels = [self.sheet.rowinfo_map[r].outline_level if r in self.sheet.rowinfo_map else 0
                  for r in (9, 10, 11, 12, 13)]
        self.assertEqual(levels, [0, 1, 1, 1, 0])
        self.assertEqual([self.sheet.colinfo_map[c].outline_level for c in (col("H"), col("I"))], [2, 2])


class BoldColumn(unittest.TestCase):
    """A bold column stays bold in cells made after others of their row."""

    def test_every_cell_of_the_bold_column_is_bold(self):
        out = make_samples("friendly_values")
        book = xlrd.open_workbook(os.path.join(out, "friendly_values.xls"), formatting_info=True)
        sheet = book.sheet_by_name("Columns")
        for row in range(3):
            weights = [book.font_list[book.xf_list[sheet.cell_xf_index(row, col)].font_index].weight
                       for col in range(3)]
            self.assertEqual(weights, [400, 700, 400], f"row {row + 1}")


def bounding_box(rows, test):
    """(left, top, right, bottom) of the pixels for which test(r, g, b) holds."""
    xs, ys = [], []
    for y, row in enumerate(rows):
        for x, (r, g, b) in enumerate(row):
            if test(r, g, b):
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs), max(ys)


class FormatRendering(unittest.TestCase):
    """LibreOffice draws the bold red text of A1, the yellow fill of C3 and the
    thick blue box of E5 where those cells are: the fill and the box have the
    size of one default cell, two columns and two rows apart."""

    @classmethod
    def setUpClass(cls):
        out = make_samples("format_render")
        _, _, cls.rows = read_png_rgb(render_png(os.path.join(out, "format_render.xls")))

    def test_cells_are_drawn_in_place(self):
        red = bounding_box(self.rows, lambda r, g, b: r > 200 and g < 80 and b < 80)
        yellow = bounding_box(self.rows, lambda r, g, b: r > 200 and g > 200 and b < 80)
        blue = bounding_box(self.rows, lambda r, g, b: r < 80 and g < 80 and b > 200)
        self.assertIsNotNone(red, "no red text")
        self.assertIsNotNone(yellow, "no yellow fill")
        self.assertIsNotNone(blue, "no blue border")

        fill_width, fill_height = yellow[2] - yellow[0] + 1, yellow[3] - yellow[1] + 1
        self.assertTrue(40 <= fill_width <= 70, yellow)  # 8.43 characters
        self.assertTrue(10 <= fill_height <= 16, yellow)  # 12.75 points
        # The box is drawn on the cell's edges: as large as a cell, give or
        # take its line width, and white inside.
        self.assertLessEqual(abs((blue[2] - blue[0] + 1) - fill_width), 5, (blue, yellow))
        self.assertLessEqual(abs((blue[3] - blue[1] + 1) - fill_height), 5, (blue, yellow))
        centre = self.rows[(blue[1] + blue[3]) // 2][(blue[0] + blue[2]) // 2]
        self.assertEqual(centre, (255, 255, 255))
        # C3 is two columns right of and two rows below A1; E5 the same from C3.
        self.assertLess(red[3], yellow[1])
        self.assertLess(red[0], yellow[0])
        self.assertLessEqual(abs((blue[0] + blue[2]) / 2 - (yellow[0] + yellow[2]) / 2 - 2 * fill_width), 4)
        self.assertLessEqual(abs((blue[1] + blue[3]) / 2 - (yellow[1] + yellow[3]) / 2 - 2 * fill_height), 4)
        # Bold 14-point text: taller than the 10-point default would be.
        self.assertGreaterEqual(red[3] - red[1] + 1, 9)


if __name__ == "__main__":
    unittest.main()
