#pragma once

// Books for the Jet import tests: the rows written, the rows an import must
// give back, and two independent ways of reading them (mdb-export for the Jet
// file, SQLite itself for the imported book).

#include "JetWriter.h"

#include <QProcess>
#include <QStandardPaths>
#include <sqlite3.h>

namespace orisande::test {

inline const QString AccentedText = QString::fromUtf8(
    "\xc3\x87"
    "a a \xc3\xa9t\xc3\xa9 \xc2\xab d\xc3\xa9j\xc3\xa0 \xc2\xbb l\xe2\x80\x99\xc3\xa2me "
    "\xe2\x80\x9cpure\xe2\x80\x9d \xe2\x80\x93 na\xc3\xafve \xe2\x80\x94 \xc5\x92uvre\xe2\x80\xa6 "
    "5 \xe2\x82\xac; Zo\xc3\xab, fa\xc3\xa7"
    "ade, se\xc3\xb1or, \xc3\x86r\xc3\xb8.");

// Deterministic prose of the given length, with accented letters and curly
// quotes, so that no two stretches of a long text look alike.
inline QString LongText(int length, int seed)
{
    static const QStringList words = {QStringLiteral("light"),
                                      QStringLiteral("unity"),
                                      QString::fromUtf8("\xc3\xa2me"),
                                      QStringLiteral("justice"),
                                      QString::fromUtf8("\xe2\x80\x9cmercy\xe2\x80\x9d"),
                                      QStringLiteral("knowledge"),
                                      QString::fromUtf8("na\xc3\xafve"),
                                      QString::fromUtf8("soul\xe2\x80\x99s"),
                                      QString::fromUtf8("\xe2\x80\x94")};
    QString text;
    for (int n = seed; text.size() < length; ++n)
        text += words[n % words.size()] + QLatin1Char(n % 17 == 0 ? '\n' : ' ') +
                (n % 50 == 0 ? QString::number(n) + QLatin1Char(' ') : QString());
    return text.left(length);
}

// A few sections with notes; a body of 20000 characters (memo kept on a chain
// of LVAL pages), a note longer than 16 KB, a null page, an empty numeral,
// accented letters and Windows-1252 punctuation, quotes and line breaks, an
// empty note; the IDs not in file order and with a gap.
inline QVector<BookRow> JetFixtureRows()
{
    return {
        {1, 3, QStringLiteral("I"), QStringLiteral("In the beginning was the word."),
         QStringLiteral("My first note.")},
        {10, 15, QStringLiteral("X"), QStringLiteral("Short."), QString()},
        {2, QVariant(), QString(), AccentedText, QVariant()},
        {3, 7, QStringLiteral("III"), LongText(20000, 3), LongText(1500, 4)},
        {4, 9, QStringLiteral("IV"),
         QStringLiteral("It's \"quoted\" and 'single' \r\nacross lines."),
         QString::fromUtf8("Note with \xe2\x80\x99"
                           "curly\xe2\x80\x99 apostrophes\r\nand a line.")},
        {5, 12, QStringLiteral("V"), LongText(3000, 5), LongText(17000, 6)},
    };
}

// What an import gives back: rows in ID order, empty texts as null.
inline QVector<BookRow> ImportedRows(QVector<BookRow> rows)
{
    std::sort(rows.begin(), rows.end(),
              [](const BookRow& a, const BookRow& b) { return a.id < b.id; });
    for (BookRow& row : rows) {
        for (QVariant* text : {&row.roman, &row.body, &row.note}) {
            if (!text->isNull() && text->toString().isEmpty())
                *text = QVariant();
        }
    }
    return rows;
}

inline QString DescribeValue(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("null");
    const QString text = value.toString();
    return QStringLiteral("\"%1\"%2 (%3 characters)")
        .arg(text.left(40), text.size() > 40 ? QStringLiteral("...") : QString())
        .arg(text.size());
}

// Empty when both lists hold the same rows, field by field; else the first
// difference.
inline QString RowDifference(const QVector<BookRow>& expected, const QVector<BookRow>& actual)
{
    if (expected.size() != actual.size())
        return QStringLiteral("%1 rows expected, %2 found").arg(expected.size()).arg(actual.size());
    for (int r = 0; r < expected.size(); ++r) {
        const BookRow& e = expected[r];
        const BookRow& a = actual[r];
        if (e.id != a.id)
            return QStringLiteral("row %1: ID %2 expected, %3 found").arg(r).arg(e.id).arg(a.id);
        const QVariant expectedPage = e.page.isNull() ? QVariant() : QVariant(e.page.toLongLong());
        const QVariant actualPage = a.page.isNull() ? QVariant() : QVariant(a.page.toLongLong());
        const std::pair<QVariant, QVariant> fields[] = {
            {expectedPage, actualPage}, {e.roman, a.roman}, {e.body, a.body}, {e.note, a.note}};
        const char* const names[] = {"page", "roman", "body", "note"};
        for (int f = 0; f < 4; ++f) {
            const auto& [want, got] = fields[f];
            if (want.isNull() != got.isNull() || want.toString() != got.toString())
                return QStringLiteral("ID %1, %2: %3 expected, %4 found")
                    .arg(e.id)
                    .arg(QLatin1String(names[f]), DescribeValue(want), DescribeValue(got));
        }
    }
    return QString();
}

// Every row of tblMain of an SQLite book in ID order, read with SQLite
// itself; pageTypes receives SQLite's type name of each page value.
inline QVector<BookRow> ReadSqliteBook(const QString& path, QString* error,
                                       QStringList* pageTypes = nullptr)
{
    QVector<BookRow> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT ID, page, roman, body, note, typeof(page) FROM tblMain "
                           "ORDER BY ID",
                           -1, &select, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return rows;
    }
    const auto text = [select](int column) {
        if (sqlite3_column_type(select, column) == SQLITE_NULL)
            return QVariant();
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, column)),
                              sqlite3_column_bytes(select, column)));
    };
    while (sqlite3_step(select) == SQLITE_ROW) {
        BookRow row;
        row.id = sqlite3_column_int64(select, 0);
        if (sqlite3_column_type(select, 1) != SQLITE_NULL)
            row.page = qint64(sqlite3_column_int64(select, 1));
        row.roman = text(2);
        row.body = text(3);
        row.note = text(4);
        if (pageTypes)
            pageTypes->append(text(5).toString());
        rows.append(row);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

inline QString MdbExportProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
}

