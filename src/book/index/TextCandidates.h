#pragma once

#include <QString>
#include <QVector>
#include <optional>

namespace orisande {

class SearchIndex;

// The MATCH expression of the search index that every body holding a literal
// occurrence of the text holds, letter case ignored as Find ignores it: the
// AND of the text's trigrams, each of three characters that fold alike in
// the index (TrigramQuery.h). No value for a text without such three
// characters in a row.
std::optional<QString> TrigramMatchOfText(const QString& text);

// The IDs, ascending, of the rows whose body may hold the text: a superset
// of those that do; the first `limit` of them when limit > 0. No value when
// the index is not ready, cannot be read, or the text gives no trigram; the
// caller then reads every row.
std::optional<QVector<qint64>> BodiesThatMayHold(SearchIndex& index, const QString& text,
                                                 int limit = 0);

} // namespace orisande
