"""Data validations and conditional formats read back by LibreOffice (through
UNO) and Apache POI HSSF; xlrd and olefile still open the files."""

import functools
import os
import shutil
import subprocess
import tempfile
import unittest

import olefile
import xlrd

from readers import Office, make_samples

HERE = os.path.dirname(os.path.abspath(__file__))
POI_JARS = ["poi", "commons-collections4", "commons-math3", "commons-codec", "commons-compress"]

LIST_255 = ",".join(f"i{100 + i}" for i in range(51)) + "x"

# cell -> LibreOffice's (type, operator, formula1, formula2 or None, alert style,
# error shown, blank cells ignored, list shown). A custom rule is a FORMULA
# operator there; the second formula is only compared where there is one.
LO_VALIDATIONS = {
    "A1": ("WHOLE", "BETWEEN", "1", "10", "STOP", True, True, 1),
    "A2": ("DECIMAL", "NOT_BETWEEN", "0.5", "1.5", "WARNING", True, True, 1),
    "A3": ("LIST", "BETWEEN", '"red";"green";"blue"', None, "STOP", True, True, 1),
    "A4": ("LIST", "BETWEEN", "$E$1:$E$3", None, "STOP", True, False, 0),
    "A5": ("DATE", "GREATER", "DATE(2024;1;1)", None, "INFO", True, True, 1),
    "A6": ("TIME", "LESS", "0.5", None, "STOP", True, True, 1),
    "A7": ("TEXT_LEN", "LESS_EQUAL", "5", None, "STOP", False, True, 1),
    "A9": ("WHOLE", "EQUAL", "3", None, "STOP", True, True, 1),
    "A10": ("WHOLE", "NOT_EQUAL", "4", None, "STOP", True, True, 1),
    "A11": ("DECIMAL", "GREATER_EQUAL", "$E$1*2", None, "STOP", True, True, 1),
}

# POI's view (it prints a relative reference, kept as an offset from the
# rule's first cell, as that offset): areas -> (type, operator, formula1, formula2, list items, error
# style, blank allowed, drop-down suppressed, prompt shown, error shown).
POI_VALIDATIONS = {
    "A1": ("1", "0", "1", "10", "", "0", "true", "false", "true", "true"),
    "A2": ("2", "1", "0.5", "1.5", "", "1", "true", "false", "true", "true"),
    "A3": ("3", "0", "", "", "red|green|blue", "0", "true", "false", "true", "true"),
    "A4": ("3", "0", "$E$1:$E$3", "", "", "0", "false", "true", "true", "true"),
    "A5": ("4", "4", "DATE(2024,1,1)", "", "", "2", "true", "false", "true", "true"),
    "A6": ("5", "5", "0.5", "", "", "0", "true", "false", "true", "true"),
    "A7": ("6", "7", "5", "", "", "0", "true", "false", "false", "false"),
    "A8,C8:C9,D1:D2": ("7", "0", "ISNUMBER(RowOffset: 0  ColOffset: 1)", "", "", "0", "true", "false", "true", "true"),
    "A9": ("1", "2", "3", "", "", "0", "true", "false", "true", "true"),
    "A10": ("1", "3", "4", "", "", "0", "true", "false", "true", "true"),
    "A11": ("2", "6", "$E$1*2", "", "", "0", "true", "false", "true", "true"),
    "A12": ("3", "0", "", "", LIST_255.replace(",", "|"), "0", "true", "false", "true", "true"),
}
POI_VALIDATIONS.update({f"F{row}": ("1", "2", str(row), "", "", "0", "true", "false", "true", "true")
                        for row in range(1, 41)})

# LibreOffice's condition operators (com.sun.star.sheet.ConditionFormatOperator).
LO_OPERATORS = [6, 7, 0, 5, 2, 1, 4, 3]  # between .. less or equal, in the sample's order
LO_EXPRESSION = 24

