/*
 * Prints or previews texts by loading each into a print window and letting that window paint its
 * sheets through one shared painter. Printing and preview meet in PaintTexts, which returns an
 * empty string on success and otherwise the reason, shown to the user in a message.
 */
#include "output/ui/PrintText.h"

#include "common/Titles.h"
#include "common/ui/Dialogs.h"
#include "output/PageReference.h"
#include "output/ui/frmPrint.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QPrinter>

namespace orisande {

void SetupPrinter(QPrinter& printer, int copies)
{
    printer.setPageOrientation(QPageLayout::Portrait);
    // A count of zero or less becomes one copy.
    printer.setCopyCount(std::max(1, copies));
}

QString PrintTexts(QPrinter& printer, int copies, const QStringList& texts)
{
    SetupPrinter(printer, copies);
    return PaintTexts(printer, texts);
}

QString PaintTexts(QPrinter& printer, const QStringList& texts)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return QStringLiteral("The printer could not be started.");
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // begin() has already opened the first page, so a new one is requested only from the
        // second text on.
        if (i > 0 && !printer.newPage()) {
            painter.end();
            return QStringLiteral("The printer did not take a new page.");
        }
        // processEvents() can run code that destroys the window; the QPointer then becomes null
        // instead of dangling.
        QPointer<frmPrint> form = new frmPrint;
        form->show();
        form->setText(texts.at(i));
        // Lets the window be drawn with its new text before it is printed.
        QCoreApplication::processEvents();
        if (form) {
            const bool whole = form->printSheets(painter, printer);
            form->close();
            // If close() has already destroyed the window, this deletes null, which does nothing.
            delete form.data();
            if (!whole) {
                painter.end();
                return QStringLiteral("The printer did not take a new page.");
            }
        }
    }
    painter.end();
    return {};
}

QString PrintText(QPrinter& printer, int copies, const QString& text)
{
    return PrintTexts(printer, copies, QStringList{text});
}

void PreviewPage(Dialogs& dialogs, QPrinter& printer, QWidget* parent, const QString& pageText,
                 const QVariant& page)
{
    const QString text = ComposePrintText(pageText, page);
    // Passes the printer's own copy count back, so a valid count is kept.
    SetupPrinter(printer, printer.copyCount());
    QString error;
    // error is captured by reference and overwritten by each run of the callback, so the last run
    // decides whether a message follows.
    dialogs.printPreview(parent, printer, [&error, text](QPrinter& sheets) {
        error = PaintTexts(sheets, QStringList{text});
    });
    if (!error.isEmpty())
        dialogs.message(parent, PrintFailureMessage(error), ProductTitle, MessageIcon::Exclamation);
}

QString PrintFailureMessage(const QString& reason)
{
    return QStringLiteral("Unable to print.") + QStringLiteral("\r\n\r\n") + reason;
}

void PrintPage(Dialogs& dialogs, QPrinter& printer, QWidget* parent, const QString& pageText,
               const QVariant& page)
{
    // When the dialog is not accepted, nothing is printed and no message appears.
    if (!dialogs.print(parent, printer))
        return;
    // The copy count is read after the dialog, so it includes a change made there.
    const QString error = PrintText(printer, printer.copyCount(), ComposePrintText(pageText, page));
    if (!error.isEmpty())
        dialogs.message(parent, PrintFailureMessage(error), ProductTitle, MessageIcon::Exclamation);
}

} // namespace orisande
