#pragma once

#include "book/jet/JetPattern.h"

#include <QByteArrayView>
#include <QString>

namespace orisande {

// The text of a note search with its pattern compiled once: the condition
// NoteSearchCriteria builds (the note contains the text as typed), tested by
// the matcher of SQLite's LIKE. Kept by the note search dialog for the
// searches of one text (Find Next, again and again).
class NoteSearchPattern final
{
public:
    explicit NoteSearchPattern(const QString& searchText);

    const QString& searchText() const { return m_searchText; }
    // Whether a stored note (as SQLite hands it to LIKE) meets the condition;
    // `buffer` is the caller's for all the notes of a search.
    bool matches(QByteArrayView storedNote, QString& buffer) const;

private:
    QString m_searchText;
    JetPattern m_pattern;
};

} // namespace orisande
