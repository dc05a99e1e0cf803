#pragma once

#include <QString>
#include <QVector>

namespace orisande {

class BookDatabase;
class SearchIndex;

struct ThemeSearchResult
{
    QVector<qint64> ids; // sections whose body holds the theme, in the engine's order
    QString error;       // empty unless the engine failed
};

// The sections whose body contains the theme anywhere, letter case ignored.
// The theme reaches the engine only as a bound value ("*theme*" for LIKE).
// When `index` is the search index of this book's file and is ready, only the
// rows it gives for the theme's trigrams are read, each tested as the scan
// tests every row: the sections found, and their order (the table's), are
// the scan's.
ThemeSearchResult FindThemeSections(const BookDatabase& database, const QString& theme,
                                    SearchIndex* index = nullptr);

// A record source over exactly these sections.
QString ThemeRecordSource(const QVector<qint64>& ids);

} // namespace orisande
