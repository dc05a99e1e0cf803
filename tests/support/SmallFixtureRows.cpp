/*
 * Builds a fixed list of book rows in memory, in rising ID order, for tests that need known text,
 * pages and notes. Three small lambdas turn plain literals into the variants a row holds, so that
 * a missing value, an empty text and a number stay distinct. Tests may count on exact words and
 * pages, so changing a row can change what they find.
 */
#include "support/SmallFixtureRows.h"

namespace orisande::test {

QVector<BookRow> SmallFixtureRows()
{
    // Takes the numeral before the page, while BookRow is filled with the page first; swapping two
    // arguments would still compile, as both are variants.
    const auto row = [](qint64 id, const QVariant& roman, const QVariant& page, const char* body,
                        const QVariant& note = {}) {
        return BookRow{id, page, roman, QString::fromUtf8(body), note};
    };
    // An empty literal gives an empty string that is not null, unlike the QVariant() used for the
    // page of row 7.
    const auto text = [](const char* utf8) { return QVariant(QString::fromUtf8(utf8)); };
    const auto number = [](qint64 page) { return QVariant(page); };
    return {
        row(1, text("I"), number(1),
            "The gardener's first lesson is patience: water the seed, then wait."),
        row(2, text("II"), number(2),
            "The teacher said, \"Light comes before the morning,\" and the pupils wrote it down.",
            text("Read again at dawn.")),
        row(3, text("III"), number(4), "A heliotrope turns all day toward the light of the sun."),
        row(4, text("IV"), number(5), "A short word on the road, sharing its page with the next."),
        row(5, text("V"), number(5), "The road of unity is wide enough for every traveller."),
        row(6, text(""), number(6), "A section without a numeral of its own."),
        row(7, text("VII"), QVariant(), "A section whose page is not known."),
        row(8, text("VIII"), number(8),
            "In Tar\u00e9na the weaver sang \u201ccome home\u201d \u2013 and the children of "
            "S\u00e1loma answered \u2018we are here\u2019."),
        row(9, text("IX"), number(9),
            "The first paragraph speaks of mercy.\r\nThe second follows a line break.\r\nThe third "
            "ends the section.",
            text("Two lines\r\nof my own note.")),
        row(10, text("X"), number(11), "Light and unity: the lamp and the house it fills."),
        row(11, text("XI"), number(12), "Patience is the light that knows how to wait."),
        row(12, text("XII"), number(14), "The last section of the small book ends here."),
    };
}

} // namespace orisande::test
