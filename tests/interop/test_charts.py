"""Embedded charts open in every reader; LibreOffice finds each chart with
its type, data ranges, titles, axis scale and formats, and draws it at its
anchor with bars of the right heights. Our reader takes the charts back:
a file read and saved again shows LibreOffice the same charts, and charts
LibreOffice makes are read with their types and data ranges."""

import os
import shutil
import subprocess
import tempfile
import unittest

import olefile
import xlrd

from readers import Office, make_samples, read_png_rgb, render_png
from test_reader import open_dump

SAMPLES = ("chart_column", "chart_types", "chart_mixed", "chart_formats")

# chart_types.xls: the diagram LibreOffice makes of each chart type, with
# the properties that tell the variants apart (Vertical: horizontal bars;
# SymbolType -3: no markers, -2: automatic markers).
TYPES = [
    ("BarDiagram", {"Vertical": False, "Stacked": False, "Percent": False}),  # xlColumnClustered
    ("BarDiagram", {"Vertical": False, "Stacked": True, "Percent": False}),   # xlColumnStacked
    ("BarDiagram", {"Vertical": False, "Percent": True}),                     # xlColumnStacked100
    ("BarDiagram", {"Vertical": True, "Stacked": False, "Percent": False}),   # xlBarClustered
    ("BarDiagram", {"Vertical": True, "Stacked": True, "Percent": False}),    # xlBarStacked
    ("BarDiagram", {"Vertical": True, "Percent": True}),                      # xlBarStacked100
    ("LineDiagram", {"Stacked": False, "SymbolType": -3}),                    # xlLine
    ("LineDiagram", {"Stacked": False, "SymbolType": -2}),                    # xlLineMarkers
    ("PieDiagram", {}),                                                       # xlPie
    ("DonutDiagram", {}),                                                     # xlDoughnut
    ("XYDiagram", {"SymbolType": -2}),                                        # xlXYScatter
    ("AreaDiagram", {"Stacked": False}),                                      # xlArea
    ("AreaDiagram", {"Stacked": True}),                                       # xlAreaStacked
]

POI_JARS = ["poi", "commons-collections4", "commons-math3", "commons-codec"]
HERE = os.path.dirname(os.path.abspath(__file__))


def cell_ranges(chart):
    """The chart's data ranges as (sheet, first col, first row, last col, last row)."""
    return sorted((r.Sheet, r.StartColumn, r.StartRow, r.EndColumn, r.EndRow)
                  for r in chart.getRanges())


def bar_pixel(pixel):
    """A pixel of a bar: clearly coloured, unlike text, lines and paper."""
    return max(pixel) - min(pixel) > 60


