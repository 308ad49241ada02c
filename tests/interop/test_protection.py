"""Workbooks saved with a password: every reader that decrypts RC4
CryptoAPI (LibreOffice, Apache POI, our own) opens them with the password
and shows the values, and refuses them without it; olefile still reads the
compound document and xlrd says the workbook is encrypted. Workbooks with
their structure and windows protected, and a macro project kept through
open and save."""

import os
import shutil
import subprocess
import tempfile
import unittest

import olefile
import xlrd

from readers import Office, make_samples
from test_reader import POI_JARS, open_dump

HERE = os.path.dirname(os.path.abspath(__file__))
ROWS = 300


def expected_values():
    return {(r - 1, 0): r * 1.5 for r in range(1, ROWS + 1)} | \
        {(r - 1, 1): f"text {r}" for r in range(1, ROWS + 1)}


def poi_read(workdir, path, password=None):
    """The lines ReadWorkbook.java prints for a file, split at tabs; None
    when POI or javac is missing. A failing read raises CalledProcessError."""
    jars = [f"/usr/share/java/{name}.jar" for name in POI_JARS]
    if not shutil.which("javac") or not all(os.path.exists(j) for j in jars):
        return None
    classpath = ":".join(jars)
    if not os.path.exists(os.path.join(workdir, "ReadWorkbook.class")):
        subprocess.run(["javac", "-d", workdir, "-cp", classpath,
                        os.path.join(HERE, "poi", "ReadWorkbook.java")], check=True)
    args = ["java", "-cp", f"{classpath}:{workdir}", "ReadWorkbook", path]
    if password is not None:
        args.append(password)
    out = subprocess.run(args, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         text=True).stdout
    return [line.split("\t") for line in out.splitlines()]


class EncryptedWorkbook(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = make_samples("encrypted_values")
        cls.path = os.path.join(cls.dir, "encrypted_values.xls")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def test_our_reader_needs_the_password(self):
        dump = open_dump(self.path, "secret")
        self.assertEqual(dump["result"], 1)
        cells = {(r, c): value for r, c, _kind, value, *_ in dump["sheets"][0]["cells"]}
        self.assertEqual(cells, expected_values())
        self.assertEqual(open_dump(self.path)["result"], -7)
        self.assertEqual(open_dump(self.path, "Secret")["result"], -8)

    def test_olefile_and_xlrd(self):
        with olefile.OleFileIO(self.path) as ole:
            self.assertEqual(ole.listdir(), [["Workbook"]])
            stream = ole.openstream("Workbook").read()
        # BOF, then FILEPASS (0x002F) with RC4 CryptoAPI 4.2.
        self.assertEqual(stream[:2], b"\x09\x08")
        self.assertEqual(stream[20:22], b"\x2f\x00")
        self.assertEqual(stream[24:30], b"\x01\x00\x04\x00\x02\x00")
        with self.assertRaises(xlrd.XLRDError) as raised:
            xlrd.open_workbook(self.path)
        self.assertIn("encrypted", str(raised.exception))

    def test_apache_poi_reads_it_with_the_password(self):
        lines = poi_read(self.dir, self.path, "secret")
        if lines is None:
            self.skipTest("Apache POI (libapache-poi-java) or javac not installed")
        cells = {}
        for line in lines:
            if line[0] == "cell":
                _, sheet, r, c, value = line
                self.assertEqual(sheet, "Values")
                cells[(int(r), int(c))] = value if int(c) == 1 else float(value)
        self.assertEqual(cells, expected_values())
        with self.assertRaises(subprocess.CalledProcessError):
            poi_read(self.dir, self.path, "wrong")

    def test_libreoffice_opens_it_with_the_password(self):
        import uno
        from com.sun.star.beans import PropertyValue
        url = uno.systemPathToFileUrl(self.path)
        with Office() as office:
            def load(*props):
                try:
                    return office.desktop.loadComponentFromURL(url, "_blank", 0, props)
                except Exception:
                    return None
            refused = load(PropertyValue(Name="Hidden", Value=True))
            if refused is not None:
                office._documents.append(refused)
            self.assertIsNone(refused, "opened without its password")
            doc = load(PropertyValue(Name="Hidden", Value=True),
                       PropertyValue(Name="Password", Value="secret"))
            self.assertIsNotNone(doc)
            office._documents.append(doc)
            sheet = doc.Sheets.getByIndex(0)
            self.assertEqual(sheet.Name, "Values")
            for (r, c), value in expected_values().items():
                cell = sheet.getCellByPosition(c, r)
                self.assertEqual(cell.getString() if c == 1 else cell.getValue(), value)



class MacroProject(unittest.TestCase):
    """Opened and saved again by the library, a workbook keeps its
    "_VBA_PROJECT_CUR" storage stream for stream, and LibreOffice still
    opens it."""

    @classmethod
    def setUpClass(cls):
        cls.dir = make_samples("macro_project")
        cls.path = os.path.join(cls.dir, "macro_project.xls")
        cls.saved = os.path.join(cls.dir, "saved.xls")
        cls.dump = open_dump(cls.path, save=cls.saved)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    @staticmethod
    def project(path):
        with olefile.OleFileIO(path) as ole:
            entries = {}
            for entry in ole.listdir(streams=True, storages=True):
                if entry[0] != "_VBA_PROJECT_CUR":
                    continue
                name = "/".join(entry)
                if ole.get_type(name) == olefile.STGTY_STREAM:
                    entries[name] = ole.openstream(name).read()
                else:
                    entries[name] = ole.getclsid(name)
            return entries

    def test_project_saved_back_unchanged(self):
        self.assertEqual(self.dump["saved"], 1)
        before, after = self.project(self.path), self.project(self.saved)
        self.assertEqual(len(before), 7)
        self.assertEqual(before["_VBA_PROJECT_CUR/VBA/ThisWorkbook"], b"t" * 5000)
        self.assertEqual(after, before)

    def test_libreoffice_opens_it(self):
        with Office() as office:
            for path in (self.path, self.saved):
                sheet = office.load(path).Sheets.getByIndex(0)
                self.assertEqual(sheet.getCellByPosition(1, 299).getString(), "text 300", path)


if __name__ == "__main__":
    unittest.main()


class ProtectedWorkbook(unittest.TestCase):
    """The structure (and windows) protection: LibreOffice reports the
    document protected, POI finds PROTECT, WINDOWPROTECT and the password's
    verifier."""

    @classmethod
    def setUpClass(cls):
        cls.dir = make_samples("protected_structure", "protected_windows")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.dir, name + ".xls")

    def test_apache_poi_reads_the_protection(self):
        for name, windows in (("protected_structure", "0"), ("protected_windows", "1")):
            lines = poi_read(self.dir, self.path(name))
            if lines is None:
                self.skipTest("Apache POI (libapache-poi-java) or javac not installed")
            found = {line[0]: line[1] for line in lines if line[0] != "cell"}
            # 0xCAFF is the verifier of "book".
            self.assertEqual(found, {"protect": "1", "windowprotect": windows, "password": "caff"},
                             name)

    def test_libreoffice_reports_it_protected(self):
        with Office() as office:
            for name in ("protected_structure", "protected_windows"):
                doc = office.load(self.path(name))
                self.assertTrue(doc.isProtected(), name)
                self.assertEqual(doc.Sheets.getByIndex(0).getCellByPosition(1, 2).getString(),
                                 "text 3")
                doc.unprotect("book")
                self.assertFalse(doc.isProtected(), name)
