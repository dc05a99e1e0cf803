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

// Prints each text, in one job, laid out in frmPrint, starting on a sheet of
// its own and going on over as many sheets as it needs; the window is shown
// for each text and removed after it. Returns an empty string on success,
// else what went wrong.
QString PrintTexts(QPrinter& printer, int copies, const QStringList& texts);
// One text, on as many sheets as it needs.
QString PrintText(QPrinter& printer, int copies, const QString& text);
// The sheets of PrintTexts on a printer as it is set up (a print preview's).
QString PaintTexts(QPrinter& printer, const QStringList& texts);

// File, Print: the print dialog on printer, then the page text, an empty
// line and its page reference, on one sheet or as many as the text needs.
// Cancel prints nothing.
void PrintPage(Dialogs& dialogs, QPrinter& printer, QWidget* parent, const QString& pageText,
               const QVariant& page);

// File, Print Preview: the sheets File, Print would print, in the print
// preview, from which the reader can print them.
void PreviewPage(Dialogs& dialogs, QPrinter& printer, QWidget* parent, const QString& pageText,
                 const QVariant& page);

// The message for a print that could not be made.
QString PrintFailureMessage(const QString& reason);

} // namespace orisande
