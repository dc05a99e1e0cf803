/*
 * Writes the IDs in their given order, duplicates included; no IDs give "[]", a valid array that
 * matches nothing.
 */
#include "book/sqlite/SqliteIdArray.h"

namespace orisande {

QByteArray SqliteIdArray(const QVector<qint64>& ids)
{
    QByteArray list;
    list.reserve(2 + ids.size() * 8);
    list += '[';
    for (const qint64 id : ids) {
        if (list.size() > 1)
            list += ',';
        list += QByteArray::number(id);
    }
    list += ']';
    return list;
}

} // namespace orisande
