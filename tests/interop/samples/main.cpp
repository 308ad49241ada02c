// vandrilo_samples DIR NAME...: writes the named samples into DIR.
// vandrilo_samples --list: names every sample.
#include "sample_registry.h"

#include <exception>
#include <iostream>

namespace vandrilo::samples {

std::map<std::string, SampleWriter>& Registry()
{
    static std::map<std::string, SampleWriter> registry;
    return registry;
}

} // namespace vandrilo::samples

int main(int argc, char** argv)
{
    using vandrilo::samples::Registry;
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const auto& [name, writer] : Registry()) std::cout << name << '\n';
        return 0;
    }
    if (argc < 3) {
        std::cerr << "usage: vandrilo_samples DIR NAME... | --list\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    for (int i = 2; i < argc; ++i) {
        const auto it = Registry().find(argv[i]);
        if (it == Registry().end()) {
            std::cerr << "unknown sample: " << argv[i] << '\n';
            return 2;
        }
        try {
            it->second(dir);
        } catch (const std::exception& e) {
            std::cerr << argv[i] << ": " << e.what() << '\n';
            return 1;
        }
    }
    return 0;
}
