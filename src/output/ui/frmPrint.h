#pragma once

#include "output/PrintLayout.h"

#include <QWidget>

class QPainter;
class QPlainTextEdit;
class QPrinter;

namespace orisande {

// The borderless white window a text is laid out in before it is printed:
// the text box txtPrint in Arial bold 11.25 point, 11250 by 8100 twips. A
// text longer than the box goes on over further sheets of the same layout.
class frmPrint final : public QWidget
{
    Q_OBJECT

public:
    explicit frmPrint(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(frmPrint)

    void setText(const QString& text);
    QString text() const;

    // Draws one sheet of the window's text on the printer the painter is
    // open on, from line firstLine of the wrapped text on: the box at its
    // place in the window, the window at the top left of the printable area,
    // scaled down only when the area is smaller than the window.
    PrintedLines printImage(QPainter& painter, const QPrinter& printer, int firstLine = 0) const;
    // The whole text, on as many sheets as it needs, each laid out as the
    // window lays out one, the text broken between lines. False when the
    // printer would not take a new sheet.
    bool printSheets(QPainter& painter, QPrinter& printer) const;

private:
    QPlainTextEdit* txtPrint = nullptr;
    QString m_text;
};

} // namespace orisande
