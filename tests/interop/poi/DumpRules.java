// Prints the data validations and conditional formats Apache POI HSSF
// reads from the first sheet of a workbook, one tab-separated line each.
import java.io.FileInputStream;

import org.apache.poi.hssf.usermodel.DVConstraint;
import org.apache.poi.hssf.usermodel.HSSFBorderFormatting;
import org.apache.poi.hssf.usermodel.HSSFConditionalFormatting;
import org.apache.poi.hssf.usermodel.HSSFConditionalFormattingRule;
import org.apache.poi.hssf.usermodel.HSSFDataValidation;
import org.apache.poi.hssf.usermodel.HSSFFontFormatting;
import org.apache.poi.hssf.usermodel.HSSFPatternFormatting;
import org.apache.poi.hssf.usermodel.HSSFSheet;
import org.apache.poi.hssf.usermodel.HSSFSheetConditionalFormatting;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.ss.usermodel.DataValidationConstraint;
import org.apache.poi.ss.util.CellRangeAddress;

public class DumpRules {
    static String ranges(CellRangeAddress[] areas) {
        StringBuilder out = new StringBuilder();
        for (CellRangeAddress area : areas) out.append(out.length() > 0 ? "," : "").append(area.formatAsString());
        return out.toString();
    }

    static String text(String s) { return s == null ? "" : s.replace("\t", " "); }

    // A number POI keeps as a value rather than as a formula.
    static String formula(String formula, Double value) {
        return formula != null ? text(formula) : value == null ? "" : String.valueOf(value);
    }

    public static void main(String[] args) throws Exception {
        try (HSSFWorkbook book = new HSSFWorkbook(new FileInputStream(args[0]))) {
            HSSFSheet sheet = book.getSheetAt(0);
            for (HSSFDataValidation v : sheet.getDataValidations()) {
                DataValidationConstraint c = v.getValidationConstraint();
                String[] list = c.getExplicitListValues();
                System.out.println(String.join("\t", "DV", ranges(v.getRegions().getCellRangeAddresses()),
                    "" + c.getValidationType(), "" + c.getOperator(), formula(c.getFormula1(), ((DVConstraint) c).getValue1()),
                    formula(c.getFormula2(), ((DVConstraint) c).getValue2()),
                    list == null ? "" : String.join("|", list), "" + v.getErrorStyle(),
                    "" + v.getEmptyCellAllowed(), "" + v.getSuppressDropDownArrow(),
                    "" + v.getShowPromptBox(), "" + v.getShowErrorBox(),
                    text(v.getPromptBoxTitle()), text(v.getPromptBoxText()),
                    text(v.getErrorBoxTitle()), text(v.getErrorBoxText())));
            }
            HSSFSheetConditionalFormatting cfs = sheet.getSheetConditionalFormatting();
            for (int i = 0; i < cfs.getNumConditionalFormattings(); i++) {
                HSSFConditionalFormatting cf = cfs.getConditionalFormattingAt(i);
                for (int j = 0; j < cf.getNumberOfRules(); j++) {
                    HSSFConditionalFormattingRule rule = cf.getRule(j);
                    HSSFFontFormatting font = rule.getFontFormatting();
                    HSSFPatternFormatting fill = rule.getPatternFormatting();
                    HSSFBorderFormatting border = rule.getBorderFormatting();
                    System.out.println(String.join("\t", "CF", ranges(cf.getFormattingRanges()),
                        "" + rule.getConditionType().id, "" + rule.getComparisonOperation(),
                        text(rule.getFormula1()), text(rule.getFormula2()),
                        font == null ? "" : font.getFontColorIndex() + "/" + font.isBold() + "/" + font.isItalic()
                            + "/" + font.getUnderlineType() + "/" + font.isStruckout(),
                        fill == null ? "" : fill.getFillPattern() + "/" + fill.getFillBackgroundColor(),
                        border == null ? "" : border.getBorderLeft().getCode() + "/" + border.getLeftBorderColor()
                            + "/" + border.getBorderBottom().getCode() + "/" + border.getBottomBorderColor()));
                }
            }
        }
    }
}
