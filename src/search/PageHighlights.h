#pragma once

#include "book/jet/JetPattern.h"
#include "book/records/PageComposition.h"
#include "common/TextSpan.h"
#include "search/QueryBuilder.h"

#include <QList>
#include <QString>
#include <optional>

namespace orisande {

// The find text's occurrences in the page text, letter case ignored, one
// after the other as the page search walks them from the start; none while
// the find text is shorter than two characters.
TextSpans FindTextSpans(QStringView pageText, const QString& findText);

// A paragraph query made ready to show in a section what made it match.
class QueryHighlights final
{
public:
    explicit QueryHighlights(const ParagraphQuery& query);

    // In one section's body: what each box of every AND group that holds for
    // the body matched there (a group that does not hold made no match).
    // Sorted, overlapping runs joined.
    TextSpans spans(QStringView body) const;

private:
    // AND groups of the boxes' patterns, joined by OR. A box holds for a body
    // (which then matches "*" + box + "*") when its pattern has a run there,
    // or takes no character at all.
    QList<QList<JetPattern>> m_groups;
};

// Everything highlighted on a composed page: the find text's occurrences
// and, while a query is in force, what it matched in each section's body as
// far as the page text shows it. Offsets in the page text; sorted,
// overlapping and touching spans joined.
TextSpans PageHighlightSpans(const QString& pageText, const QList<PageSection>& sections,
                             const QString& findText, const std::optional<ParagraphQuery>& query);

// The spans sorted by start, those that overlap or touch joined into one.
TextSpans JoinSpans(TextSpans spans);

} // namespace orisande