inline const QChar ExportNull(0x1d);

// The rows of a Jet table as mdb-export gives them, every value as text
// (ExportNull for Null and empty values), or an error.
inline QVector<QStringList> ExportJetTable(const QString& path, const QString& table,
                                           QString* error)
{
    QProcess process;
    process.start(MdbExportProgram(),
                  {QStringLiteral("-H"), QStringLiteral("-Q"), QStringLiteral("-d"),
                   QStringLiteral("\x1f"), QStringLiteral("-R"), QStringLiteral("\x1e"),
                   QStringLiteral("-0"), QString(ExportNull), path, table});
    QVector<QStringList> rows;
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        *error = QStringLiteral("mdb-export failed: ") +
                 QString::fromLocal8Bit(process.readAllStandardError());
        return rows;
    }
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    for (const QString& line : output.split(QChar(0x1e), Qt::SkipEmptyParts))
        rows.append(line.split(QChar(0x1f)));
    return rows;
}

// A written row as mdb-export shows it.
inline QStringList ExportedValues(const QVariantList& values)
{
    QStringList texts;
    for (const QVariant& value : values)
        texts.append(value.isNull() || value.toString().isEmpty() ? QString(ExportNull)
                                                                  : value.toString());
    return texts;
}

} // namespace orisande::test
