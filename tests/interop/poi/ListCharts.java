// Opens a workbook with Apache POI HSSF and prints, for every chart of every
// sheet, its number of series: ListCharts FILE. POI parses every record of
// the sheets on the way, so a malformed record fails the run.
import org.apache.poi.hssf.usermodel.HSSFChart;
import org.apache.poi.hssf.usermodel.HSSFSheet;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;

import java.io.FileInputStream;

public class ListCharts {
    public static void main(String[] args) throws Exception {
        try (FileInputStream in = new FileInputStream(args[0]);
             HSSFWorkbook book = new HSSFWorkbook(in)) {
            for (int s = 0; s < book.getNumberOfSheets(); ++s) {
                HSSFSheet sheet = book.getSheetAt(s);
                for (HSSFChart chart : HSSFChart.getSheetCharts(sheet))
                    System.out.println(chart.getSeries().length);
            }
        }
    }
}
