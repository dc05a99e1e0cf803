#pragma once

#include <QString>
#include <optional>

namespace orisande {

// The text with its leading and trailing blanks (spaces) removed; other white
// space is kept.
QString TrimBlanks(const QString& text);

// The record criteria of a find: the body contains the find text without its
// end blanks.
QString FindTextCriteria(const QString& findText);

// The record criteria of a note search: the note contains the text as typed.
QString NoteSearchCriteria(const QString& searchText);

// The next hit of `locate` in the page after the current one, letter case
// ignored. A selection start of 0 means no hit is selected on this page yet,
// so the page is not searched. The search starts the length of `locate` after
// the selection start (the character after the previous hit).
std::optional<int> NextHitInPage(const QString& pageText, int selectionStart,
                                 const QString& locate);

// Where the note box's selection of a note search hit starts: the first
// occurrence of the search text with letter case counting, or 0 when the note
// holds it only in other capitals.
int NoteHitStart(const QString& note, const QString& searchText);

} // namespace orisande
