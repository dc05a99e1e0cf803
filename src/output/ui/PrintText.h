#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class QPrinter;
class QWidget;

namespace orisande {

class Dialogs;

// Portrait, and the number of copies the reader chose.
void SetupPrinter(QPrinter& printer, int copies);

// Prints each text on a page of its own, in one job, laid out in frmPrint;
// the window is shown for each page and removed after it. Returns an empty
// string on success, else what went wrong.
QString PrintTexts(QPrinter& printer, int copies, const QStringList& texts);
// One text as one page.
QString PrintText(QPrinter& printer, int copies, const QString& text);

// File, Print: the print dialog on printer, then the page text, an empty
// line and its page reference on one page. Cancel prints nothing.
void PrintPage(Dialogs& dialogs, QPrinter& printer, QWidget* parent, const QString& pageText,
               const QVariant& page);

// The message for a print that could not be made.
QString PrintFailureMessage(const QString& reason);

} // namespace orisande
