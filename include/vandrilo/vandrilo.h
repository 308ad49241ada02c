#pragma once

// Everything a program needs to build and save workbooks: the workbook, its
// sheets, ranges and cell formats, page setup, pictures and the version.

#include <vandrilo/autofilter.h>
#include <vandrilo/bitmap.h>
#include <vandrilo/comments.h>
#include <vandrilo/charts.h>
#include <vandrilo/format_constants.h>
#include <vandrilo/hyperlinks.h>
#include <vandrilo/names.h>
#include <vandrilo/page_setup.h>
#include <vandrilo/palette.h>
#include <vandrilo/picture_workbook.h>
#include <vandrilo/range.h>
#include <vandrilo/range_format.h>
#include <vandrilo/shapes.h>
#include <vandrilo/sheet_options.h>
#include <vandrilo/validation.h>
#include <vandrilo/variant.h>
#include <vandrilo/version.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include <vandrilo/xls_error.h>
#include <vandrilo/xls_object.h>
