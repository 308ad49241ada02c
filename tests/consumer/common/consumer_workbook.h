#pragma once

#include <string>

// Writes the workbook every consumer project writes: sheet "Consumer" with
// "Hello" in A1, 3.5 in B1, the given label in A2, the library's version in
// A3 and a small drawn picture at C2. Returns 0 on success, else prints why
// and returns 1.
int WriteConsumerWorkbook(const std::string& path, const std::string& label);
