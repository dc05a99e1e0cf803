#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

namespace orisande {

class BookDatabase;
class SqliteStatement;

// A place of a find text: where it occurs in a section's paragraph as a page
// shows it (the trimmed numeral, ". ", the text, two line breaks), so on the
// page that starts at that section the same offset holds it.
struct FoundPlace
{
    int position = 0; // of the section in the record set
    qint64 id = 0;
    int start = 0; // in the paragraph, counted from 0
    int length = 0;
};

// The rows Find All and the scroll bar's marks look through: the record
// set's, in its order.
struct FindAllRows
{
    QVector<qint64> ids;
    bool wholeTable = true; // the record source is the whole table
};

// Walks the rows of a record set, given by their IDs in the set's order, a
// run of rows at a time, and finds the places of a text in each section, as
// the page search of Find finds them on a page: a literal occurrence of the
// text as typed, letter case ignored. The caller decides how much to scan at
// a time, so a window can fill its list as the places are found and a
// keystroke never waits for the whole book.
//
// When the search index beside the book is ready and the text gives it
// trigrams, the scan first asks it for the rows whose body may hold the
// text, and then searches only those rows' bodies, in the set's order, and
// of the other rows only the numerals; every place is still found by the
// same rule, so what it finds is exactly what searching every row finds.
class PlaceScan final
{
public:
    enum class Extent
    {
        EveryPlace,  // every place of every section
        FirstPlaces, // the first place of each section that has one
    };

    // wholeTable: the IDs are the whole table's (the record source "tblMain")
    // in its order.
    PlaceScan(BookDatabase& database, QVector<qint64> ids, bool wholeTable, QString text,
              Extent extent = Extent::EveryPlace);
    ~PlaceScan();
    PlaceScan(const PlaceScan&) = delete;
    PlaceScan& operator=(const PlaceScan&) = delete;

    const QString& text() const { return m_text; }
    bool atEnd() const;
    // Scans up to `rows` more rows and appends their places to `found` (while
    // the index is asked, a step of that instead). False when the rows cannot
    // be read: error() says why and the scan is at its end.
    bool scan(int rows, QVector<FoundPlace>& found);
    const QString& error() const { return m_error; }
    // What has been found so far.
    int placeCount() const { return m_places; }
    int sectionCount() const { return m_sections; }
    // Whether the index named the rows searched (the others could hold a
    // place only in their numerals).
    bool narrowedByIndex() const { return m_narrowed; }
    // The rows whose whole paragraph was searched so far.
    int rowsSearched() const { return m_rowsSearched; }

private:
    enum class Stage
    {
        AskIndex, // the index has not been asked yet
        ReadRows, // the rows are read and searched
    };
    struct RowText;
    void askIndex();
    bool readRows(int rows, QVector<FoundPlace>& found);
    SqliteStatement* rowsStatement(int first, int last);
    bool fail();
    bool numeralMayHold(const RowText& row);
    void findInRow(const RowText& row, int position, QVector<FoundPlace>& found);
    void addPlaces(const QString& paragraph, int position, qint64 id, QVector<FoundPlace>& found);
    void addPlaceAt(int position, qint64 id, int start, QVector<FoundPlace>& found);

    BookDatabase& m_database;
    QVector<qint64> m_ids; // the set's rows, in its order
    // The whole table's IDs, ascending: the rows come in the set's order.
    bool m_ascending = false;
    QString m_text;
    Extent m_extent;
    Stage m_stage = Stage::AskIndex;
    bool m_narrowed = false;
    QVector<qint64> m_candidates; // ascending: bodies that may hold the text
    // The text in small letters as UTF-8 when it is all ASCII (then a row's
    // UTF-8 is searched first, without decoding it); empty otherwise.
    QByteArray m_asciiText;
    bool m_foldsFromOutsideAscii = false; // the text holds "s" or "k" (U+017F, U+212A fold to them)
    QByteArray m_paragraph; // the row's paragraph as UTF-8 in small letters, reused from row to row
    QVector<qsizetype> m_hits; // its places, reused from row to row
    int m_next = 0;
    int m_rowsSearched = 0;
    int m_places = 0;
    int m_sections = 0;
    QString m_error;
};

// One row of the Find All list: the section's numeral and page, then up to
// `around` characters either side of the place with the place itself, line
// breaks shown as blanks.
struct PlaceLine
{
    QString section; // "IV  p.12"
    QString before;
    QString hit;
    QString after;
    QString text() const { return section + QStringLiteral("  ") + before + hit + after; }
};

inline constexpr int PlaceContext = 40;

PlaceLine MakePlaceLine(const QVariant& roman, const QVariant& page, const QString& paragraph,
                        int start, int length, int around = PlaceContext);

// The summary above the list: "N places in M sections", "1 place in 1
// section", "No places".
QString PlaceSummary(int places, int sections);

} // namespace orisande
