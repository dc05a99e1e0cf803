#pragma once

#include <QString>

namespace orisande {

struct ProgramFlags;
class RecordSet;

// What the record-change handling needs of the window that shows the book.
class RecordChangeView
{
public:
    virtual ~RecordChangeView() = default;
    // An OK box with the information icon, titled with the product title.
    virtual void showInformation(const QString& text) = 0;
    virtual void WriteTextToScreen() = 0;
    // Selects entry index of the section go-to list (entry 0 is section I).
    virtual void selectGotoEntry(int index) = 0;
};

inline const QString PageNotFoundMessage = QStringLiteral(
    "Sorry, either that page is a blank page in the book or does not exist. Try again by "
    "pressing (F5).");
inline const QString NoMoreTextMessage = QStringLiteral("No more text found with your attributes.");
inline const QString NoParagraphsMessage = QStringLiteral(
    "There were no paragraphs with the text you chose. Try other text, or less text.");

// Runs after every change of the main record set's current record: reports a
// failed find, returns an empty query result to the whole book, and otherwise
// (unless WritingText) redraws the page and keeps the go-to list in step.
void HandleRecordChange(RecordSet& datMain, RecordChangeView& view, ProgramFlags& flags);

} // namespace orisande
