// The application's header before Vandrilo's.
#include "model/workbook.h"

#include <vandrilo/vandrilo.h>

#include <type_traits>

namespace app {

Workbook MakeWorkbook()
{
    // Both workbook types side by side in one translation unit.
    static_assert(!std::is_same_v<Workbook, vandrilo::TXLSWorkbook>);
    return Workbook{"add_subdirectory"};
}

} // namespace app
