#pragma once

#include "book/records/RecordIds.h"

#include <QString>
#include <QVector>
#include <optional>

namespace orisande {

class BookDatabase;

// A find among a record set's rows by a condition over the fields (Jet SQL,
// e.g. "body LIKE '*grace*'"), which SQLite evaluates on the rows in turn.
class CriteriaSearch final
{
public:
    CriteriaSearch(BookDatabase& database, const RecordIds& rows);

    // The position of the first row from `start` on, walking by `step`, that
    // meets the criteria; -1 when none does, -2 on an engine error (error()
    // says which).
    int find(const QString& criteria, int start, int step);
    // The same from the first row on.
    int findFirst(const QString& criteria);
    const QString& error() const { return m_error; }

private:
    int searchInIdOrder(const QString& criteria, int start, int step);
    int searchInBatches(const QString& criteria, int start, int step);
    // The same through the search index's candidates (SearchIndex.h); no
    // value when the index cannot be read.
    std::optional<int> searchCandidates(const QString& match, const QString& criteria, int start,
                                        int step);
    std::optional<int> searchCandidatesInIdOrder(const QString& match, const QString& criteria,
                                                 int start, int step);
    // The first of these positions (in their order) whose row meets the
    // criteria: -1 when none does, -2 on an engine error.
    int firstMeeting(const QString& criteria, const QVector<int>& positions);

    BookDatabase& m_database;
    const RecordIds& m_rows;
    QString m_error;
};

} // namespace orisande
