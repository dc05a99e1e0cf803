#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace orisande {

// A place of the book a visit began or ended at: the section (its ID), its
// numeral and the page it begins on, as the record set showed them.
struct VisitPlace
{
    qint64 section = 0;
    QString numeral;
    qint64 page = 0;
    friend bool operator==(const VisitPlace&, const VisitPlace&) = default;
};

// One visit: from a jump (or the first paging after Back, Forward or the
// start) to where the reader paged on to, the first section of the last page
// shown. number orders the visits: a later visit has a greater one.
struct Visit
{
    quint64 number = 0;
    VisitPlace began;
    VisitPlace ended;
    QDateTime when;     // when it began
    bool query = false; // a query was in force
    friend bool operator==(const Visit&, const Visit&) = default;
};

// The reader's trail through the book: every visit, the newest Kept of them,
// and the way Back and Forward walk, as a browser keeps them. Going back and
// then jumping somewhere new keeps every visit in the list; only the way
// Forward walks follows the new path.
//
// Back and Forward and the start leave no current visit: the paging that
// follows begins a new one, so an old visit is never rewritten.
class VisitTrail final
{
public:
    static constexpr int Kept = 500;
    // Whether the reader can be taken to a section now (the query in force
    // may exclude it).
    using Reachable = std::function<bool(qint64 section)>;

    // A trail that goes on from visits (oldest first), as at the start of a
    // run: no current visit, and Back leads to where the newest one ended.
    explicit VisitTrail(QVector<Visit> visits = {});

    // A jump landed at `at`: a visit begins there.
    void jumped(const VisitPlace& at, const QDateTime& when, bool query);
    // Paging went from `from` to `to`: the current visit now ends at `to`;
    // without a current visit, one begins at `from`. True when a visit began.
    bool paged(const VisitPlace& from, const VisitPlace& to, const QDateTime& when, bool query);

    // The visit Back (or Forward) leads to, skipping those whose end the
    // reader cannot be taken to; the trail then stands on it, with no current
    // visit. Nothing when there is none; the trail does not move then.
    std::optional<Visit> back(const Reachable& reachable);
    std::optional<Visit> forward(const Reachable& reachable);
    bool canGoBack(const Reachable& reachable) const;
    bool canGoForward(const Reachable& reachable) const;

    bool hasCurrentVisit() const { return m_current; }
    // Every visit kept, oldest first.
    const QVector<Visit>& visits() const { return m_visits; }

private:
    std::optional<int> step(int direction, const Reachable& reachable) const;
    const Visit* visit(quint64 number) const;
    Visit* currentVisit();
    void keepNewest();

    QVector<Visit> m_visits;
    QVector<quint64> m_path; // the visits Back and Forward walk, oldest first
    int m_at = 0;            // where on m_path the reader stands; m_path.size(): past its end
    bool m_current = false;  // m_path[m_at] is the visit paging moves on
    quint64 m_next = 1;
};

} // namespace orisande
