// Cell comments beside pictures, on two sheets: hidden and shown, with line
// breaks and non-ASCII text, and texts longer than one record holds.
// test_comments.py holds the same table.
#include "sample_registry.h"
#include <vandrilo/comments.h>
#include <vandrilo/range.h>
#include <vandrilo/shapes.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>

#include <stdexcept>
#include <string>

namespace {

using namespace vandrilo;

struct Note {
    int sheet;
    const char* cell;
    std::string text;
    const char* author;
    bool visible;
};

void AddNote(IXLSWorksheet& sheet, const Note& note)
{
    auto comment = sheet.Range(note.cell, note.cell)->AddComment(note.text);
    if (!comment)
        throw std::runtime_error("comment refused");
    comment->SetAuthor(note.author);
    comment->SetVisible(note.visible);
}

std::string Repeat(const std::string& unit, int count)
{
    std::string text;
    for (int k = 0; k < count; ++k)
        text += unit;
    return text;
}

} // namespace

VANDRILO_SAMPLE(comments)
{
    const Note notes[] = {
        {0, "A1", "Plain note", "Ann", false},
        {0, "D5",
         "Line one\nLine two\nGr\xc3\xbc\xc3\x9f"
         "e \xe6\x97\xa5\xe6\x9c\xac",
         "J\xc3\xb6rg", true},
        {0, "F10", Repeat("long text ", 900), "Bo", false},
        {1, "B2", "Second sheet", "Cy", true},
        {1, "C3", Repeat("\xd0\x96", 5000), "Dee", false},
    };
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheets[] = {book->WorkSheets().Add(), book->WorkSheets().Add()};
    sheets[0]->Cells()->Item(2, 2)->Select();
    if (!sheets[0]->Shapes().AddPicture(std::filesystem::path(VANDRILO_TEST_DATA) /
                                        "magenta_320x240.jpg"))
        throw std::runtime_error("picture refused");
    sheets[1]->Cells()->Item(6, 4)->Select();
    if (!sheets[1]->Shapes().AddPicture(std::filesystem::path(VANDRILO_TEST_DATA) /
                                        "magenta_320x240.png"))
        throw std::runtime_error("picture refused");
    for (const Note& note : notes)
        AddNote(*sheets[note.sheet], note);
    sheets[0]->Range("A1", "A1")->SetValue(1.0);
    if (book->SaveAs((dir / "comments.xls").string()) != 1)
        throw std::runtime_error("save failed");
}