class ChartsOpenEverywhere(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = make_samples(*SAMPLES)

    def path(self, name):
        return os.path.join(self.dir, f"{name}.xls")

    def test_xlrd_and_olefile_open_every_file(self):
        sheets = {"chart_column": ["Data"], "chart_types": ["Data", "Charts"],
                  "chart_mixed": ["Report", "Q data"], "chart_formats": ["Data"]}
        for name in SAMPLES:
            with self.subTest(name=name):
                with olefile.OleFileIO(self.path(name)) as ole:
                    self.assertEqual(ole.listdir(), [["Workbook"]])
                book = xlrd.open_workbook(self.path(name))
                self.assertEqual(book.sheet_names(), sheets[name])
                data = book.sheet_by_name(sheets[name][-1] if name == "chart_mixed" else "Data")
                self.assertEqual(data.cell_value(4, 1), 40.0)

    def test_poi_reads_every_record(self):
        jars = [f"/usr/share/java/{name}.jar" for name in POI_JARS]
        if not shutil.which("javac") or not all(os.path.exists(j) for j in jars):
            self.skipTest("Apache POI (libapache-poi-java) or javac not installed")
        classes = tempfile.mkdtemp(prefix="vandrilo-poi-charts-")
        classpath = ":".join(jars)
        subprocess.run(["javac", "-d", classes, "-cp", classpath,
                        os.path.join(HERE, "poi", "ListCharts.java")], check=True)
        series = {"chart_column": ["1"], "chart_types": ["2"] * 13, "chart_mixed": ["1", "1"],
                  "chart_formats": ["2"]}
        for name, counts in series.items():
            with self.subTest(name=name):
                out = subprocess.run(["java", "-cp", f"{classpath}:{classes}", "ListCharts",
                                      self.path(name)], check=True, stdout=subprocess.PIPE,
                                     text=True, timeout=300).stdout.split()
                # One line per chart: its series count; every record parsed.
                self.assertEqual(out, counts)

    def test_libreoffice_finds_each_chart_type(self):
        with Office() as office:
            document = office.load(self.path("chart_types"))
            charts = document.Sheets.getByName("Charts").getCharts()
            self.assertEqual(charts.getCount(), len(TYPES))
            for k, (diagram_type, properties) in enumerate(TYPES):
                with self.subTest(chart=k):
                    chart = charts.getByIndex(k)
                    diagram = chart.getEmbeddedObject().getDiagram()
                    self.assertEqual(diagram.getDiagramType(), "com.sun.star.chart." + diagram_type)
                    for name, value in properties.items():
                        self.assertEqual(diagram.getPropertyValue(name), value, name)
                    # Both series from Data: B and C, categories in A, names in row 1.
                    if diagram_type == "XYDiagram":
                        self.assertEqual(cell_ranges(chart), [(0, 0, 1, 0, 4), (0, 1, 0, 2, 4)])
                    else:
                        self.assertEqual(cell_ranges(chart), [(0, 0, 0, 2, 4)])

    def test_libreoffice_reads_title_scale_and_formats(self):
        with Office() as office:
            column = office.load(self.path("chart_column")).Sheets.getByIndex(0)
            model = column.getCharts().getByIndex(0).getEmbeddedObject()
            self.assertTrue(model.HasMainTitle)
            self.assertEqual(model.getTitle().String, "Sales by quarter")
            self.assertFalse(model.HasLegend)
            axis = model.getDiagram().getYAxis()
            self.assertEqual((axis.AutoMin, axis.AutoMax, axis.AutoStepMain), (False, False, False))
            self.assertEqual((axis.Min, axis.Max, axis.StepMain), (0.0, 50.0, 10.0))

            formats = office.load(self.path("chart_formats")).Sheets.getByIndex(0)
            chart = formats.getCharts().getByIndex(0)
            # The second series' references carry no sheet name: the chart's own.
            self.assertEqual(cell_ranges(chart), [(0, 0, 1, 2, 4), (0, 1, 0, 1, 0)])
            model = chart.getEmbeddedObject()
            diagram = model.getDiagram()
            self.assertEqual(model.getTitle().String, "Formats")
            self.assertEqual(model.getLegend().Alignment.value, "BOTTOM")
            self.assertEqual((diagram.getXAxisTitle().String, diagram.getYAxisTitle().String),
                             ("Quarter", "Sales"))
            self.assertTrue(diagram.getYAxis().Logarithmic)
            self.assertFalse(diagram.HasYAxisGrid)
            first, second = diagram.getDataRowProperties(0), diagram.getDataRowProperties(1)
            self.assertEqual(first.getPropertyValue("LineColor"), 0xFF0000)  # red
            self.assertEqual(first.getPropertyValue("LineStyle").value, "DASH")
            self.assertGreater(first.getPropertyValue("LineWidth"),
                               second.getPropertyValue("LineWidth"))
            self.assertEqual(first.getPropertyValue("DataCaption"), 1)  # values shown
            self.assertEqual(second.getPropertyValue("DataCaption"), 0)
            self.assertEqual(model.getArea().FillColor, 0xFFFFCC)
            self.assertEqual(diagram.getWall().FillColor, 0xCCFFFF)

    def test_charts_share_the_drawing_with_a_picture(self):
        with Office() as office:
            document = office.load(self.path("chart_mixed"))
            report = document.Sheets.getByName("Report")
            shapes = [report.DrawPage.getByIndex(k) for k in range(report.DrawPage.Count)]
            self.assertEqual([s.ShapeType for s in shapes],
                             ["com.sun.star.drawing.GraphicObjectShape",
                              "com.sun.star.drawing.OLE2Shape", "com.sun.star.drawing.OLE2Shape"])
            charts = report.getCharts()
            self.assertEqual(charts.getCount(), 2)
            # Data on the sheet "Q data" (index 1).
            self.assertEqual(cell_ranges(charts.getByIndex(0)), [(1, 0, 0, 1, 4)])
            line = charts.getByIndex(0).getEmbeddedObject().getDiagram()
            self.assertEqual(line.getDiagramType(), "com.sun.star.chart.LineDiagram")
            # The charts' anchors: B21, and 300 x 300 points from the sheet's
            # top-left corner, the second below and right of the first.
            columns, rows = report.getColumns(), report.getRows()
            self.assertAlmostEqual(shapes[1].Position.X, columns.getByIndex(0).Width, delta=20)
            self.assertAlmostEqual(shapes[1].Position.Y,
                                   sum(rows.getByIndex(r).Height for r in range(20)), delta=20)
            self.assertGreater(shapes[2].Position.X, shapes[1].Position.X)
            self.assertGreater(shapes[2].Position.Y, shapes[1].Position.Y)

    def test_libreoffice_draws_the_bars_at_the_anchor(self):
        width, height, rows = read_png_rgb(render_png(self.path("chart_column")))
        bars = {}
        for x in range(width):
            column = [y for y in range(height) if bar_pixel(rows[y][x])]
            if column:
                bars[x] = column
        # Four runs of bar columns, left to right.
        runs, start = [], None
        for x in range(width + 1):
            if x in bars and start is None:
                start = x
            elif x not in bars and start is not None:
                runs.append((start, x - 1))
                start = None
        self.assertEqual(len(runs), 4, runs)
        heights = [len(bars[(a + b) // 2]) for a, b in runs]
        for k, h in enumerate(heights):
            self.assertAlmostEqual(h / heights[0], k + 1, delta=0.1, msg=heights)
        # Bars stand on one base line, inside the chart: right of the data
        # columns A to C and below row 1.
        bottoms = {max(bars[(a + b) // 2]) for a, b in runs}
        self.assertLessEqual(max(bottoms) - min(bottoms), 1)
        # Where LibreOffice anchors the chart (1/100 mm): at D2.
        with Office() as office:
            sheet = office.load(self.path("chart_column")).Sheets.getByIndex(0)
            shape = sheet.DrawPage.getByIndex(0)
            x, y, w = shape.Position.X, shape.Position.Y, shape.Size.Width
            self.assertAlmostEqual(x, sum(sheet.getColumns().getByIndex(c).Width for c in range(3)),
                                   delta=20)
            self.assertAlmostEqual(y, sheet.getRows().getByIndex(0).Height, delta=20)
        # On the page (one pixel a point) the bars lie inside the chart,
        # which the page's margin (at most 60 points) shifts right and down.
        left, top, right = (v / 2540 * 72 for v in (x, y, x + w))
        self.assertGreater(runs[0][0], left)
        self.assertLess(runs[-1][1], right + 60)
        self.assertGreater(min(min(bars[(a + b) // 2]) for a, b in runs), top)


def axis_facts(axis, title):
    """What an axis of LibreOffice's chart model says of its scale, grid and title."""
    if axis is None:
        return None
    facts = {name: axis.getPropertyValue(name)
             for name in ("AutoMin", "AutoMax", "AutoStepMain", "Logarithmic")}
    for name, automatic in (("Min", "AutoMin"), ("Max", "AutoMax"), ("StepMain", "AutoStepMain")):
        if not facts[automatic]:
            facts[name] = round(axis.getPropertyValue(name), 9)
    facts["Title"] = title.String if title is not None else None
    return facts


def chart_facts(chart):
    """Everything the checks compare of one chart: type and variant, data
    ranges, titles, legend, axes, series formats and area fills."""
    model = chart.getEmbeddedObject()
    diagram = model.getDiagram()
    facts = {"type": diagram.getDiagramType(), "ranges": cell_ranges(chart),
             "title": model.getTitle().String if model.HasMainTitle else None,
             "legend": model.getLegend().Alignment.value if model.HasLegend else None,
             "area": model.getArea().FillColor}
    info = diagram.getPropertySetInfo()
    for name in ("Vertical", "Stacked", "Percent", "SymbolType", "Lines"):
        if info.hasPropertyByName(name):
            facts[name] = diagram.getPropertyValue(name)
    if info.hasPropertyByName("HasXAxis"):
        facts["x"] = axis_facts(diagram.getXAxis(),
                                diagram.getXAxisTitle() if diagram.HasXAxisTitle else None)
        facts["y"] = axis_facts(diagram.getYAxis(),
                                diagram.getYAxisTitle() if diagram.HasYAxisTitle else None)
        facts["grid"] = (diagram.HasXAxisGrid, diagram.HasYAxisGrid)
        facts["wall"] = diagram.getWall().FillColor
    count = sum(len(chart_type.getDataSeries())
                for system in model.getFirstDiagram().getCoordinateSystems()
                for chart_type in system.getChartTypes())
    series = []
    for k in range(count):
        row = diagram.getDataRowProperties(k)
        series.append({name: row.getPropertyValue(name)
                       for name in ("LineColor", "LineWidth", "DataCaption")})
        series[-1]["LineStyle"] = row.getPropertyValue("LineStyle").value
    facts["series"] = series
    return facts


def sheet_charts(document):
    """The facts of every chart, by sheet name, in the sheets' order."""
    out = {}
    for k in range(document.Sheets.Count):
        sheet = document.Sheets.getByIndex(k)
        charts = sheet.getCharts()
        out[sheet.Name] = [chart_facts(charts.getByIndex(c)) for c in range(charts.getCount())]
    return out


class ChartsSurviveOpenAndSave(unittest.TestCase):
    """Our chart files read by our reader and saved again show LibreOffice
    the same charts as the files first written."""

    @classmethod
    def setUpClass(cls):
        cls.dir = make_samples(*SAMPLES)

    def test_libreoffice_sees_the_same_charts_after_open_and_save(self):
        with Office() as office:
            for name in SAMPLES:
                with self.subTest(name=name):
                    path = os.path.join(self.dir, f"{name}.xls")
                    again = os.path.join(self.dir, f"{name}-again.xls")
                    dump = open_dump(path, save=again)
                    self.assertEqual((dump["result"], dump["saved"]), (1, 1))
                    original = sheet_charts(office.load(path))
                    self.assertTrue(any(original.values()))
                    self.assertEqual(sheet_charts(office.load(again)), original)

    def test_reader_reports_the_charts_it_took(self):
        dump = open_dump(os.path.join(self.dir, "chart_column.xls"))
        self.assertEqual(dump["sheets"][0]["charts"],
                         [[1, 3, 51, "Sales by quarter",
                           [["=Data!$B$1", "=Data!$B$2:$B$5", "=Data!$A$2:$A$5"]]]])
        types = open_dump(os.path.join(self.dir, "chart_types.xls"))["sheets"][1]["charts"]
        self.assertEqual([c[2] for c in types],
                         [51, 52, 53, 57, 58, 59, 4, 65, 5, -4120, -4169, 1, 76])


# Charts LibreOffice makes: its diagram type, and the chart type constant
# our reader gives the chart in LibreOffice's file (the same kind and
# grouping; LibreOffice's default lines and scatter points carry markers).
CALC_CHARTS = [
    ("com.sun.star.chart.BarDiagram", {}, (51,)),
    ("com.sun.star.chart.BarDiagram", {"Vertical": True, "Stacked": True}, (58,)),
    ("com.sun.star.chart.LineDiagram", {}, (4, 65)),
    ("com.sun.star.chart.AreaDiagram", {"Percent": True}, (77,)),
    ("com.sun.star.chart.PieDiagram", {}, (5,)),
    ("com.sun.star.chart.DonutDiagram", {}, (-4120,)),
    ("com.sun.star.chart.XYDiagram", {}, (-4169, 74, 75)),
]


class ChartsMadeByLibreOffice(unittest.TestCase):
    def test_reader_takes_types_and_ranges_of_libreoffice_charts(self):
        import uno  # makes the com.sun.star modules importable
        from com.sun.star.awt import Rectangle
        from com.sun.star.beans import PropertyValue
        from com.sun.star.table import CellRangeAddress
        work = tempfile.mkdtemp(prefix="vandrilo-calc-charts-")
        path = os.path.join(work, "calc_charts.xls")
        again = os.path.join(work, "calc_charts-again.xls")
        with Office() as office:
            hidden = PropertyValue(Name="Hidden", Value=True)
            document = office.desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0,
                                                           (hidden,))
            office._documents.append(document)
            sheet = document.Sheets.getByIndex(0)
            sheet.Name = "Data"
            rows = [("", "North", "South"), ("Q1", 10, 4), ("Q2", 20, 8), ("Q3", 30, 15),
                    ("Q4", 40, 16)]
            for r, row in enumerate(rows):
                for c, value in enumerate(row):
                    cell = sheet.getCellByPosition(c, r)
                    if isinstance(value, str):
                        cell.String = value
                    else:
                        cell.Value = value
            data = CellRangeAddress(Sheet=0, StartColumn=0, StartRow=0, EndColumn=2, EndRow=4)
            charts = sheet.getCharts()
            for k, (diagram_type, properties, _types) in enumerate(CALC_CHARTS):
                area = Rectangle(X=8000 + 9000 * (k % 2), Y=1000 + 6000 * (k // 2),
                                 Width=8000, Height=5000)
                charts.addNewByName(f"Chart{k}", area, (data,), True, True)
                model = charts.getByName(f"Chart{k}").getEmbeddedObject()
                model.setDiagram(model.createInstance(diagram_type))
                for name, value in properties.items():
                    model.getDiagram().setPropertyValue(name, value)
            document.storeToURL(uno.systemPathToFileUrl(path),
                                (PropertyValue(Name="FilterName", Value="MS Excel 97"),))
            calc = sheet_charts(office.load(path))["Data"]
            dump = open_dump(path, save=again)
            self.assertEqual((dump["result"], dump["saved"]), (1, 1))
            ours = dump["sheets"][0]["charts"]
            self.assertEqual(len(ours), len(CALC_CHARTS))
            for k, (diagram_type, _properties, types) in enumerate(CALC_CHARTS):
                with self.subTest(chart=k):
                    self.assertEqual(calc[k]["type"], diagram_type)
                    self.assertIn(ours[k][2], types)
                    # Every series takes its values from column B or C.
                    values = sorted(series[1] for series in ours[k][4])
                    self.assertIn(values, (["=Data!$B$2:$B$5"],
                                           ["=Data!$B$2:$B$5", "=Data!$C$2:$C$5"]), ours[k])
            # Saved again by us, LibreOffice finds the same types and ranges.
            resaved = sheet_charts(office.load(again))["Data"]
            self.assertEqual([(c["type"], c["ranges"]) for c in resaved],
                             [(c["type"], c["ranges"]) for c in calc])


if __name__ == "__main__":
    unittest.main()
