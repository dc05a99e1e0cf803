#pragma once

#include "book/records/RecordIds.h"

#include <QString>
#include <QVector>
#include <optional>

namespace orisande {

class BookDatabase;
class HeldRows;
class KeptHeldRowsFind;

// A find among a record set's rows by a condition over the fields (Jet SQL,
// e.g. "body LIKE '*grace*'"), which SQLite evaluates on the rows in turn;
// a find text's condition is tested on the rows next to the start in memory,
// as the record set holds them (HeldRows), when it is given them.
class CriteriaSearch final
{
public:
    CriteriaSearch(BookDatabase& database, const RecordIds& rows, HeldRows* held = nullptr,
                   KeptHeldRowsFind* keptFind = nullptr);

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
    HeldRows* m_held;
    KeptHeldRowsFind* m_keptFind;
    QString m_error;
    bool m_failed = false;
};

} // namespace orisande
