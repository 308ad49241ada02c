"""Reading other programs' .xls files: xlwt, Spreadsheet::WriteExcel and
LibreOffice make workbooks at test time; the library's reader (through
vandrilo_read_dump) must find in each every cell xlrd finds, with the same
value, number format and font. LibreOffice also writes formulas (a filled
column becomes a shared formula), array formulas, names and passwords: the
reader must give the formulas LibreOffice reports, with their values."""

import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import olefile
import xlrd

from readers import Office, libreoffice

HERE = os.path.dirname(os.path.abspath(__file__))
LONG_TEXT = "long " * 2500  # crosses the SST's CONTINUE records


def read_dump(path):
    """What the reader takes from the file's workbook stream (pulled out with
    olefile, so the document's own layout does not matter here)."""
    with olefile.OleFileIO(path) as ole:
        name = "Workbook" if ole.exists("Workbook") else "Book"
        stream = ole.openstream(name).read()
    raw = path + ".stream"
    with open(raw, "wb") as f:
        f.write(stream)
    out = subprocess.run([os.environ["VANDRILO_READ_DUMP"], "--stream", raw],
                         check=True, stdout=subprocess.PIPE).stdout
    return json.loads(out)


def open_dump(path, password=None, save=None, calculate=False):
    """What TXLSWorkbook::Open reads from a file (calculated again when
    asked, and with save, what saving it then answers)."""
    args = [os.environ["VANDRILO_READ_DUMP"], "--open", path]
    if password is not None:
        args += ["--password", password]
    if calculate:
        args.append("--calculate")
    if save is not None:
        args += ["--save", save]
    return json.loads(subprocess.run(args, check=True, stdout=subprocess.PIPE).stdout)


def xlrd_cells(path):
    """Every cell xlrd reads, by sheet: {(row, col): (kind, value, format,
    font)} in the dump's terms."""
    book = xlrd.open_workbook(path, formatting_info=True)
    sheets = []
    for sheet in book.sheets():
        cells = {}
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                kind = {xlrd.XL_CELL_NUMBER: "n", xlrd.XL_CELL_DATE: "d",
                        xlrd.XL_CELL_TEXT: "s", xlrd.XL_CELL_BOOLEAN: "b",
                        xlrd.XL_CELL_ERROR: "e", xlrd.XL_CELL_BLANK: ""}[cell.ctype]
                value = cell.value
                if kind == "b":
                    value = bool(value)
                if kind == "" or (kind == "s" and value == ""):
                    # The model keeps no empty texts (an empty text empties
                    # the cell): a formula's empty text result is a blank.
                    kind, value = "", None
                xf = book.xf_list[cell.xf_index]
                fmt = book.format_map[xf.format_key].format_str
                font = book.font_list[xf.font_index]
                # Bold is the weight; the option bit xlrd reports as bold is
                # one that writers leave clear.
                cells[(r, c)] = (kind, value, fmt,
                                 [font.name, font.height, font.weight >= 700, bool(font.italic)])
        sheets.append((sheet.name, cells))
    return sheets


def make_xlwt(path, long_text=LONG_TEXT):
    """A workbook written by xlwt: numbers, texts (one crossing CONTINUE
    unless long_text is shorter), a date, a Boolean, a formula, merged
    cells, formats and two sheets."""
    script = f"""
import datetime, xlwt
book = xlwt.Workbook(encoding="utf-8")
s = book.add_sheet("Values")
bold = xlwt.easyxf("font: bold on, italic on, name Courier New, height 280")
money = xlwt.easyxf(num_format_str="#,##0.00")
date = xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm")
s.write(0, 0, "text"); s.write(0, 1, 42); s.write(0, 2, 3.14159, money)
s.write(1, 0, "\\u65e5\\u672c\\u8a9e", bold); s.write(1, 1, True); s.write(1, 2, -1e300)
s.write(2, 0, datetime.datetime(2023, 5, 17, 13, 45), date)
s.write(2, 1, xlwt.Formula("B1*2")); s.write(2, 2, 0.1)
s.write(3, 0, {long_text!r}); s.write(3, 1, "two\\nlines")
s.write_merge(4, 5, 0, 2, "merged", bold)
for r in range(10, 300):
    s.write(r, r % 7, r * 1.5)
    s.write(r, 7, "row %d" % (r % 50))
s.col(0).width = 6000
s.row(1).height = 600
t = book.add_sheet("Second")
t.write(0, 0, 123456789); t.write(1, 1, "x")
book.save({path!r})
"""
    subprocess.run(["/usr/bin/python3", "-c", script], check=True)
    return path


