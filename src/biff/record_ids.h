#pragma once

// The ids of the records this library writes and reads, by the names the file format
// gives them, in one place: rt::BOF, rt::XF, rt::MsoDrawing.

#include <cstdint>

namespace vandrilo::rt {

inline constexpr uint16_t Array = 0x0221;
inline constexpr uint16_t AutoFilter = 0x009E;
inline constexpr uint16_t AutoFilterInfo = 0x009D;
inline constexpr uint16_t Backup = 0x0040;
inline constexpr uint16_t Blank = 0x0201;
inline constexpr uint16_t BOF = 0x0809;
inline constexpr uint16_t BookBool = 0x00DA;
inline constexpr uint16_t BoolErr = 0x0205;
inline constexpr uint16_t BottomMargin = 0x0029;
inline constexpr uint16_t BoundSheet = 0x0085;
inline constexpr uint16_t CalcCount = 0x000C;
inline constexpr uint16_t CalcMode = 0x000D;
inline constexpr uint16_t CodeName = 0x01BA;
inline constexpr uint16_t CodePage = 0x0042;
inline constexpr uint16_t ColInfo = 0x007D;
inline constexpr uint16_t CF = 0x01B1;
inline constexpr uint16_t CondFmt = 0x01B0;
inline constexpr uint16_t Continue = 0x003C;
inline constexpr uint16_t Country = 0x008C;
inline constexpr uint16_t DateMode = 0x0022;
inline constexpr uint16_t DBCell = 0x00D7;
inline constexpr uint16_t DefaultRowHeight = 0x0225;
inline constexpr uint16_t DefColWidth = 0x0055;
inline constexpr uint16_t Delta = 0x0010;
inline constexpr uint16_t Dimensions = 0x0200;
inline constexpr uint16_t DSF = 0x0161;
inline constexpr uint16_t Dv = 0x01BE;
inline constexpr uint16_t DVal = 0x01B2;
inline constexpr uint16_t Eof = 0x000A;
inline constexpr uint16_t ExternCount = 0x0016;
inline constexpr uint16_t ExternName = 0x0023;
inline constexpr uint16_t ExternSheet = 0x0017;
inline constexpr uint16_t ExtSST = 0x00FF;
inline constexpr uint16_t FeatHeadr = 0x0867;
inline constexpr uint16_t FilePass = 0x002F;
inline constexpr uint16_t FnGroupCount = 0x009C;
inline constexpr uint16_t FilterMode = 0x009B;
inline constexpr uint16_t Font = 0x0031;
inline constexpr uint16_t Footer = 0x0015;
inline constexpr uint16_t Format = 0x041E;
inline constexpr uint16_t Formula = 0x0006;
inline constexpr uint16_t GridSet = 0x0082;
inline constexpr uint16_t Guts = 0x0080;
inline constexpr uint16_t HCenter = 0x0083;
inline constexpr uint16_t Header = 0x0014;
inline constexpr uint16_t HLink = 0x01B8;
inline constexpr uint16_t HLinkTooltip = 0x0800;
inline constexpr uint16_t HorizontalPageBreaks = 0x001B;
inline constexpr uint16_t Index = 0x020B;
inline constexpr uint16_t Iteration = 0x0011;
inline constexpr uint16_t Label = 0x0204;
inline constexpr uint16_t LabelSST = 0x00FD;
inline constexpr uint16_t LeftMargin = 0x0026;
inline constexpr uint16_t MergedCells = 0x00E5;
inline constexpr uint16_t MsoDrawing = 0x00EC;
inline constexpr uint16_t MsoDrawingGroup = 0x00EB;
inline constexpr uint16_t MulBlank = 0x00BE;
inline constexpr uint16_t MulRK = 0x00BD;
inline constexpr uint16_t Name = 0x0018;
inline constexpr uint16_t Note = 0x001C;
inline constexpr uint16_t Number = 0x0203;
inline constexpr uint16_t Obj = 0x005D;
inline constexpr uint16_t ObjProtect = 0x0063;
inline constexpr uint16_t ObProj = 0x00D3;
inline constexpr uint16_t Palette = 0x0092;
inline constexpr uint16_t Pane = 0x0041;
inline constexpr uint16_t Password = 0x0013;
inline constexpr uint16_t Precision = 0x000E;
inline constexpr uint16_t PrintGridlines = 0x002B;
inline constexpr uint16_t PrintHeaders = 0x002A;
inline constexpr uint16_t Protect = 0x0012;
inline constexpr uint16_t RecalcId = 0x01C1;
inline constexpr uint16_t RefMode = 0x000F;
inline constexpr uint16_t RightMargin = 0x0027;
inline constexpr uint16_t RK = 0x027E;
inline constexpr uint16_t Row = 0x0208;
inline constexpr uint16_t RString = 0x00D6;
inline constexpr uint16_t SaveRecalc = 0x005F;
inline constexpr uint16_t ScenProtect = 0x00DD;
inline constexpr uint16_t Scl = 0x00A0;
inline constexpr uint16_t Selection = 0x001D;
inline constexpr uint16_t Setup = 0x00A1;
inline constexpr uint16_t ShrFmla = 0x04BC;
inline constexpr uint16_t SST = 0x00FC;
inline constexpr uint16_t StandardWidth = 0x0099;
inline constexpr uint16_t String = 0x0207;
inline constexpr uint16_t Style = 0x0293;
inline constexpr uint16_t SupBook = 0x01AE;
inline constexpr uint16_t Table = 0x0236;
inline constexpr uint16_t TopMargin = 0x0028;
inline constexpr uint16_t Txo = 0x01B6;
inline constexpr uint16_t VCenter = 0x0084;
inline constexpr uint16_t VerticalPageBreaks = 0x001A;
inline constexpr uint16_t Window1 = 0x003D;
inline constexpr uint16_t Window2 = 0x023E;
inline constexpr uint16_t WindowProtect = 0x0019;
inline constexpr uint16_t WsBool = 0x0081;
inline constexpr uint16_t XF = 0x00E0;

// The substream types a BOF record opens.
inline constexpr uint16_t BofGlobals = 0x0005;
inline constexpr uint16_t BofWorksheet = 0x0010;
inline constexpr uint16_t BofChart = 0x0020;

// Records of a chart substream, which follows the OBJ record of a chart
// object in the sheet that holds it.
namespace chart {
inline constexpr uint16_t Units = 0x1001;
inline constexpr uint16_t Chart = 0x1002;
inline constexpr uint16_t Series = 0x1003;
inline constexpr uint16_t DataFormat = 0x1006;
inline constexpr uint16_t LineFormat = 0x1007;
inline constexpr uint16_t MarkerFormat = 0x1009;
inline constexpr uint16_t AreaFormat = 0x100A;
inline constexpr uint16_t PieFormat = 0x100B;
inline constexpr uint16_t AttachedLabel = 0x100C;
inline constexpr uint16_t SeriesText = 0x100D;
inline constexpr uint16_t ChartFormat = 0x1014;
inline constexpr uint16_t Legend = 0x1015;
inline constexpr uint16_t Bar = 0x1017;
inline constexpr uint16_t Line = 0x1018;
inline constexpr uint16_t Pie = 0x1019;
inline constexpr uint16_t Area = 0x101A;
inline constexpr uint16_t Scatter = 0x101B;
inline constexpr uint16_t Axis = 0x101D;
inline constexpr uint16_t Tick = 0x101E;
inline constexpr uint16_t ValueRange = 0x101F;
inline constexpr uint16_t CatSerRange = 0x1020;
inline constexpr uint16_t AxisLine = 0x1021;
inline constexpr uint16_t CrtLink = 0x1022;
inline constexpr uint16_t DefaultText = 0x1024;
inline constexpr uint16_t Text = 0x1025;
inline constexpr uint16_t FontX = 0x1026;
inline constexpr uint16_t ObjectLink = 0x1027;
inline constexpr uint16_t Frame = 0x1032;
inline constexpr uint16_t Begin = 0x1033;
inline constexpr uint16_t End = 0x1034;
inline constexpr uint16_t PlotArea = 0x1035;
inline constexpr uint16_t AxisParent = 0x1041;
inline constexpr uint16_t ShtProps = 0x1044;
inline constexpr uint16_t SerToCrt = 0x1045;
inline constexpr uint16_t AxesUsed = 0x1046;
inline constexpr uint16_t Pos = 0x104F;
inline constexpr uint16_t BRAI = 0x1051;
inline constexpr uint16_t SerFmt = 0x105D;
inline constexpr uint16_t AxcExt = 0x1062;
inline constexpr uint16_t PlotGrowth = 0x1064;
inline constexpr uint16_t SIIndex = 0x1065;
inline constexpr uint16_t PrintSize = 0x0033;
} // namespace chart

} // namespace vandrilo::rt
