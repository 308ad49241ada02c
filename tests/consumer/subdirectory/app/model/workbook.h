// The application's own workbook, a name Vandrilo's library also uses
// inside its source tree.
#ifndef MODEL_WORKBOOK_H
#define MODEL_WORKBOOK_H

#include <string>

namespace app {

struct Workbook {
    std::string title;
};

Workbook MakeWorkbook();
std::string Describe(const Workbook& workbook);

} // namespace app

#endif