# POI's view of the rules: (areas, type, operator, formula1, formula2, font
# colour/bold/italic/underline/strikeout, fill pattern/colour, left line/colour/
# bottom line/colour); colours are palette entries (10 red, 12 blue, 13
# yellow, 11 bright green).
POI_CONDITIONS = [
    ("A1:A5", "1", "1", "1", "5", "10/true/false/0/false", "1/13", ""),
    ("A1:A5", "1", "5", "$D$1", "", "-1/false/true/1/true", "", "1/12/6/10"),
    ("A1:A5", "2", "0", "MOD(RowOffset: 0  ColOffset: 0,2)=1", "", "", "1/11", ""),
    ("C1:C3,E1:E3", "1", "3", "$D$1", "", "12/false/false/0/false", "", ""),
    ("B10:B12", "2", "0", "RowOffset: 0  ColOffset: 255>0", "", "-1/true/false/0/false", "", ""),
] + [(f"G{i + 1}", "1", str(i + 1), "10", "20" if i < 2 else "", "-1/true/false/0/false", "", "")
     for i in range(8)]


@functools.lru_cache(maxsize=None)
def poi_dump(path):
    jars = [f"/usr/share/java/{name}.jar" for name in POI_JARS]
    if not shutil.which("javac") or not all(os.path.exists(j) for j in jars):
        raise unittest.SkipTest("Apache POI (libapache-poi-java) or javac not installed")
    classes = tempfile.mkdtemp(prefix="vandrilo-poi-rules-")
    try:
        classpath = ":".join(jars)
        subprocess.run(["javac", "-d", classes, "-cp", classpath,
                        os.path.join(HERE, "poi", "DumpRules.java")], check=True)
        out = subprocess.run(["java", "-Dsun.stdout.encoding=UTF-8", "-Dfile.encoding=UTF-8",
                              "-cp", f"{classpath}:{classes}", "DumpRules", path],
                             check=True, capture_output=True, encoding="utf-8").stdout
    finally:
        shutil.rmtree(classes, ignore_errors=True)
    return tuple(line.split("\t") for line in out.splitlines())


