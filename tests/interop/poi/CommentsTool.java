// Cell comments through Apache POI HSSF.
//   CommentsTool dump FILE: one line per comment, tab-separated: sheet index,
//     row, column, visible (true/false), author, text; author and text with
//     backslash, tab and line feed escaped as \\, \t and \n.
//   CommentsTool make FILE: writes a workbook with the comments of MADE
//     below, for the reader to read back.
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.PrintStream;
import java.util.Map;
import java.util.TreeMap;
import org.apache.poi.hssf.usermodel.HSSFClientAnchor;
import org.apache.poi.hssf.usermodel.HSSFComment;
import org.apache.poi.hssf.usermodel.HSSFPatriarch;
import org.apache.poi.hssf.usermodel.HSSFRichTextString;
import org.apache.poi.hssf.usermodel.HSSFSheet;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.ss.usermodel.Comment;
import org.apache.poi.ss.util.CellAddress;

public class CommentsTool {
    // sheet, row, column, visible, author, text
    static final Object[][] MADE = {
        {0, 1, 1, true, "Poi Author", "Made by POI"},
        {0, 4, 2, false, "Zo\u00eb", "Two\nlines \u00e4\u00f6\u00fc \u4e2d\u6587"},
        {1, 0, 0, false, "Third", "On the second sheet"},
    };

    static String escape(String text)
    {
        return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n");
    }

    public static void main(String[] args) throws Exception
    {
        if (args[0].equals("make")) {
            make(args[1]);
            return;
        }
        PrintStream out = new PrintStream(System.out, true, "UTF-8");
        try (HSSFWorkbook book = new HSSFWorkbook(new FileInputStream(args[1]))) {
            for (int s = 0; s < book.getNumberOfSheets(); ++s) {
                Map<CellAddress, ? extends Comment> comments =
                    new TreeMap<>(book.getSheetAt(s).getCellComments());
                for (Comment c : comments.values())
                    out.println(s + "\t" + c.getRow() + "\t" + c.getColumn() + "\t" +
                                c.isVisible() + "\t" + escape(c.getAuthor()) + "\t" +
                                escape(c.getString().getString()));
            }
        }
    }

    static void make(String path) throws Exception
    {
        try (HSSFWorkbook book = new HSSFWorkbook()) {
            HSSFSheet[] sheets = {book.createSheet("One"), book.createSheet("Two")};
            HSSFPatriarch[] drawings = {sheets[0].createDrawingPatriarch(),
                                        sheets[1].createDrawingPatriarch()};
            for (Object[] m : MADE) {
                int s = (Integer)m[0], row = (Integer)m[1], col = (Integer)m[2];
                HSSFComment c = drawings[s].createCellComment(new HSSFClientAnchor(
                    0, 0, 0, 0, (short)(col + 1), row, (short)(col + 3), row + 4));
                c.setRow(row);
                c.setColumn(col);
                c.setVisible((Boolean)m[3]);
                c.setAuthor((String)m[4]);
                c.setString(new HSSFRichTextString((String)m[5]));
            }
            try (FileOutputStream out = new FileOutputStream(path)) {
                book.write(out);
            }
        }
    }
}
