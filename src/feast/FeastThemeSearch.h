#pragma once

#include <QString>
#include <QVector>

namespace orisande {

class BookDatabase;

struct ThemeSearchResult
{
    QVector<qint64> ids; // sections whose body holds the theme, in the engine's order
    QString error;       // empty unless the engine failed
};

// The sections whose body contains the theme anywhere, letter case ignored.
// The theme reaches the engine only as a bound value ("*theme*" for LIKE).
ThemeSearchResult FindThemeSections(const BookDatabase& database, const QString& theme);

// A record source over exactly these sections.
QString ThemeRecordSource(const QVector<qint64>& ids);

} // namespace orisande