class RulesInReaders(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        out = make_samples("validation", "conditional_formats")
        cls.validation = os.path.join(out, "validation.xls")
        cls.conditions = os.path.join(out, "conditional_formats.xls")
        cls.office = Office().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.office.__exit__(None, None, None)

    def test_xlrd_and_olefile_still_open_the_files(self):
        for path in (self.validation, self.conditions):
            with olefile.OleFileIO(path) as ole:
                self.assertTrue(ole.exists("Workbook"))
            book = xlrd.open_workbook(path, formatting_info=True)
            self.assertEqual(book.nsheets, 1)
        self.assertEqual(xlrd.open_workbook(self.validation).sheet_by_index(0).cell_value(0, 4), 1.0)

    def test_libreoffice_reads_each_validation(self):
        sheet = self.office.load(self.validation).Sheets.getByIndex(0)
        for cell, expected in LO_VALIDATIONS.items():
            with self.subTest(cell=cell):
                v = sheet.getCellRangeByName(cell).Validation
                got = (v.Type.value, v.getOperator().value, v.getFormula1(),
                       v.getFormula2() if expected[3] is not None else None, v.ErrorAlertStyle.value,
                       v.ShowErrorMessage, v.IgnoreBlankCells, v.ShowList)
                self.assertEqual(got, expected)
        a1 = sheet.getCellRangeByName("A1").Validation
        self.assertEqual((a1.InputTitle, a1.InputMessage, a1.ShowInputMessage, a1.ErrorTitle, a1.ErrorMessage),
                         ("Größe", "1 bis 10 \u65e5\u672c", True, "Nope", "Whole numbers 1 to 10 only"))
        a7 = sheet.getCellRangeByName("A7").Validation
        self.assertEqual((a7.InputMessage, a7.ShowInputMessage), ("hidden", False))
        # The custom rule reaches all three of its areas, its relative
        # reference counted from its first cell.
        for cell in ("A8", "C9", "D2"):
            self.assertEqual(sheet.getCellRangeByName(cell).Validation.Type.value, "CUSTOM", cell)
        self.assertEqual(sheet.getCellRangeByName("A8").Validation.getFormula1(), "ISNUMBER(B8)")
        items = sheet.getCellRangeByName("A12").Validation.getFormula1().split(";")
        self.assertEqual(items, [f'"{item}"' for item in LIST_255.split(",")])
        for row in range(1, 41):
            v = sheet.getCellRangeByName(f"F{row}").Validation
            self.assertEqual((v.Type.value, v.getOperator().value, v.getFormula1()), ("WHOLE", "EQUAL", str(row)))
        # Refused rules left nothing behind.
        for cell in ("A20", "A21", "B1"):
            self.assertEqual(sheet.getCellRangeByName(cell).Validation.Type.value, "ANY", cell)

    def test_poi_reads_each_validation(self):
        found = {row[1]: tuple(row[2:12]) for row in poi_dump(self.validation) if row[0] == "DV"}
        self.assertEqual(found, POI_VALIDATIONS)
        a1 = [row for row in poi_dump(self.validation) if row[1] == "A1"][0]
        self.assertEqual(a1[12:], ["Größe", "1 bis 10 \u65e5\u672c", "Nope", "Whole numbers 1 to 10 only"])

    def test_libreoffice_reads_each_conditional_format(self):
        document = self.office.load(self.conditions)
        sheet = document.Sheets.getByIndex(0)
        styles = document.StyleFamilies.getByName("CellStyles")
        formats = {f.Range.RangeAddressesAsString: [f.getByIndex(i) for i in range(f.getCount())]
                   for f in sheet.ConditionalFormats.getConditionalFormats()}
        self.assertEqual(sorted(formats), sorted(["Sheet1.A1:A5", "Sheet1.C1:C3,Sheet1.E1:E3", "Sheet1.B10:B12"]
                                                 + [f"Sheet1.G{i}" for i in range(1, 9)]))
        between, greater, odd = formats["Sheet1.A1:A5"]
        self.assertEqual((between.Operator, between.Formula1, between.Formula2), (6, "1", "5"))
        self.assertEqual((greater.Operator, greater.Formula1), (2, "$D$1"))
        self.assertEqual((odd.Operator, odd.Formula1), (LO_EXPRESSION, "MOD(A1,2)=1"))
        style = styles.getByName(between.StyleName)
        self.assertEqual((style.CharColor, style.CharWeight, style.CellBackColor), (0xFF0000, 150.0, 0xFFFF00))
        style = styles.getByName(greater.StyleName)
        self.assertEqual((style.CharPosture.value, style.CharUnderline, style.CharStrikeout), ("ITALIC", 1, 1))
        self.assertEqual((style.LeftBorder.Color, style.LeftBorder.OuterLineWidth > 0), (0x0000FF, True))
        self.assertTrue(style.BottomBorder.InnerLineWidth > 0 and style.BottomBorder.OuterLineWidth > 0,
                        "a double bottom line")
        self.assertEqual(style.BottomBorder.Color, 0xFF0000)
        self.assertEqual(styles.getByName(odd.StyleName).CellBackColor, 0x00FF00)
        (equal,) = formats["Sheet1.C1:C3,Sheet1.E1:E3"]
        self.assertEqual((equal.Operator, equal.Formula1, styles.getByName(equal.StyleName).CharColor),
                         (0, "$D$1", 0x0000FF))
        (relative,) = formats["Sheet1.B10:B12"]
        self.assertEqual((relative.Operator, relative.Formula1), (LO_EXPRESSION, "A10>0"))
        for i, op in enumerate(LO_OPERATORS):
            (rule,) = formats[f"Sheet1.G{i + 1}"]
            self.assertEqual((rule.Operator, rule.Formula1), (op, "10"), i)
            self.assertEqual(styles.getByName(rule.StyleName).CharWeight, 150.0)

    def test_poi_reads_each_conditional_format(self):
        found = [tuple(row[1:]) for row in poi_dump(self.conditions) if row[0] == "CF"]
        self.assertEqual(sorted(found), sorted(POI_CONDITIONS))


if __name__ == "__main__":
    unittest.main()
