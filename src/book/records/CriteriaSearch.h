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
    // meets the criteria; no value when none does or on an engine error
    // (failed(), and error() says which).
    std::optional<int> find(const QString& criteria, int start, int step);
    // The same from the first row on.
    std::optional<int> findFirst(const QString& criteria);
    bool failed() const { return m_failed; }
    const QString& error() const { return m_error; }

private:
    std::optional<int> searchFromNearRows(const QString& criteria, int start, int step);
    std::optional<int> searchInIdOrder(const QString& criteria, int start, int step);
    std::optional<int> searchInBatches(const QString& criteria, int start, int step);
    std::optional<int> failure();
    // The same through the search index's candidates (SearchIndex.h): a
    // position, or NoHit, EngineError or IndexUnusable (CriteriaSearch.cpp).
    int searchCandidates(const QString& match, const QString& criteria, int start, int step);
    int searchCandidatesInIdOrder(const QString& match, const QString& criteria, int start,
                                  int step);
    // The first of these positions (in their order) whose row meets the
    // criteria, or NoHit or EngineError.
    int firstMeeting(const QString& criteria, const QVector<int>& positions);

    BookDatabase& m_database;
    const RecordIds& m_rows;
    QString m_error;
    bool m_failed = false;
};

} // namespace orisande
