#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace orisande {

class JetPattern;

// Whether the search index's trigram tokenizer folds every character that the
// Jet matcher takes for c (c itself, and every character of the same case
// folding) into one and the same character. Only such characters make
// trigram terms: for the others (most of the Cherokee and Cyrillic
// Extended letters, a few of Latin Extended and Greek) the two foldings part.
bool FoldsAlikeInTrigramIndex(char32_t c);

// The trigrams that every text holding a match of the pattern holds, letter
// case aside: the runs of three characters within the pattern's literal
// stretches, cut at the characters that do not fold alike. Empty when there
// is none (the pattern cannot be narrowed down by the index).
QStringList TrigramsOf(const JetPattern& pattern);

// The MATCH expression of the search index (an FTS5 table of the bodies with
// the trigram tokenizer and detail=none) that every row meeting the
// condition meets: for a condition made only of `body LIKE 'pattern'` tests
// joined by AND and OR (AND binding first, as the query and find texts make
// them), the OR of each AND group's trigrams. No value when the condition has
// another form, or a group gives no trigram.
std::optional<QString> TrigramMatchOfCondition(const QString& condition);

// The condition of a record source "SELECT * FROM tblMain WHERE condition";
// no value for a source of any other form.
std::optional<QString> ConditionOfBookQuery(const QString& source);

} // namespace orisande