def make_writeexcel(path):
    """A workbook written by Spreadsheet::WriteExcel, with hyperlinks of
    each kind it writes."""
    script = r"""
use Spreadsheet::WriteExcel;
my $book = Spreadsheet::WriteExcel->new($ARGV[0]);
my $s = $book->add_worksheet('Perl');
my $bold = $book->add_format(bold => 1, font => 'Times New Roman', size => 12);
my $num = $book->add_format(num_format => '0.000%');
my $date = $book->add_format(num_format => 'dd/mm/yyyy');
$s->write(0, 0, 'Perl text', $bold);
$s->write(0, 1, 0.125, $num);
$s->write_number(0, 2, 1234567.891);
$s->write_date_time(1, 0, '2001-02-03T04:05:06', $date);
$s->write_utf16be_string(1, 1, pack('n*', 0x0141, 0x00F3, 0x0064, 0x017A));
$s->write(1, 2, $ARGV[1]);
$s->write_blank(2, 0, $bold);
$s->write(2, 1, '=A3+1');
my $merged = $book->add_format(bold => 1, align => 'center');
$s->merge_range(3, 0, 3, 3, 'merged range', $merged);
for my $r (10 .. 400) { $s->write($r, $r % 5, "cell $r"); $s->write($r, 6, $r / 3); }
$s->write_url(5, 0, 'http://www.example.com/page?x=1', 'Example');
$s->write_url(5, 1, 'mailto:someone@example.org');
$s->write_url(6, 0, 'internal:Empty!B2', 'Inside');
$s->write_url(7, 0, 'external:c:\data\report.xls', 'Absolute file');
$s->write_url(8, 0, 'external:..\data\other.xls#Sheet1!A1', 'Relative file');
$book->add_worksheet('Empty');
$book->close();
"""
    subprocess.run(["perl", "-e", script, path, LONG_TEXT], check=True)
    return path


