#pragma once

#include "book/jet/JetPattern.h"

#include <QList>
#include <QString>
#include <optional>

namespace orisande {

class BookDatabase;
class HeldRows;
class RecordIds;

// A find by a condition of `body LIKE '...'` tests (the find texts' form)
// over rows held in memory (HeldRows): each stored body goes to the matcher
// as SQLite's LIKE hands it over, so the answer is SQLite's, without a
// statement when the rows are held.
class HeldRowsFind final
{
public:
    // No value for criteria of another form.
    static std::optional<HeldRowsFind> of(const QString& criteria);

    // The ID of the first row from position `from` to `to` of ids (a run of
    // the whole table in ID order), walking by step, that meets the
    // criteria: the rows are taken from the held rows, else read and held.
    // No value inside when none does; no value at all when the rows cannot
    // be tested so (a body that is neither text nor NULL, a read that failed).
    std::optional<std::optional<qint64>> find(BookDatabase& database, HeldRows& held,
                                              const RecordIds& ids, int from, int to,
                                              int step) const;

private:
    explicit HeldRowsFind(QList<QList<JetPattern>> groups) : m_groups(std::move(groups)) {}
    bool meets(QByteArrayView storedBody) const;

    QList<QList<JetPattern>> m_groups; // the OR of the ANDs of each group
    mutable QString m_buffer;          // a stored body decoded for the matcher
};

// The find last made of a criteria text, kept for the next find with the same
// criteria (Find Next), which then neither parses nor compiles them again.
class KeptHeldRowsFind final
{
public:
    // Null for criteria of another form (HeldRowsFind::of).
    const HeldRowsFind* of(const QString& criteria);

private:
    QString m_criteria;
    std::optional<HeldRowsFind> m_find;
    bool m_made = false;
};

} // namespace orisande
