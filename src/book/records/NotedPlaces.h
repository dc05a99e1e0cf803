#pragma once

#include "book/file/BookNotes.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <memory>

namespace orisande {

class BookDatabase;
class RecordIds;

// A row of a record set that has a note: its position in the set and its note
// as committed (UTF-8, as SQLite hands it to LIKE).
struct NotedPlace
{
    int position = 0;
    QByteArray note;
};

// The noted rows of a record set by position, made again only when the
// book's noted rows have changed since.
class NotedPlaces final
{
public:
    // Null when the book's notes cannot be read (error says why).
    const QVector<NotedPlace>* of(BookDatabase& database, const RecordIds& rows, QString& error);
    void clear();

private:
    std::shared_ptr<const NotedRowList> m_from; // what m_places were made from
    QVector<NotedPlace> m_places;
};

} // namespace orisande
