/*
 * Keeps rows read lately in memory under one book file header and hands them back while the
 * database still reports that header. keep() adopts the header, dropping rows held under a
 * different one, before it stores anything; run() and row() go through areTheFile(), which empties
 * the store once the header no longer fits. storedBodyOf() makes no such check, so areTheFile()
 * has to be called before it. The row table, the queue of IDs and the character count must change
 * together, since eviction relies on all three.
 */
#include "book/records/HeldRows.h"

#include "book/file/BookDatabase.h"
#include "book/records/RecordIds.h"

#include <algorithm>

namespace orisande {
namespace {

// The headers index's 500 lines, a page of the largest books and the rows a
// find reads after it (at 1000 times the sample book's size a section has
// 2,100 characters on average): about 220 KB of text.
constexpr qsizetype MaxHeldRows = 640;
constexpr qsizetype MaxHeldCharacters = 112 * 1024;

// What a held row costs, in UTF-16 units (a stored body's bytes as half a unit each).
qsizetype charactersOf(const RecordRow& row, const QByteArray& storedBody)
{
    // A text body of 300 characters with 300 stored bytes costs 300 + 150 = 450 units; a body of
    // another type counts only by its stored bytes.
    const qsizetype text = row.body.typeId() == QMetaType::QString ? row.body.toString().size() : 0;
    return text + storedBody.size() / 2;
}

} // namespace

bool HeldRows::areTheFile(const BookDatabase& database)
{
    if (m_rows.isEmpty())
        return false;
    if (m_header && database.trustedHeader() == m_header)
        return true;
    clear();
    return false;
}

const HeldRows::Held* HeldRows::held(qint64 id, int bodyStart) const
{
    const auto place = m_rows.constFind(id);
    if (place == m_rows.cend())
        return nullptr;
    // A whole body serves every request. A body held by its first 200 characters serves a request
    // for 150, but neither one for 300 nor one for the whole body (0).
    const bool bodyWillDo =
        place->bodyStart == 0 || (bodyStart > 0 && place->bodyStart >= bodyStart);
    return bodyWillDo ? &*place : nullptr;
}

std::optional<QVector<RecordRow>> HeldRows::run(const BookDatabase& database, const RecordIds& ids,
                                                int first, int last, int bodyStart)
{
    if (first > last || !areTheFile(database))
        return std::nullopt;
    QVector<RecordRow> rows;
    rows.reserve(last - first + 1);
    for (int position = first; position <= last; ++position) {
        const Held* row = held(ids[position], bodyStart);
        // One row that is not held refuses the whole run, so the caller gets either all the rows
        // or no value.
        if (!row)
            return std::nullopt;
        rows.append(row->row);
    }
    const auto byId = [](const RecordRow& a, const RecordRow& b) {
        return a.id.toLongLong() < b.id.toLongLong();
    };
    // A run of the whole table is in ID order already. Other lists need the sort first, because
    // std::unique drops only neighbouring repeats: 7, 3, 7 becomes 3, 7.
    if (!ids.isWholeTableInIdOrder()) {
        std::sort(rows.begin(), rows.end(), byId);
        // A run of a list that names a row twice reads it once.
        rows.erase(std::unique(rows.begin(), rows.end(),
                               [](const RecordRow& a, const RecordRow& b) {
                                   return a.id.toLongLong() == b.id.toLongLong();
                               }),
                   rows.end());
    }
    return rows;
}

std::optional<RecordRow> HeldRows::row(const BookDatabase& database, qint64 id)
{
    if (!areTheFile(database))
        return std::nullopt;
    const Held* row = held(id, 0);
    if (!row)
        return std::nullopt;
    return row->row;
}

HeldRows::StoredBody HeldRows::storedBodyOf(qint64 id) const
{
    const Held* row = held(id, 0);
    if (!row)
        return {};
    if (row->row.body.isNull())
        return {true, true, {}};
    // Answers "not held" rather than NULL, as a NULL body would count as a row that meets no test.
    if (row->storedBody.isNull())
        return {};
    return {true, false, row->storedBody};
}

void HeldRows::adopt(const BookFileHeader& header)
{
    if (m_header != header)
        clear();
    m_header = header;
}

void HeldRows::keep(const QVector<RecordRow>& rows, int bodyStart, const RecordRunFile& file)
{
    // Without a header nothing could tell later whether the rows still match the file, so they are
    // not held.
    if (!file.header)
        return;
    adopt(*file.header);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const RecordRow& row = rows.at(i);
        // A row whose body came whole is held as whole (0) even when only a start was asked for. A
        // row without an entry in storedBodies gets a null array, which storedBodyOf() reports as
        // not held.
        keepOne(row, row.bodyIsStart ? bodyStart : 0,
                i < file.storedBodies.size() ? file.storedBodies.at(i) : QByteArray());
    }
}

void HeldRows::keep(const RecordRow& row, const BookFileHeader& header)
{
    adopt(header);
    keepOne(row, 0, QByteArray());
}

void HeldRows::keepOne(const RecordRow& row, int bodyStart, const QByteArray& storedBody)
{
    const qint64 id = row.id.toLongLong();
    const auto place = m_rows.find(id);
    if (place != m_rows.end()) {
        // A row held whole stays whole, with its stored body.
        if (place->bodyStart == 0 && (bodyStart > 0 || storedBody.isNull()))
            return;
        // Only the difference is counted, and the ID keeps its old place in the queue; a second
        // entry would let dropOldest() remove the row too early.
        m_characters += charactersOf(row, storedBody) - charactersOf(place->row, place->storedBody);
        *place = {row, bodyStart, storedBody};
    } else {
        m_rows.insert(id, {row, bodyStart, storedBody});
        m_order.push_back(id);
        m_characters += charactersOf(row, storedBody);
    }
    // One row stays however large it is, so a body over the character limit by itself can still be
    // held.
    while (m_rows.size() > 1 && (m_rows.size() > MaxHeldRows || m_characters > MaxHeldCharacters))
        dropOldest();
}

void HeldRows::dropOldest()
{
    const qint64 id = m_order.front();
    m_order.pop_front();
    const auto place = m_rows.find(id);
    if (place == m_rows.end())
        return;
    m_characters -= charactersOf(place->row, place->storedBody);
    m_rows.erase(place);
}

void HeldRows::clear()
{
    m_rows.clear();
    m_order.clear();
    m_characters = 0;
    m_header.reset();
}

} // namespace orisande
