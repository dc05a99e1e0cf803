#pragma once

#include "common/PageNumberText.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace orisande {

struct ProgramFlags;
class RecordSet;

inline constexpr int PageDisplayLimit = 31500;
inline const QString TruncationWarning = QStringLiteral(
    "WARNING: You requested more than 32,000 characters, which is more than can be displayed. "
    "This output has been truncated to 31500 characters.");

// One section of a composed page: its whole body, and where the page text
// shows it (a page cut at the display limit shows only the start of a body,
// or none of it).
struct PageSection
{
    QString body;
    int bodyStart = 0;   // offset of the body in the page text
    int shownLength = 0; // how much of the body the page text holds from there
    qint64 id = 0;
    QString numeral{}; // trimmed
    QVariant page{};
    int paragraphStart = 0; // offset of its paragraph (the numeral) in the page text
};

struct ComposedPage
{
    QString text;      // what the page box shows (cut at the display limit)
    QVariant fromPage; // page of the first section shown
    QVariant toPage;   // page of the row current after the walk
    bool truncated = false;
    QString error; // not empty when no page could be composed (no current row)
    QList<PageSection> sections;
};

// One section's paragraph: trimmed numeral, ". ", the body, two CR LF.
QString ComposeSection(const QVariant& roman, const QVariant& body);
// The page text as the page box shows it: whole, or cut with the warning.
QString LimitPageText(const QString& text);
// Composes the page that starts at the current record, with the flag
// WritingText set for the walk, and leaves the record set on the first
// section again. paragraphsPerPage is held to 1..10. Without a current
// record it composes nothing and says so in `error`.
ComposedPage ComposePage(RecordSet& records, int paragraphsPerPage, ProgramFlags& flags);
// The window caption for a page: "Orisande - Section IV  pp.12-15" and the like.
QString AssignCaption(const QVariant& roman, const QVariant& fromPage, const QString& toPage,
                      bool queryActive);
// 0-based offset of text in pageText from `from` on, letter case ignored; -1 if absent.
int FindInPage(const QString& pageText, const QString& text, int from = 0);

} // namespace orisande
