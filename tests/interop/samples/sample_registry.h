#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace vandrilo::samples {

// A sample writer makes one or more files in the given directory.
using SampleWriter = void (*)(const std::filesystem::path& dir);

std::map<std::string, SampleWriter>& Registry();

struct SampleRegistrar {
    SampleRegistrar(const char* name, SampleWriter writer) { Registry()[name] = writer; }
};

} // namespace vandrilo::samples

// Defines a sample writer and registers it under its name.
#define VANDRILO_SAMPLE(name)                                                                  \
    static void name##_write(const std::filesystem::path& dir);                                \
    static const ::vandrilo::samples::SampleRegistrar name##_registrar(#name, name##_write);   \
    static void name##_write([[maybe_unused]] const std::filesystem::path& dir)
