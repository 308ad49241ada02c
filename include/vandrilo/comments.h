#pragma once

/// \file
/// Cell comments (TXLSComment) and a sheet's comment collection
/// (TXLSComments).

#include <vandrilo/shapes.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vandrilo {

class TMsoDrawing;
class TMSOShapeComment;

/// A handle on the comment of one cell: a text box beside the cell, shown
/// at all times or only while the cell is pointed at. Like the picture
/// handles it only watches its comment: once the comment is deleted, or its
/// sheet or workbook goes away, every call raises EXLSError ("The shape no
/// longer exists"), except Exists and Delete.
///
///   auto note = sheet->Range("B2", "B2")->AddComment("Checked by the auditor");
///   if (note) note->SetAuthor("Ana");
class TXLSComment {
public:
    /// Made by ranges and the comment collection; not for direct use.
    explicit TXLSComment(TXLSShapeLink AShape) : FShape(std::move(AShape)) {}

    /// Whether the comment is still on its sheet.
    bool Exists() const { return FShape.Exists(); }
    /// The comment's text, line breaks as line feeds.
    std::u16string Text() const;
    /// The text as UTF-8.
    std::string TextUtf8() const;
    /// Replaces the text; CR LF and CR become line feeds, and a text longer
    /// than 32767 UTF-16 code units is cut there.
    void SetText(std::u16string_view value);
    /// The same with a UTF-8 text (invalid bytes become U+FFFD).
    void SetText(std::string_view utf8Value);
    /// The same with a NUL-terminated UTF-8 text.
    void SetText(const char* utf8Value) { SetText(std::string_view(utf8Value ? utf8Value : "")); }
    /// The author's name (empty unless set).
    std::u16string Author() const;
    /// The author as UTF-8.
    std::string AuthorUtf8() const;
    /// Sets the author's name; names longer than 255 code units are cut.
    void SetAuthor(std::u16string_view value);
    /// The same with a UTF-8 name.
    void SetAuthor(std::string_view utf8Value);
    /// The same with a NUL-terminated UTF-8 name.
    void SetAuthor(const char* utf8Value)
    {
        SetAuthor(std::string_view(utf8Value ? utf8Value : ""));
    }
    /// Whether the comment is shown at all times (false for a new comment).
    bool Visible() const;
    /// Shows the comment at all times, or only while its cell is pointed at.
    void SetVisible(bool value);
    /// The 1-based row of the comment's cell.
    int32_t Row() const;
    /// The 1-based column of the comment's cell.
    int32_t Column() const;
    /// The box's width in points (108 for a new comment); the box is placed
    /// beside its cell when the workbook is saved.
    double Width() const;
    /// Sets the box's width in points.
    void SetWidth(double value);
    /// The box's height in points (59.25 for a new comment).
    double Height() const;
    /// Sets the box's height in points.
    void SetHeight(double value);
    /// The comment's box as a shape (size, visibility, line and fill).
    std::shared_ptr<TXLSShape> Shape() const { return std::make_shared<TXLSShape>(FShape); }
    /// Removes the comment from its cell; nothing happens when it is gone.
    void Delete();

private:
    std::shared_ptr<TMSOShapeComment> Comment() const;

    TXLSShapeLink FShape;
};

/// The comments of one sheet, in the order they were made. Every call
/// reads the sheet's drawing as it is now; the collection holds nothing
/// else. It must not outlive its sheet.
class TXLSComments {
public:
    /// Made by the sheet; not for direct use.
    explicit TXLSComments(TMsoDrawing& ADrawing) : FDrawing(ADrawing) {}

    /// The number of comments on the sheet.
    int32_t Count() const;
    /// A handle on the comment at a 1-based position; nullptr outside
    /// 1..Count.
    std::shared_ptr<TXLSComment> Item(int32_t Index) const;
    /// A handle on the comment of a cell (1-based row and column); nullptr
    /// when the cell has none.
    std::shared_ptr<TXLSComment> At(int32_t Row, int32_t Column) const;
    /// A new comment with the given text on a cell (0-based row and column);
    /// nullptr when the cell already has one or lies outside the sheet.
    std::shared_ptr<TXLSComment> _Add(int32_t Row, int32_t Col, std::u16string_view Text);
    /// Deletes every comment whose cell lies in the 0-based bounds.
    void _Clear(int32_t Row1, int32_t Row2, int32_t Col1, int32_t Col2);

private:
    std::shared_ptr<TXLSComment> Wrap(const TMSOShapeComment* AComment) const;

    TMsoDrawing& FDrawing;
};

} // namespace vandrilo
