// Autofilters through Apache POI HSSF.
//   AutoFilterTool FILE: for each defined name a line "name", its name,
//     sheet index and formula; for each sheet a line "sheet", its index,
//     the AUTOFILTERINFO arrow count (-1 without one), the number of
//     AUTOFILTER records, whether FILTERMODE is present, and the 0-based
//     rows POI reads as hidden (comma-separated); tab-separated.
import java.io.FileInputStream;
import java.io.PrintStream;
import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.List;
import org.apache.poi.hssf.model.InternalSheet;
import org.apache.poi.hssf.record.AutoFilterInfoRecord;
import org.apache.poi.hssf.record.Record;
import org.apache.poi.hssf.record.RecordBase;
import org.apache.poi.hssf.usermodel.HSSFName;
import org.apache.poi.hssf.usermodel.HSSFRow;
import org.apache.poi.hssf.usermodel.HSSFSheet;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;

public class AutoFilterTool {
    public static void main(String[] args) throws Exception
    {
        PrintStream out = new PrintStream(System.out, true, "UTF-8");
        try (HSSFWorkbook book = new HSSFWorkbook(new FileInputStream(args[0]))) {
            for (int n = 0; n < book.getNumberOfNames(); ++n) {
                HSSFName name = book.getNameAt(n);
                out.println("name\t" + name.getNameName() + "\t" + name.getSheetIndex() + "\t" +
                            name.getRefersToFormula());
            }
            for (int s = 0; s < book.getNumberOfSheets(); ++s) {
                HSSFSheet sheet = book.getSheetAt(s);
                // The sheet's records as POI keeps them (not public in HSSFSheet).
                Method records = HSSFSheet.class.getDeclaredMethod("getSheet");
                records.setAccessible(true);
                InternalSheet internal = (InternalSheet) records.invoke(sheet);
                Record info = internal.findFirstRecordBySid(AutoFilterInfoRecord.sid);
                int arrows = info == null ? -1 : ((AutoFilterInfoRecord) info).getNumEntries();
                int filters = 0;
                boolean filterMode = false;
                for (RecordBase r : internal.getRecords()) {
                    if (!(r instanceof Record)) continue;
                    short sid = ((Record) r).getSid();
                    if (sid == 0x9E) ++filters;
                    if (sid == 0x9B) filterMode = true;
                }
                List<String> hidden = new ArrayList<>();
                for (int row = sheet.getFirstRowNum(); row <= sheet.getLastRowNum(); ++row) {
                    HSSFRow r = sheet.getRow(row);
                    if (r != null && r.getZeroHeight()) hidden.add(Integer.toString(row));
                }
                out.println("sheet\t" + s + "\t" + arrows + "\t" + filters + "\t" + filterMode +
                            "\t" + String.join(",", hidden));
            }
        }
    }
}
