/*
 * Supplies twelve rows in memory, ready for a book writer or a window fixture. IDs run from 1 to
 * 12 in page order, and pages 3 and 12 hold two sections each, so a page number alone does not
 * name a section. Tests count on the exact words, so changing a body or a note changes the counts
 * they expect.
 */
#pragma once

#include "book/file/BookWriter.h"

#include <QString>
#include <QVector>

namespace orisande::test {

// A small book whose rows exist for the search tests: words that occur in
// known sections, capitals and accented letters, quotes, and the characters
// that mean something to Jet patterns or to SQL.
inline QVector<BookRow> SearchFixtureRows()
{
    // A note left out is an invalid QVariant, while QString() makes one that holds an empty
    // string, so both kinds of missing note occur.
    auto row = [](qint64 id, int page, const char* roman, const QString& body,
                  const QVariant& note = QVariant()) {
        return BookRow{id, page, QString::fromLatin1(roman), body, note};
    };
    // Some texts differ by one character: taken as a LIKE pattern, "the_rest" would also match
    // "the rest" in section 10, and "5%" would match section 5 as well as 9.
    return {
        row(1, 3, "I", QStringLiteral("Grace opens the book. Light and grace."), QString()),
        row(2, 3, "II", QStringLiteral("Mercy is the root of justice.")),
        row(3, 4, "III", QStringLiteral("Justice and grace walk together; God's grace abounds."),
            QStringLiteral("My note on Grace and its meaning")),
        row(4, 5, "IV", QStringLiteral("He said \"yes\" to the call of unity."),
            QStringLiteral("unity matters")),
        row(5, 6, "V",
            QStringLiteral("A [bracket] and 50% of the_rest, a star * and a mark ? and 7 days."),
            QStringLiteral("it's mine")),
        row(6, 7, "VI", QStringLiteral("\u00e1rbol grows; the garden of knowledge."),
            QStringLiteral("garden ")),
        row(7, 8, "VII", QStringLiteral("Knowledge is light; knowledge is power."),
            QStringLiteral("Garden of unity")),
        row(8, 9, "VIII", QStringLiteral("Unity and justice and mercy together."), QString()),
        row(9, 10, "IX", QStringLiteral("The gardener said: it's a 5% chance."),
            QStringLiteral("a GARDEN")),
        row(10, 11, "X", QStringLiteral("Nothing but words here; the rest is silence."),
            QVariant()),
        row(11, 12, "XI", QStringLiteral("Final words on mercy and light."),
            QStringLiteral("last")),
        row(12, 12, "XII", QStringLiteral("Grace at the end."), QVariant()),
    };
}

} // namespace orisande::test
