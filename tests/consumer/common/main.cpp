// A program outside the Vandrilo tree: writes the consumer workbook to
// OUTPUT with LABEL in A2.
#include "consumer_workbook.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT LABEL\n", argv[0]);
        return 2;
    }
    return WriteConsumerWorkbook(argv[1], argv[2]);
}
