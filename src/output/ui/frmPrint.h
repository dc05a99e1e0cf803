#pragma once

#include "output/PrintLayout.h"

#include <QWidget>

class QPainter;
class QPlainTextEdit;
class QPrinter;

namespace orisande {

// The borderless white window a page is laid out in before it is printed:
// the text box txtPrint in Arial bold 11.25 point, 11250 by 8100 twips.
class frmPrint final : public QWidget
{
    Q_OBJECT

public:
    explicit frmPrint(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(frmPrint)

    void setText(const QString& text);
    QString text() const;

    // Draws the window's page on the printer the painter is open on: the box
    // at its place in the window, the window at the top left of the printable
    // area, scaled down only when the area is smaller than the window.
    PrintedLines printImage(QPainter& painter, const QPrinter& printer) const;

private:
    QPlainTextEdit* txtPrint = nullptr;
    QString m_text;
};

} // namespace orisande
