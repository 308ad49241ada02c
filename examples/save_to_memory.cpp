// Saving to memory: the workbook is written into any std::ostream instead
// of a file, so a program can send the bytes wherever they need to go (an
// HTTP response, a database field, an e-mail attachment, a zip archive).
// This example keeps them in a string and then writes them to a file.
//
//     save_to_memory [OUTPUT]      (default: save_to_memory.xls)

#include <vandrilo/vandrilo.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

using namespace vandrilo;

// Stands for wherever the bytes are sent; here, a file. A web server would
// write them as the body of a response with the content type
// "application/vnd.ms-excel".
bool Deliver(const std::string& bytes, const std::string& path)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

int main(int argc, char* argv[])
{
    const std::string output = argc > 1 ? argv[1] : "save_to_memory.xls";

    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    sheet->SetName("From memory");
    sheet->Range("A1", "A1")->SetValue("Made in memory");
    sheet->Range("A2", "A2")->SetValue(2.5);

    // SaveAs with a stream writes the whole file into it, with the same
    // result codes as saving to a path (1 on success). The stream must be
    // binary-safe: a std::ostringstream is.
    std::ostringstream buffer;
    const int32_t result = book->SaveAs(buffer);
    if (result != 1) {
        std::cerr << "Could not save to memory (result " << result << ")\n";
        return 1;
    }

    // The bytes of a complete .xls file.
    const std::string bytes = buffer.str();
    if (!Deliver(bytes, output)) {
        std::cerr << "Could not write " << output << "\n";
        return 1;
    }
    return 0;
}
