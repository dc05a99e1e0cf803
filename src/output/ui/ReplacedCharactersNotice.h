#pragma once

#include <QString>

class QWidget;

namespace orisande {

class Dialogs;

// "N characters could not be written in the Windows-1252 character set and
// were written as "?"."
QString ReplacedCharactersMessage(int count);

// After a file has been written: tells the reader, once, how many of its
// characters became "?"; nothing when none did.
void ReportReplacedCharacters(Dialogs& dialogs, QWidget* parent, int count);

} // namespace orisande
