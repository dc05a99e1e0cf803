#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace orisande {

// The blocks chosen for a Feast, from entry 1; entry 0 is always empty, so
// the number of blocks is the list's size minus one. The main window keeps
// it for the run: it outlives the wizard.
struct FeastSelection
{
    QStringList SelectedWritings{QString()};

    void clear() { SelectedWritings = QStringList{QString()}; }
    int count() const { return int(SelectedWritings.size()) - 1; }
};

// The most lines the selection list shows, and its caption when it is full.
inline constexpr int FeastSelectLimit = 500;
inline const QString FeastSelectFullCaption = QStringLiteral("Only 500 headers can be shown");

// One block of the programme: the community name, "  -  The Feast of " and
// the Feast's list line; an empty line; the trimmed numeral, two blanks and
// the body; an empty line; "Orisande p." and the page. Null fields add nothing.
QString ComposeFeastBlock(const QString& communityName, const QString& feastLine,
                          const QVariant& roman, const QVariant& body, const QVariant& page);

// One line of the selection list: the trimmed numeral padded to 10 places,
// " Page: ", the trimmed page, four blanks, the first 70 characters of the
// trimmed body (a line break in them shown as a blank, so the line stays one
// row of the list) and "...".
QString FeastSelectLine(const QVariant& roman, const QVariant& page, const QVariant& body);

// "Only 3 Writings were found, while you requested  5", an empty line, "Continue on?".
QString OnlyFoundQuestion(int found, int requested);

} // namespace orisande
