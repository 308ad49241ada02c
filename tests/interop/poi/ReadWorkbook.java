// Reads an HSSF workbook, with a password when one is given, and prints
// what Apache POI finds, one fact a line, tab-separated:
//   cell SHEET ROW COL VALUE   every numeric or text cell (0-based)
//   protect 0|1, windowprotect 0|1, password HEX   the workbook's protection
// ReadWorkbook FILE [PASSWORD]
import java.io.FileInputStream;
import org.apache.poi.hssf.record.PasswordRecord;
import org.apache.poi.hssf.record.ProtectRecord;
import org.apache.poi.hssf.record.Record;
import org.apache.poi.hssf.record.WindowProtectRecord;
import org.apache.poi.hssf.record.crypto.Biff8EncryptionKey;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.ss.usermodel.Cell;
import org.apache.poi.ss.usermodel.CellType;
import org.apache.poi.ss.usermodel.Row;
import org.apache.poi.ss.usermodel.Sheet;

public class ReadWorkbook {
    public static void main(String[] args) throws Exception
    {
        if (args.length > 1)
            Biff8EncryptionKey.setCurrentUserPassword(args[1]);
        try (FileInputStream in = new FileInputStream(args[0]);
             HSSFWorkbook book = new HSSFWorkbook(in)) {
            for (Record record : book.getInternalWorkbook().getRecords()) {
                if (record instanceof ProtectRecord)
                    System.out.println("protect\t" +
                                       (((ProtectRecord)record).getProtect() ? 1 : 0));
                if (record instanceof WindowProtectRecord)
                    System.out.println("windowprotect\t" +
                                       (((WindowProtectRecord)record).getProtect() ? 1 : 0));
                if (record instanceof PasswordRecord)
                    System.out.println(
                        "password\t" +
                        Integer.toHexString(((PasswordRecord)record).getPassword() & 0xFFFF));
            }
            for (Sheet sheet : book) {
                for (Row row : sheet) {
                    for (Cell cell : row) {
                        String value;
                        if (cell.getCellType() == CellType.NUMERIC)
                            value = Double.toString(cell.getNumericCellValue());
                        else if (cell.getCellType() == CellType.STRING)
                            value = cell.getStringCellValue();
                        else
                            continue;
                        System.out.println("cell\t" + sheet.getSheetName() + "\t" +
                                           cell.getRowIndex() + "\t" + cell.getColumnIndex() +
                                           "\t" + value);
                    }
                }
            }
        } finally {
            Biff8EncryptionKey.setCurrentUserPassword(null);
        }
    }
}
