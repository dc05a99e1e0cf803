/*
 * Shows a text in a borderless white window and paints the same layout on a printer, sheet by
 * sheet. setText fills the box on screen and keeps the text in m_text, from which printing draws;
 * the box gives printing only its font. printSheets drives printImage, handing each sheet's next()
 * on as the first line of the sheet after it.
 */
#include "output/ui/frmPrint.h"

#include "common/Twips.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <algorithm>

namespace orisande {

frmPrint::frmPrint(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Print"));
    setAttribute(Qt::WA_DeleteOnClose);
    // It only shows what is being printed; it never takes the activation.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setFixedSize(TwipsSize(PrintFormWidth, PrintFormHeight));

    txtPrint = new QPlainTextEdit(this);
    txtPrint->setObjectName(QStringLiteral("txtPrint"));
    txtPrint->setGeometry(TwipsRect(PrintBoxLeft, PrintBoxTop, PrintBoxWidth, PrintBoxHeight));
    txtPrint->setFrameShape(QFrame::NoFrame);
    txtPrint->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtPrint->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtPrint->setReadOnly(true);
    txtPrint->setFont(PrintFont());
    QPalette paper = txtPrint->palette();
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    txtPrint->setPalette(paper);
}

void frmPrint::setText(const QString& text)
{
    // Kept as given, because the box stores line breaks its own way and would not hand CR LF back
    // unchanged.
    m_text = text;
    txtPrint->setPlainText(text);
}

QString frmPrint::text() const
{
    return m_text;
}

PrintedLines frmPrint::printImage(QPainter& painter, const QPrinter& printer, int firstLine) const
{
    const QRectF area = printer.pageRect(QPrinter::DevicePixel);
    const double dpiX = printer.logicalDpiX();
    const double dpiY = printer.logicalDpiY();
    const double formWidth = PrintFormWidth * dpiX / TwipsPerInch;
    const double formHeight = PrintFormHeight * dpiY / TwipsPerInch;
    // One factor for both directions keeps the proportions, and the 1.0 prevents enlarging: an
    // area 0.9 of the form's width and 0.95 of its height gives 0.9.
    const double scale = std::min({1.0, area.width() / formWidth, area.height() / formHeight});

    // The painter's origin is the top left corner of the printable area.
    painter.save();
    painter.scale(scale, scale);
    const QRectF box(PrintBoxLeft * dpiX / TwipsPerInch, PrintBoxTop * dpiY / TwipsPerInch,
                     PrintBoxWidth * dpiX / TwipsPerInch, PrintBoxHeight * dpiY / TwipsPerInch);
    const PrintedLines lines = DrawTextInBox(painter, m_text, txtPrint->font(), box, firstLine);
    painter.restore();
    return lines;
}

bool frmPrint::printSheets(QPainter& painter, QPrinter& printer) const
{
    // The first sheet goes on the page the painter is already on; newPage comes only between
    // sheets, so three sheets ask for it twice. On false, the earlier sheets have already been
    // painted.
    for (PrintedLines sheet = printImage(painter, printer); !sheet.complete();
         sheet = printImage(painter, printer, sheet.next())) {
        if (!printer.newPage())
            return false;
    }
    return true;
}

} // namespace orisande
