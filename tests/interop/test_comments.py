"""Cell comments. The library's comments (beside pictures, on two sheets,
shown and hidden, with line breaks, non-ASCII and long texts) must be read
by Apache POI HSSF and xlrd with their text, author, cell and visibility,
and by LibreOffice (through UNO) with their text, cell and visibility
(LibreOffice does not take an author from .xls files); olefile still opens
the file. Comments made by LibreOffice and POI must be read by the
library's reader with the text and author those programs (and xlrd) find,
and a workbook read and saved again keeps its comments and pictures."""

import os
import shutil
import subprocess
import tempfile
import unittest

import olefile
import xlrd

from readers import Office, make_samples
from test_reader import POI_JARS, open_dump, read_dump

HERE = os.path.dirname(os.path.abspath(__file__))

# The table comment_samples.cpp writes: sheet, row, column, text, author,
# shown.
NOTES = [
    (0, 0, 0, "Plain note", "Ann", False),
    (0, 4, 3, "Line one\nLine two\nGr\u00fc\u00dfe \u65e5\u672c", "J\u00f6rg", True),
    (0, 9, 5, "long text " * 900, "Bo", False),
    (1, 1, 1, "Second sheet", "Cy", True),
    (1, 2, 2, "\u0416" * 5000, "Dee", False),
]


def unescape(text):
    out, k = [], 0
    while k < len(text):
        if text[k] == "\\" and k + 1 < len(text):
            out.append({"n": "\n", "t": "\t", "\\": "\\"}[text[k + 1]])
            k += 2
        else:
            out.append(text[k])
            k += 1
    return "".join(out)


class PoiTool:
    """CommentsTool.java compiled once into a temporary folder."""

    def __init__(self, folder):
        jars = [f"/usr/share/java/{name}.jar" for name in POI_JARS]
        if not shutil.which("javac") or not all(os.path.exists(j) for j in jars):
            raise unittest.SkipTest("Apache POI (libapache-poi-java) or javac not installed")
        self.classpath = ":".join(jars) + ":" + folder
        subprocess.run(["javac", "-encoding", "UTF-8", "-d", folder, "-cp", self.classpath,
                        os.path.join(HERE, "poi", "CommentsTool.java")], check=True)

    def run(self, *args):
        return subprocess.run(["java", "-cp", self.classpath, "CommentsTool", *args],
                              check=True, stdout=subprocess.PIPE).stdout.decode("utf-8")

    def dump(self, path):
        notes = []
        for line in self.run("dump", path).splitlines():
            s, r, c, shown, author, text = line.split("\t")
            notes.append((int(s), int(r), int(c), unescape(text), unescape(author), shown == "true"))
        return sorted(notes)


def uno_notes(document):
    """Every annotation of a Calc document as the NOTES table has them, less
    the author."""
    notes = []
    for s in range(document.Sheets.Count):
        annotations = document.Sheets.getByIndex(s).getAnnotations()
        for k in range(annotations.Count):
            a = annotations.getByIndex(k)
            notes.append((s, a.Position.Row, a.Position.Column, a.String.replace("\r\n", "\n"),
                          bool(a.IsVisible)))
    return sorted(notes)


def without_author(notes):
    return sorted((s, r, c, text, shown) for s, r, c, text, _author, shown in notes)


def xlrd_notes(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    return sorted((s, r, c, note.text, note.author, bool(note.show))
                  for s in range(book.nsheets)
                  for (r, c), note in book.sheet_by_index(s).cell_note_map.items())


def dump_notes(dump):
    return sorted((s, r, c, text, author, shown)
                  for s, sheet in enumerate(dump["sheets"])
                  for r, c, text, author, shown in sheet["comments"])


class LibraryComments(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = make_samples("comments")
        cls.path = os.path.join(cls.dir, "comments.xls")
        cls.tools = tempfile.mkdtemp(prefix="vandrilo-comments-poi-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)
        shutil.rmtree(cls.tools, ignore_errors=True)

    def test_poi_reads_every_comment(self):
        self.assertEqual(PoiTool(self.tools).dump(self.path), sorted(NOTES))

    def test_libreoffice_reads_every_comment_and_keeps_the_pictures(self):
        with Office() as office:
            document = office.load(self.path)
            self.assertEqual(uno_notes(document), without_author(NOTES))
            pictures = [document.Sheets.getByIndex(s).DrawPage for s in range(2)]
            graphics = [sum(1 for k in range(page.Count)
                            if page.getByIndex(k).ShapeType == "com.sun.star.drawing.GraphicObjectShape")
                        for page in pictures]
            self.assertEqual(graphics, [1, 1])

    def test_xlrd_and_olefile_read_the_file(self):
        self.assertEqual(xlrd_notes(self.path), sorted(NOTES))
        with olefile.OleFileIO(self.path) as ole:
            self.assertTrue(ole.exists("Workbook"))

    def test_read_and_saved_again_keeps_comments_and_pictures(self):
        first = read_dump(self.path)
        self.assertEqual(dump_notes(first), sorted(NOTES))
        self.assertEqual([len(sheet["pictures"]) for sheet in first["sheets"]], [1, 1])
        again = os.path.join(self.dir, "again.xls")
        saved = open_dump(self.path, save=again)
        self.assertEqual(saved["saved"], 1)
        second = read_dump(again)
        self.assertEqual(dump_notes(second), sorted(NOTES))
        self.assertEqual([s["pictures"] for s in second["sheets"]],
                         [s["pictures"] for s in first["sheets"]])
        self.assertEqual(PoiTool(self.tools).dump(again), sorted(NOTES))


class OtherProgramsComments(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vandrilo-comments-other-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_poi_comments_are_read(self):
        poi = PoiTool(self.dir)
        path = os.path.join(self.dir, "poi.xls")
        poi.run("make", path)
        expected = poi.dump(path)
        self.assertEqual(len(expected), 3)
        self.assertEqual(dump_notes(read_dump(path)), expected)

    def test_libreoffice_comments_are_read(self):
        from com.sun.star.beans import PropertyValue
        from com.sun.star.table import CellAddress
        import uno
        path = os.path.join(self.dir, "calc.xls")
        made = [(0, 1, 2, "From Calc"), (0, 6, 0, "Zwei\nZeilen \u00e4\u00df"), (1, 3, 3, "x" * 9000)]
        with Office() as office:
            hidden = PropertyValue(Name="Hidden", Value=True)
            document = office.desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (hidden,))
            office._documents.append(document)
            document.Sheets.insertNewByName("Second", 1)
            for s, r, c, text in made:
                sheet = document.Sheets.getByIndex(s)
                sheet.getAnnotations().insertNew(CellAddress(Sheet=s, Column=c, Row=r), text)
                sheet.getCellByPosition(c, r).Annotation.IsVisible = r == 6
            document.storeToURL(uno.systemPathToFileUrl(path),
                                (PropertyValue(Name="FilterName", Value="MS Excel 97"),))
            calc = uno_notes(office.load(path))
        self.assertEqual([(s, r, c, text) for s, r, c, text, _shown in calc], sorted(made))
        ours = dump_notes(read_dump(path))
        self.assertEqual(without_author(ours), calc)
        self.assertEqual(ours, xlrd_notes(path))


if __name__ == "__main__":
    unittest.main()