def make_gnumeric(source, path, biff):
    """Gnumeric's ssconvert writes another program's workbook again."""
    exporter = "Gnumeric_Excel:excel_biff8" if biff == 8 else "Gnumeric_Excel:excel_biff7"
    subprocess.run(["ssconvert", "--export-type", exporter, source, path], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return path


class ReaderAgainstXlrd(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vandrilo-reader-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def compare(self, path, biff=8):
        dump = read_dump(path)
        self.assertEqual(dump["result"], 1, path)
        self.assertEqual(dump["biff"], biff)
        expected = xlrd_cells(path)
        self.assertEqual([s["name"] for s in dump["sheets"]], [name for name, _ in expected])
        for sheet, (name, cells) in zip(dump["sheets"], expected):
            ours = {}
            for row, col, kind, value, fmt, font in sheet["cells"]:
                ours[(row, col)] = (kind, value, fmt, font)
            # xlrd reports blank cells only inside its used area; the model
            # keeps every formatted blank, so blanks compare one way.
            for place, (kind, value, fmt, font) in cells.items():
                with self.subTest(sheet=name, cell=place):
                    self.assertIn(place, ours)
                    okind, ovalue, ofmt, ofont = ours[place]
                    self.assertEqual(okind, kind)
                    if kind in ("n", "d"):
                        self.assertAlmostEqual(ovalue, value, places=9)
                    else:
                        self.assertEqual(ovalue, value)
                    self.assertEqual(ofmt, fmt)
                    self.assertEqual(ofont, font)
            for place, (okind, *_rest) in ours.items():
                if okind:
                    self.assertIn(place, cells, f"{name} {place} not in xlrd")
        return dump

    def test_xlwt_workbook(self):
        self.compare(make_xlwt(os.path.join(self.dir, "xlwt.xls")))

    def test_writeexcel_workbook(self):
        path = make_writeexcel(os.path.join(self.dir, "writeexcel.xls"))
        dump = self.compare(path)
        # Spreadsheet::WriteExcel gives its links no text of their own (the
        # cells hold it); xlrd drops the "..\\" steps of a relative path.
        expected = [
            [5, 0, 5, 0, "http://www.example.com/page?x=1", "", "", ""],
            [5, 1, 5, 1, "mailto:someone@example.org", "", "", ""],
            [6, 0, 6, 0, "", "Empty!B2", "", ""],
            [7, 0, 7, 0, "c:\\data\\report.xls", "", "", ""],
            [8, 0, 8, 0, "../data\\other.xls", "Sheet1!A1", "", ""],
        ]
        self.assertEqual(dump["sheets"][0]["links"], expected)
        links = xlrd.open_workbook(path).sheet_by_index(0).hyperlink_list
        self.assertEqual([[link.frowx, link.fcolx, link.lrowx, link.lcolx,
                           link.url_or_path or "", link.textmark or ""] for link in links],
                         [[*e[:4], e[4].removeprefix("../"), e[5]] for e in expected])

    def test_gnumeric_workbook(self):
        """Gnumeric writes the xlwt workbook again in its own way (its BIFF5
        form, which xlrd cannot read, is checked against LibreOffice)."""
        source = make_xlwt(os.path.join(self.dir, "xlwt.xls"))
        self.compare(make_gnumeric(source, os.path.join(self.dir, "gnumeric8.xls"), 8))

    def test_libreoffice_workbook(self):
        fods = os.path.join(self.dir, "office.fods")
        with open(fods, "w", encoding="utf-8") as f:
            f.write(FODS)
        path = libreoffice(fods, 'xls:MS Excel 97', outdir=self.dir)
        dump = self.compare(path)
        cells = {(r, c): v for r, c, _k, v, *_ in dump["sheets"][0]["cells"]}
        self.assertEqual(cells[(0, 0)], "Office")
        self.assertEqual(cells[(1, 1)], 7.0)  # a formula's cached result


def cli_path():
    """vandrilo-cli of this build (next to the samples program's build), or
    None when the desktop programs are not built."""
    samples = os.environ.get("VANDRILO_SAMPLES", "")
    build = os.path.dirname(os.path.dirname(os.path.dirname(samples)))
    cli = os.path.join(build, "src", "app", "vandrilo-cli")
    return cli if os.path.exists(cli) else None


def xlrd_values(path):
    """Each sheet's name and its non-empty cells' (kind, value)."""
    book = xlrd.open_workbook(path)
    return [(sheet.name, {(r, c): (sheet.cell_type(r, c), sheet.cell_value(r, c))
                          for r in range(sheet.nrows) for c in range(sheet.ncols)
                          if sheet.cell_type(r, c) not in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK)})
            for sheet in book.sheets()]


class ConvertCommand(unittest.TestCase):
    """vandrilo-cli convert: another program's workbook read and written
    again, as BIFF8 and as BIFF5, keeps every value xlrd finds in it."""

    def test_convert_keeps_every_value(self):
        cli = cli_path()
        if not cli:
            self.skipTest("vandrilo-cli is not part of this build")
        work = tempfile.mkdtemp(prefix="vandrilo-convert-")
        try:
            source = os.path.join(work, "source.xls")
            script = f"""
import datetime, xlwt
book = xlwt.Workbook()
s = book.add_sheet("One")
date = xlwt.easyxf(num_format_str="yyyy-mm-dd")
for r in range(200):
    s.write(r, 0, "text %d" % r); s.write(r, 1, r * 0.25); s.write(r, 2, r % 3 == 0)
s.write(0, 3, datetime.date(1999, 12, 31), date)
book.add_sheet("Two").write(5, 5, "far")
book.save({source!r})
"""
            subprocess.run(["/usr/bin/python3", "-c", script], check=True)
            for flags, name in (([], "eight.xls"), (["--biff5"], "five.xls")):
                target = os.path.join(work, name)
                subprocess.run([cli, "convert", *flags, source, target], check=True,
                               stdout=subprocess.PIPE)
                self.assertEqual(xlrd_values(target), xlrd_values(source), name)
            missing = subprocess.run([cli, "convert", os.path.join(work, "none.xls"),
                                      os.path.join(work, "out.xls")],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            self.assertEqual(missing.returncode, 7)
            self.assertFalse(os.path.exists(os.path.join(work, "out.xls")))
        finally:
            shutil.rmtree(work, ignore_errors=True)


FODS = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:automatic-styles>
  <style:style style:name="bold" style:family="table-cell">
   <style:text-properties fo:font-weight="bold"/>
  </style:style>
 </office:automatic-styles>
 <office:body><office:spreadsheet>
  <table:table table:name="Sheet A">
   <table:table-row>
    <table:table-cell office:value-type="string" table:style-name="bold"><text:p>Office</text:p></table:table-cell>
    <table:table-cell office:value-type="float" office:value="2.5"/>
    <table:table-cell office:value-type="boolean" office:boolean-value="true"/>
   </table:table-row>
   <table:table-row>
    <table:table-cell office:value-type="date" office:date-value="2020-02-29"/>
    <table:table-cell table:formula="of:=[.B1]*2+2" office:value-type="float" office:value="7"/>
    <table:table-cell office:value-type="string"><text:p>caf\u00e9</text:p></table:table-cell>
   </table:table-row>
  </table:table>
  <table:table table:name="Sheet B">
   <table:table-row>
    <table:table-cell office:value-type="float" office:value="-0.5"/>
   </table:table-row>
  </table:table>
 </office:spreadsheet></office:body>
</office:document>
"""


def office_text(formula):
    """A formula as LibreOffice's API spells it, in the workbook's own
    syntax: "," between arguments, "Sheet!A1" for "$Sheet.A1"."""
    formula = formula.replace(";", ",")
    return re.sub(r"\$?([A-Za-z_][A-Za-z0-9_]*)\.(?=\$?[A-Z]+\$?[0-9])", r"\1!", formula)


class ReaderFormulasAgainstLibreOffice(unittest.TestCase):
    """One LibreOffice start writes a workbook of formulas and names twice,
    plain and with the password "secret", and reports each formula's text
    and value."""

    @classmethod
    def setUpClass(cls):
        import uno
        from com.sun.star.beans import PropertyValue
        from com.sun.star.table import CellAddress
        cls.dir = tempfile.mkdtemp(prefix="vandrilo-reader-formulas-")

        def prop(name, value):
            p = PropertyValue()
            p.Name, p.Value = name, value
            return p

        with Office() as office:
            doc = office.desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, ())
            office._documents.append(doc)
            doc.Sheets.insertNewByName("Data", 1)
            main, data = doc.Sheets.getByIndex(0), doc.Sheets.getByName("Data")
            data.getCellByPosition(0, 0).setValue(7)
            doc.NamedRanges.addNewByName("Rate", "0.5", CellAddress(), 0)
            doc.NamedRanges.addNewByName("Seven", "$Data.$A$1", CellAddress(), 0)
            for r in range(6):
                main.getCellByPosition(0, r).setValue(r + 1)
                main.getCellByPosition(1, r).setFormula(f"=A{r + 1}*10+$A$1")
            formulas = {(0, 2): "=Rate*A1", (1, 2): "=SUM(A1:A6)", (2, 2): "=Seven+$Data.A1",
                        (3, 2): "=IF(A1>0;\"pos\";\"neg\")", (4, 2): "=ROUND(A2/3;2)"}
            for (r, c), text in formulas.items():
                main.getCellByPosition(c, r).setFormula(text)
            main.getCellRangeByName("D1:D3").setArrayFormula("=A1:A3*2")
            cls.expected = {}
            for r in range(6):
                for c in range(4):
                    cell = main.getCellByPosition(c, r)
                    if cell.getFormula().startswith("=") or cell.getFormula().startswith("{"):
                        cls.expected[(r, c)] = (cell.getFormula(), cell.getValue(), cell.getString())
            # LibreOffice reports an array formula's cells as "{=...}".
            cls.array = main.getCellRangeByName("D1:D3").getArrayFormula().strip("{}")
            cls.plain = os.path.join(cls.dir, "plain.xls")
            cls.secret = os.path.join(cls.dir, "secret.xls")
            doc.storeToURL(uno.systemPathToFileUrl(cls.plain), (prop("FilterName", "MS Excel 97"),))
            doc.storeToURL(uno.systemPathToFileUrl(cls.secret),
                           (prop("FilterName", "MS Excel 97"), prop("Password", "secret")))
        # LibreOffice writes no BIFF5; Gnumeric writes the same workbook as BIFF5.
        cls.biff5 = make_gnumeric(cls.plain, os.path.join(cls.dir, "biff5.xls"), 5)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def check_formulas(self, dump):
        self.assertEqual(dump["result"], 1)
        self.assertEqual(dump["valueOnly"], 0)
        main = dump["sheets"][0]
        ours = {(r, c): text for r, c, text in main["formulas"]}
        values = {(r, c): value for r, c, _kind, value, *_ in main["cells"]}
        self.assertEqual(set(ours), set(self.expected))
        for place, (text, number, shown) in self.expected.items():
            with self.subTest(cell=place, formula=text):
                if place[1] == 3:
                    self.assertEqual(ours[place], office_text(self.array))
                else:
                    self.assertEqual(ours[place], office_text(text))
                if isinstance(values[place], str):
                    self.assertEqual(values[place], shown)
                else:
                    self.assertAlmostEqual(values[place], number, places=9)
        self.assertEqual(sorted(map(tuple, dump["names"])),
                         [("", "Rate", "=0.5"), ("", "Seven", "=Data!$A$1")])

    def test_formulas_and_names(self):
        self.check_formulas(open_dump(self.plain))

    def test_biff5_formulas_and_names(self):
        dump = open_dump(self.biff5)
        self.assertEqual(dump["biff"], 5)
        self.check_formulas(dump)

    def test_encrypted_workbook(self):
        self.check_formulas(open_dump(self.secret, "secret"))
        self.assertEqual(open_dump(self.secret)["result"], -7)
        self.assertEqual(open_dump(self.secret, "wrong")["result"], -8)

    def test_cli_converts_it_with_its_password(self):
        cli = cli_path()
        if not cli:
            self.skipTest("vandrilo-cli is not part of this build")
        out = os.path.join(self.dir, "cli.csv")
        secret = os.path.join(self.dir, "password.txt")
        with open(secret, "w") as f:
            f.write("secret\n")
        # The same workbook unencrypted gives the text to expect.
        plain = os.path.join(self.dir, "plain.csv")
        subprocess.run([cli, "convert", self.plain, plain], check=True, stdout=subprocess.DEVNULL)
        with open(plain, encoding="utf-8") as f:
            expected = f.read()
        self.assertGreater(len(expected.splitlines()), 1)
        for flags in (["--password", "secret"], ["--password-file", secret]):
            with self.subTest(flags=flags[0]):
                subprocess.run([cli, "convert", *flags, self.secret, out], check=True,
                               stdout=subprocess.DEVNULL)
                with open(out, encoding="utf-8") as f:
                    self.assertEqual(f.read(), expected)
        for flags in ([], ["--password", "wrong"]):
            with self.subTest(flags=flags):
                failed = subprocess.run([cli, "convert", *flags, self.secret, out],
                                        capture_output=True, text=True)
                self.assertNotEqual(failed.returncode, 0)
                self.assertIn("encrypted" if not flags else "password", failed.stderr)

    def test_saved_again_keeps_formulas(self):
        """Opened (decrypted) and saved, the workbook is unencrypted, keeps
        its formulas and names, and xlrd reads the values."""
        saved = os.path.join(self.dir, "saved.xls")
        self.assertEqual(open_dump(self.secret, "secret", save=saved)["saved"], 1)
        self.check_formulas(open_dump(saved))
        book = xlrd.open_workbook(saved)
        sheet = book.sheet_by_index(0)
        for (r, c), (_text, number, shown) in self.expected.items():
            with self.subTest(cell=(r, c)):
                if sheet.cell_type(r, c) == xlrd.XL_CELL_TEXT:
                    self.assertEqual(sheet.cell_value(r, c), shown)
                else:
                    self.assertAlmostEqual(sheet.cell_value(r, c), number, places=9)


class CorpusThroughLibreOffice(unittest.TestCase):
    """Every corpus workbook, opened by our reader and saved again: our
    values and formula texts are LibreOffice's, and the saved file gives
    xlrd and LibreOffice the values the original gave them. One LibreOffice
    start serves every file."""

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="vandrilo-corpus-")
        xlwt_file = make_xlwt(os.path.join(cls.dir, "xlwt.xls"))
        fods = os.path.join(cls.dir, "office.fods")
        with open(fods, "w", encoding="utf-8") as f:
            f.write(FODS)
        cls.files = {
            "xlwt": xlwt_file,
            "writeexcel": make_writeexcel(os.path.join(cls.dir, "writeexcel.xls")),
            "gnumeric8": make_gnumeric(xlwt_file, os.path.join(cls.dir, "gnumeric8.xls"), 8),
            # Texts of BIFF5 stop at 255 characters.
            "gnumeric5": make_gnumeric(make_xlwt(os.path.join(cls.dir, "short.xls"), "short " * 40),
                                       os.path.join(cls.dir, "gnumeric5.xls"), 5),
            "libreoffice": libreoffice(fods, "xls:MS Excel 97", outdir=cls.dir),
        }
        cls.dumps, cls.saved, cls.saves, cls.office = {}, {}, {}, {}
        for key, path in cls.files.items():
            cls.saved[key] = os.path.join(cls.dir, f"{key}.saved.xls")
            cls.saves[key] = open_dump(path, save=cls.saved[key])["saved"]
            # Calculated as LibreOffice does on opening: some writers leave
            # no results (Spreadsheet::WriteExcel writes 0 for each).
            cls.dumps[key] = open_dump(path, calculate=True)
        with Office() as office:
            for key in cls.files:
                cls.office[key] = office_cells(office, cls.files[key])
                cls.office[key + ".saved"] = office_cells(office, cls.saved[key])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def test_values_and_formulas_are_libreoffices(self):
        for key, dump in self.dumps.items():
            self.assertEqual(dump["result"], 1, key)
            for sheet, (name, cells) in zip(dump["sheets"], self.office[key]):
                self.assertEqual(sheet["name"], name)
                formulas = {(r, c): text for r, c, text in sheet["formulas"]}
                for row, col, kind, value, *_ in sheet["cells"]:
                    if not kind or kind == "e":
                        continue
                    with self.subTest(file=key, sheet=name, cell=(row, col)):
                        shown, number, formula = cells[(row, col)]
                        if kind == "s":
                            self.assertEqual(value, shown)
                        else:
                            self.assertAlmostEqual(float(value), number, places=6)
                        # LibreOffice spells a Boolean value as a formula.
                        if formula.startswith("=") and kind != "b":
                            self.assertEqual(formulas.get((row, col)), office_text(formula))

    def test_saved_again_gives_the_same_values(self):
        for key, path in self.files.items():
            with self.subTest(file=key):
                self.assertEqual(self.saves[key], 1)
                if key != "gnumeric5":  # xlrd fails on Gnumeric's BIFF5 names
                    self.assertEqual(xlrd_values(self.saved[key]), xlrd_values(path))
                self.assertEqual(self.office[key + ".saved"], self.office[key])


def office_cells(office, path):
    """Each sheet's name and, for every non-empty cell LibreOffice reads,
    (text shown, value, formula)."""
    document = office.load(path)
    sheets = []
    for index in range(document.Sheets.getCount()):
        sheet = document.Sheets.getByIndex(index)
        cursor = sheet.createCursor()
        cursor.gotoEndOfUsedArea(False)
        end = cursor.getRangeAddress()
        used = sheet.getCellRangeByPosition(0, 0, end.EndColumn, end.EndRow)
        formulas = used.getFormulaArray()
        data = used.getDataArray()
        cells = {}
        for r, row in enumerate(formulas):
            for c, formula in enumerate(row):
                if formula != "":
                    value = data[r][c]
                    cell = sheet.getCellByPosition(c, r)
                    cells[(r, c)] = (cell.getString(),
                                     value if isinstance(value, float) else cell.getValue(),
                                     formula)
        sheets.append((sheet.getName(), cells))
    document.close(True)
    office._documents.remove(document)
    return sheets


POI_JARS = ["poi", "commons-collections4", "commons-math3", "commons-codec", "commons-compress"]


class ReaderDecryptsPoiWorkbook(unittest.TestCase):
    """Apache POI encrypts with RC4 CryptoAPI (LibreOffice with standard
    RC4): a workbook of 300 rows spans many 1024-byte key blocks."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vandrilo-reader-poi-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_cryptoapi_workbook(self):
        jars = [f"/usr/share/java/{name}.jar" for name in POI_JARS]
        if not shutil.which("javac") or not all(os.path.exists(j) for j in jars):
            self.skipTest("Apache POI (libapache-poi-java) or javac not installed")
        classpath = ":".join(jars)
        subprocess.run(["javac", "-d", self.dir, "-cp", classpath,
                        os.path.join(HERE, "poi", "MakeEncrypted.java")], check=True)
        path = os.path.join(self.dir, "poi.xls")
        subprocess.run(["java", "-cp", f"{classpath}:{self.dir}", "MakeEncrypted", path, "secret", "300"],
                       check=True)
        dump = open_dump(path, "secret")
        self.assertEqual(dump["result"], 1)
        self.assertEqual(dump["valueOnly"], 0)
        sheet = dump["sheets"][0]
        cells = {(r, c): value for r, c, _kind, value, *_ in sheet["cells"]}
        formulas = {(r, c): text for r, c, text in sheet["formulas"]}
        for r in range(300):
            self.assertEqual(cells[(r, 0)], r + 1)
            self.assertEqual(cells[(r, 1)], f"text {r}")
            self.assertEqual(cells[(r, 2)], 2 * (r + 1))
            self.assertEqual(formulas[(r, 2)], f"=A{r + 1}*2")
        self.assertEqual(open_dump(path)["result"], -7)
        self.assertEqual(open_dump(path, "secreT")["result"], -8)
        # Encrypted with the default password (write protection only), the
        # workbook opens without one.
        protected = os.path.join(self.dir, "protected.xls")
        subprocess.run(["java", "-cp", f"{classpath}:{self.dir}", "MakeEncrypted", protected,
                        "VelvetSweatshop", "3"], check=True)
        dump = open_dump(protected)
        self.assertEqual(dump["result"], 1)
        self.assertEqual(dump["sheets"][0]["formulas"], [[0, 2, "=A1*2"], [1, 2, "=A2*2"], [2, 2, "=A3*2"]])


if __name__ == "__main__":
    unittest.main()
