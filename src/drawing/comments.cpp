#include <vandrilo/comments.h>

#include "base/wide_string.h"
#include "drawing/comment_shape.h"
#include "drawing/sheet_drawing.h"

#include <vector>

namespace vandrilo {

namespace {

constexpr int32_t kLastRow = 65535;
constexpr int32_t kLastCol = 255;

// The sheet's comment boxes in the order they were made.
std::vector<TMSOShapeComment*> CommentsOf(const TMsoDrawing& drawing)
{
    std::vector<TMSOShapeComment*> comments;
    const TMsoShapeList& shapes = drawing.Shapes();
    for (int32_t i = 0; i < shapes.Count(); ++i)
        if (auto* comment = dynamic_cast<TMSOShapeComment*>(shapes.Items(i)))
            comments.push_back(comment);
    return comments;
}

} // namespace

// ---- TXLSComment ----

std::shared_ptr<TMSOShapeComment> TXLSComment::Comment() const
{
    return std::static_pointer_cast<TMSOShapeComment>(FShape.Get());
}

std::u16string TXLSComment::Text() const
{
    return Comment()->Text();
}
std::string TXLSComment::TextUtf8() const
{
    return WideToUtf8(Comment()->Text());
}
void TXLSComment::SetText(std::u16string_view value)
{
    Comment()->SetText(value);
}
void TXLSComment::SetText(std::string_view utf8Value)
{
    Comment()->SetText(Utf8ToWide(utf8Value));
}
std::u16string TXLSComment::Author() const
{
    return Comment()->Author();
}
std::string TXLSComment::AuthorUtf8() const
{
    return WideToUtf8(Comment()->Author());
}
void TXLSComment::SetAuthor(std::u16string_view value)
{
    Comment()->SetAuthor(value);
}
void TXLSComment::SetAuthor(std::string_view utf8Value)
{
    Comment()->SetAuthor(Utf8ToWide(utf8Value));
}
bool TXLSComment::Visible() const
{
    return Comment()->Visible();
}
void TXLSComment::SetVisible(bool value)
{
    Comment()->SetVisible(value);
}
int32_t TXLSComment::Row() const
{
    return Comment()->Row() + 1;
}
int32_t TXLSComment::Column() const
{
    return Comment()->Col() + 1;
}
double TXLSComment::Width() const
{
    return Comment()->Width();
}
void TXLSComment::SetWidth(double value)
{
    Comment()->SetWidth(value);
}
double TXLSComment::Height() const
{
    return Comment()->Height();
}
void TXLSComment::SetHeight(double value)
{
    Comment()->SetHeight(value);
}

void TXLSComment::Delete()
{
    if (const auto shape = FShape.Exists() ? FShape.Get() : nullptr)
        shape->Drawing().DeleteShape(shape.get());
}

// ---- TXLSComments ----

int32_t TXLSComments::Count() const
{
    return static_cast<int32_t>(CommentsOf(FDrawing).size());
}

std::shared_ptr<TXLSComment> TXLSComments::Item(int32_t Index) const
{
    const auto comments = CommentsOf(FDrawing);
    if (Index < 1 || Index > static_cast<int32_t>(comments.size()))
        return nullptr;
    return Wrap(comments[static_cast<size_t>(Index - 1)]);
}

std::shared_ptr<TXLSComment> TXLSComments::At(int32_t Row, int32_t Column) const
{
    if (Row < 1 || Row > kLastRow + 1 || Column < 1 || Column > kLastCol + 1)
        return nullptr;
    return Wrap(
        FDrawing.CommentAt(static_cast<uint16_t>(Row - 1), static_cast<uint16_t>(Column - 1)));
}

std::shared_ptr<TXLSComment> TXLSComments::_Add(int32_t Row, int32_t Col, std::u16string_view Text)
{
    if (Row < 0 || Row > kLastRow || Col < 0 || Col > kLastCol)
        return nullptr;
    TMSOShapeComment* comment =
        FDrawing.AddComment(static_cast<uint16_t>(Row), static_cast<uint16_t>(Col));
    if (comment)
        comment->SetText(Text);
    return Wrap(comment);
}

void TXLSComments::_Clear(int32_t Row1, int32_t Row2, int32_t Col1, int32_t Col2)
{
    for (TMSOShapeComment* comment : CommentsOf(FDrawing))
        if (comment->Row() >= Row1 && comment->Row() <= Row2 && comment->Col() >= Col1 &&
            comment->Col() <= Col2)
            FDrawing.DeleteShape(comment);
}

std::shared_ptr<TXLSComment> TXLSComments::Wrap(const TMSOShapeComment* AComment) const
{
    std::shared_ptr<TMsoShapeContainer> shape = FDrawing.Shapes().Share(AComment);
    return shape ? std::make_shared<TXLSComment>(TXLSShapeLink(shape)) : nullptr;
}

} // namespace vandrilo
