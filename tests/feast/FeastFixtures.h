/*
 * Builds the rows of small test books in memory, ready for a book writer to store. One function
 * returns fixed sentences whose words occur in known sections; the other makes as many matching
 * sections as a test asks for. Tests count on these exact words, ids and pages, so a changed
 * sentence can change expected results elsewhere.
 */
#pragma once

#include "book/file/BookWriter.h"

#include <QString>
#include <QVector>

namespace orisande::test {

// A small book for the wizard: "unity" is in 3 sections (1, 7, 20), "light"
// in 6 (1, 3, 6, 12, 20, 21), "God's" with its quote in 1 (4).
inline QVector<BookRow> FeastFixtureRows()
{
    // The ids passed in jump from 7 to 12 and from 12 to 20, so a row's position in the list is
    // not its section number.
    const auto row = [](qint64 id, const char* roman, int page, const QString& body) {
        return BookRow{id, QVariant(page), QVariant(QString::fromLatin1(roman)), QVariant(body),
                       QVariant()};
    };
    return {
        row(1, "I", 3, QStringLiteral("Unity is the light of the world.")),
        row(2, "II", 5, QStringLiteral("Mercy and justice walk together.")),
        row(3, "III", 7, QStringLiteral("The light of knowledge shines.")),
        row(4, "IV", 9, QStringLiteral("God's mercy is wide.")),
        row(5, "V", 11, QStringLiteral("Gods of old are forgotten.")),
        row(6, "VI", 13, QStringLiteral("A lamp gives light to all.")),
        row(7, "VII", 15, QStringLiteral("Unity of the peoples.")),
        row(12, "XII", 23, QStringLiteral("Light upon light.")),
        row(20, "XX", 40, QStringLiteral("The UNITY of the world is its light.")),
        row(21, "XXI", 42,
            QStringLiteral("Bah\u00e1'\u00ed gardens of light and a long text that "
                           "goes on well past the seventy characters of a line.")),
    };
}

// matching sections whose body holds "grace", then one that does not.
inline QVector<BookRow> GraceRows(int matching)
{
    // GraceRows(2) gives sections 1 and 2 on pages 3 and 4, labelled R1 and R2, then section 3 on
    // page 5 labelled LAST. With 0 only LAST remains.
    QVector<BookRow> rows;
    for (int i = 1; i <= matching; ++i) {
        rows.append(BookRow{i, QVariant(i + 2), QVariant(QStringLiteral("R%1").arg(i)),
                            QVariant(QStringLiteral("Section %1 speaks of grace.").arg(i)),
                            QVariant()});
    }
    rows.append(BookRow{matching + 1, QVariant(matching + 3), QVariant(QStringLiteral("LAST")),
                        QVariant(QStringLiteral("Nothing of the kind.")), QVariant()});
    return rows;
}

} // namespace orisande::test
