/*
 * Works out which stretches of a composed page to highlight. The find text is looked up in the
 * page text itself, while a query is tested against each section's whole body and its runs are
 * then moved to page offsets and cut to what is shown. Both kinds go into one list, which
 * JoinSpans sorts and merges, so a character is covered by one span at most.
 */
#include "search/PageHighlights.h"

#include <algorithm>

namespace orisande {
namespace {

// Highlights start with a find text of two characters, as the page display
// selects one only from there.
constexpr qsizetype ShortestFindText = 2;

} // namespace

TextSpans FindTextSpans(QStringView pageText, const QString& findText)
{
    TextSpans found;
    if (findText.size() < ShortestFindText)
        return found;
    // The search goes on behind the whole hit, so "aa" in "aaaa" gives spans at 0 and 2, not at 1.
    for (qsizetype at = pageText.indexOf(findText, 0, Qt::CaseInsensitive); at >= 0;
         at = pageText.indexOf(findText, at + findText.size(), Qt::CaseInsensitive))
        found.append({int(at), int(findText.size())});
    return found;
}

QueryHighlights::QueryHighlights(const ParagraphQuery& query)
{
    for (int box = 0; box < QueryBoxCount; ++box) {
        const QString& text = query.boxes[box];
        if (box == 0 && text.isEmpty())
            return; // no query: box 0 is always its first condition
        if (text.isEmpty())
            continue;
        // An Or opens a new group and an And adds to the last one: A AND B OR C becomes [A, B] and
        // [C]. Box 0 opens the first group, so last() has one to return. An empty box is skipped
        // together with its connector, as in QueryCondition, and the two must stay in step.
        if (box == 0 || query.connectors[box - 1] == QueryConnector::Or)
            m_groups.append(QList<JetPattern>());
        m_groups.last().append(JetPattern(text));
    }
}

TextSpans QueryHighlights::spans(QStringView body) const
{
    TextSpans found;
    for (const QList<JetPattern>& group : m_groups) {
        // Runs are gathered apart from the result, so a group that fails at a later box leaves
        // nothing of its earlier boxes behind.
        TextSpans matched;
        bool holds = true;
        for (const JetPattern& box : group) {
            const TextSpans runs = box.spans(body);
            // A pattern that takes no character has no run to show but still matches, so it must
            // not fail its group.
            holds = !runs.isEmpty() || box.takesNoCharacter();
            if (!holds)
                break;
            matched += runs;
        }
        if (holds)
            found += matched;
    }
    return JoinSpans(std::move(found));
}

TextSpans PageHighlightSpans(const QString& pageText, const QList<PageSection>& sections,
                             const QString& findText, const std::optional<ParagraphQuery>& query)
{
    TextSpans found = FindTextSpans(pageText, findText);
    if (query) {
        const QueryHighlights matched(*query);
        for (const PageSection& section : sections) {
            // With a body starting at 100, 50 characters shown and a longer page text, shownEnd is
            // 150. A run from 40 to 60 in the body then becomes 140 to 150, and a run from 55 on
            // is dropped by the test below.
            const int shownEnd =
                std::min(section.bodyStart + section.shownLength, int(pageText.size()));
            for (const TextSpan& span : matched.spans(section.body)) {
                const int start = section.bodyStart + span.start;
                const int end = std::min(section.bodyStart + span.end(), shownEnd);
                if (end > start)
                    found.append({start, end - start});
            }
        }
    }
    return JoinSpans(std::move(found));
}

TextSpans JoinSpans(TextSpans spans)
{
    std::sort(spans.begin(), spans.end(),
              [](const TextSpan& a, const TextSpan& b) { return a.start < b.start; });
    TextSpans joined;
    for (const TextSpan& span : std::as_const(spans)) {
        if (span.length <= 0)
            continue;
        // Sorting by start makes it enough to compare with the last joined span. Touching spans
        // merge: 0 to 3 and 3 to 5 become 0 to 5.
        if (!joined.isEmpty() && span.start <= joined.last().end()) {
            TextSpan& last = joined.last();
            // The larger end is kept because a span can lie inside the one before it: 2 to 5 after
            // 0 to 10 leaves 0 to 10.
            last.length = std::max(last.end(), span.end()) - last.start;
        } else {
            joined.append(span);
        }
    }
    return joined;
}

} // namespace orisande
