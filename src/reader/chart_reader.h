#pragma once

#include "chart/chart_model.h"
#include "reader/book_context.h"
#include "reader/drawing_reader.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vandrilo {

class IXLSWorksheet;

// Reading an embedded chart's substream into the chart model. The records
// nest by Begin and End; what a record means depends on the record whose
// Begin holds it (a LineFormat in a series' DataFormat is the series line,
// after an AxisLine of the gridlines it is the gridlines' line), so the
// parser keeps the stack of open records. Records the model does not hold
// are passed over; a chart whose first chart group draws a type the model
// does not hold (radar, surface, bubbles), or whose Begin and End do not
// pair, is not understood.
class TChartParser {
public:
    explicit TChartParser(const TBookContext& context);

    // One record of the substream after its BOF, up to its EOF.
    void Record(uint16_t id, std::span<const uint8_t> body);
    // The chart read; nullopt when it was not understood.
    std::optional<TChartModel> Finish();
    // Series parts whose reference could not be read (into other files,
    // tokens a chart does not hold) and were left empty.
    uint32_t LostReferences() const { return FLostReferences; }

private:
    // What the file says of one series beyond the model's fields, resolved
    // once the chart type is known.
    struct TSeriesRead {
        uint16_t Categories = 0, Values = 0; // point counts of the SERIES record
        bool LiteralCategories = false, LiteralValues = false;
        std::optional<uint32_t> LineColor, AreaColor;
        std::optional<TChartLinePattern> Pattern;
        std::optional<TChartLineWeight> Weight;
        bool MarkerSeen = false, Markers = false;
        // Literal numbers up to the last point given (at most the count).
        std::vector<double> CategoryNumbers, ValueNumbers;
    };
    // A Text record while its Begin is open: an attached label.
    struct TLabel {
        size_t Depth = 0;
        uint16_t Flags = 0;
        std::u16string Text;
        uint16_t Link = 0, Series = 0;
    };

    uint16_t Parent(size_t up = 0) const
    {
        return up < FOpen.size() ? FOpen[FOpen.size() - 1 - up] : 0;
    }
    bool InSeriesFormat() const;
    TChartAxisModel* CurrentAxis();

    void Chart(TByteReader reader);
    void Series(TByteReader reader);
    void Brai(TByteReader reader);
    void SeriesText(TByteReader reader);
    void LineFormat(TByteReader reader);
    void AreaFormat(TByteReader reader);
    void MarkerFormat(TByteReader reader);
    void Axis(TByteReader reader);
    void ValueRange(TByteReader reader);
    void ChartType(uint16_t id, TByteReader reader);
    void Legend(TByteReader reader);
    void Text(TByteReader reader);
    void ObjectLink(TByteReader reader);
    void Number(TByteReader reader);
    void End();
    void CloseLabel();
    void Resolve();

    const TBookContext& FContext;
    TChartModel FModel;
    std::vector<TSeriesRead> FRead;
    std::vector<uint16_t> FOpen; // the record that opened each Begin still open
    uint16_t FLast = 0;          // the record before the current one
    bool FBroken = false;
    bool FTypeSeen = false;
    uint32_t FChartGroups = 0, FAxisGroups = 0;
    int32_t FAxis = -1;                 // the axis whose records are read, by its type
    uint16_t FAxisLine = 0;             // the AxisLine record's line, for the LineFormat after it
    uint16_t FFrame = 0;                // what the open Frame belongs to
    bool FSeriesTaken = false;          // the open series is in the model
    bool FSeriesFormat = false;         // the open DataFormat is a whole series'
    uint8_t FLastBrai = 0xFF;           // the series part the last BRAI gave
    std::vector<TLabel> FLabels;        // Text records open
    uint16_t FDataPart = 0;             // SIIndex: the series part of the NUMBER records
    std::vector<uint32_t> FLabelSeries; // series given data labels by a Text record
    uint32_t FLostReferences = 0;
    // NUMBER records of literal parts taken, and the points they hold.
    size_t FNumbersRead = 0, FNumbersHeld = 0;
};

// Reads the chart substream whose BOF was just read, up to and with its
// EOF (substreams nested in it are skipped). False when the stream ends or
// the work budget runs out first; chart is then nullopt as well, and stays
// so for a chart that was not understood.
[[nodiscard]] bool ReadChartSubstream(TRecordReader& records, TBookContext& context,
                                      std::optional<TChartModel>& chart);

// Puts a chart read from the file on the sheet, through the sheet's chart
// objects, with the anchor the file gives its shape.
void PlaceReadChart(IXLSWorksheet& sheet, const TReadShape& shape, TChartModel model);

} // namespace vandrilo
