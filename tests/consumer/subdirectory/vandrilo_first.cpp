// Vandrilo's headers before the application's.
#include <vandrilo/vandrilo.h>

#include "model/workbook.h"

#include "../common/consumer_workbook.h"

#include <cstdio>

namespace app {

std::string Describe(const Workbook& workbook)
{
    return workbook.title;
}

} // namespace app

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    return WriteConsumerWorkbook(argv[1], app::Describe(app::MakeWorkbook()));
}
