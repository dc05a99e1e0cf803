/*
 * Keeps a capped history of visits and, beside it, a path of visit numbers with a cursor, m_at,
 * that Back and Forward move. Jumps and paging write visits; Back and Forward clear m_current,
 * which makes the next paging open a new visit. The path stores numbers, not indexes, so dropping
 * old visits from the front does not shift what its entries mean. Each number is looked up by
 * binary search, which needs m_visits in ascending order.
 */
#include "navigation/VisitTrail.h"

#include <algorithm>

namespace orisande {

VisitTrail::VisitTrail(QVector<Visit> visits) : m_visits(std::move(visits))
{
    // Both visit() and keepNewest() rely on ascending numbers, so the order is restored here
    // whatever the caller passed.
    std::sort(m_visits.begin(), m_visits.end(),
              [](const Visit& a, const Visit& b) { return a.number < b.number; });
    keepNewest();
    for (const Visit& kept : std::as_const(m_visits))
        m_path << kept.number;
    // One past the end: the first step back tries the newest visit, and a step forward finds
    // nothing.
    m_at = int(m_path.size());
    if (!m_visits.isEmpty())
        m_next = m_visits.constLast().number + 1;
}

// With path 1 2 3 4 and m_at 1, a jump numbered 5 leaves the path 1 2 5, while visits 3 and 4 stay
// in m_visits. The min covers a cursor past the end, where m_at + 1 would lengthen the path with
// zeros.
void VisitTrail::jumped(const VisitPlace& at, const QDateTime& when, bool query)
{
    // Forward no longer leads where it led: the new visit takes its place.
    m_path.resize(std::min<qsizetype>(m_path.size(), m_at + 1));
    m_visits.append(Visit{m_next, at, at, when, query});
    m_path.append(m_next++);
    m_at = int(m_path.size()) - 1;
    m_current = true;
    keepNewest();
}

bool VisitTrail::paged(const VisitPlace& from, const VisitPlace& to, const QDateTime& when,
                       bool query)
{
    if (Visit* current = currentVisit()) {
        current->ended = to;
        return false;
    }
    // jumped() sets m_current and the trimming spares the newest visit, so currentVisit() cannot
    // be null on the next line.
    jumped(from, when, query);
    currentVisit()->ended = to;
    return true;
}

std::optional<Visit> VisitTrail::back(const Reachable& reachable)
{
    const std::optional<int> to = step(-1, reachable);
    if (!to)
        return std::nullopt;
    m_at = *to;
    m_current = false;
    return *visit(m_path.at(m_at));
}

std::optional<Visit> VisitTrail::forward(const Reachable& reachable)
{
    const std::optional<int> to = step(+1, reachable);
    if (!to)
        return std::nullopt;
    m_at = *to;
    m_current = false;
    return *visit(m_path.at(m_at));
}

bool VisitTrail::canGoBack(const Reachable& reachable) const
{
    return step(-1, reachable).has_value();
}

bool VisitTrail::canGoForward(const Reachable& reachable) const
{
    return step(+1, reachable).has_value();
}

// Returns an index into m_path without moving the cursor, so the canGo queries and the real moves
// share one rule. A visit is judged by the section it ended in, not where it began.
std::optional<int> VisitTrail::step(int direction, const Reachable& reachable) const
{
    for (int i = m_at + direction; i >= 0 && i < m_path.size(); i += direction) {
        const Visit* candidate = visit(m_path.at(i));
        if (candidate && reachable(candidate->ended.section))
            return i;
    }
    return std::nullopt;
}

const Visit* VisitTrail::visit(quint64 number) const
{
    // Visits are kept in the order of their numbers.
    const auto at = std::lower_bound(m_visits.cbegin(), m_visits.cend(), number,
                                     [](const Visit& v, quint64 n) { return v.number < n; });
    return at != m_visits.cend() && at->number == number ? &*at : nullptr;
}

Visit* VisitTrail::currentVisit()
{
    if (!m_current || m_at >= m_path.size())
        return nullptr;
    return const_cast<Visit*>(visit(m_path.at(m_at)));
}

void VisitTrail::keepNewest()
{
    const qsizetype over = m_visits.size() - Kept;
    if (over <= 0)
        return;
    // With 503 visits, over is 3 and the visit at index 3 becomes the oldest kept. The path is cut
    // by number and not by over, because jumps may already have taken some of the dropped visits
    // off it.
    const quint64 oldestKept = m_visits.at(over).number;
    m_visits.remove(0, over);
    // The path runs oldest first too: the visits that went are at its start.
    const auto gone = std::find_if(m_path.cbegin(), m_path.cend(),
                                   [oldestKept](quint64 n) { return n >= oldestKept; }) -
                      m_path.cbegin();
    m_path.remove(0, gone);
    // The cursor moves down with its entry; if that entry was itself dropped, it stops at 0.
    m_at = std::max(0, m_at - int(gone));
}

} // namespace orisande
