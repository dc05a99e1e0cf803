/*
 * Runs each dialog until the reader closes it, then turns Qt's result into the program's own
 * types. No state is kept between calls. Message boxes have their icon translated first and the
 * save dialog its filter, while the font form passes through FontFormStart on the way in and
 * FontFormAnswer on the way out. A cancelled save, font or colour dialog answers nullopt.
 */
#include "common/ui/QtDialogs.h"

#include "common/ui/FontFormFont.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

namespace orisande {
namespace {

QMessageBox::Icon toQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// "Text File (*.txt)|*.txt" -> "Text File (*.txt)"
QString toQtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Parts are taken in pairs; a last description without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts.at(i);
        const QString& pattern = parts.at(i + 1);
        // Qt reads the patterns from the brackets, so a description lacking its pattern gets it
        // added: "Text|*.txt" becomes "Text (*.txt)".
        entries << (description.contains(pattern)
                        ? description
                        : description + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    // A filter without a bar makes no pair and goes to Qt unchanged.
    return entries.isEmpty() ? filter : entries.join(QStringLiteral(";;"));
}

} // namespace

MessageAnswer QtDialogs::message(QWidget* parent, const QString& text, const QString& title,
                                 MessageIcon icon, MessageButtons buttons)
{
    QMessageBox box(toQtIcon(icon), title, text, QMessageBox::NoButton, parent);
    if (buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int result = box.exec();
    // Whatever is not Yes counts as No, so leaving the box by Escape declines.
    if (buttons == MessageButtons::YesNo)
        return result == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    return MessageAnswer::Ok;
}

int QtDialogs::choose(QWidget* parent, const QString& text, const QString& title, MessageIcon icon,
                      const QStringList& buttons, int escapeIndex)
{
    QMessageBox box(toQtIcon(icon), title, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> added;
    for (const QString& caption : buttons)
        added << box.addButton(caption, QMessageBox::AcceptRole);
    // Among several buttons of one role Qt picks no escape button itself, and without one Escape
    // and the close box do nothing. An index outside the list, such as -1, sets neither button.
    if (escapeIndex >= 0 && escapeIndex < added.size()) {
        box.setEscapeButton(added.at(escapeIndex));
        box.setDefaultButton(qobject_cast<QPushButton*>(added.at(escapeIndex)));
    }
    box.exec();
    // The button's place in the list is the answer, since exec() gives no index for buttons with
    // captions of their own.
    const qsizetype chosen = added.indexOf(box.clickedButton());
    return chosen >= 0 ? int(chosen) : escapeIndex;
}

std::optional<QString> QtDialogs::saveFileName(QWidget* parent, const SaveFileOptions& options)
{
    QFileDialog dialog(parent, options.title, options.initialFolder, toQtFilter(options.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The program asks about overwriting itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

bool QtDialogs::print(QWidget* parent, QPrinter& printer)
{
    // The dialog works on the caller's printer, so the reader's choices are in it on return.
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void QtDialogs::printPreview(QWidget* parent, QPrinter& printer,
                             const std::function<void(QPrinter&)>& paint)
{
    QPrintPreviewDialog dialog(&printer, parent);
    // The preview asks whenever it needs its pages again, so paint can run more than once.
    // Capturing it by reference holds because exec() returns only after the dialog has closed.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* sheets) { paint(*sheets); });
    dialog.exec();
}

std::optional<FontChoice> QtDialogs::font(QWidget* parent, const FontChoice& initial)
{
    const QFont start = FontFormStart(initial);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, start, parent);
    if (!ok)
        return std::nullopt;
    // The opening font goes along so that the answer can be compared with it.
    return FontFormAnswer(initial, start, chosen);
}

std::optional<QColor> QtDialogs::colour(QWidget* parent, const QColor& initial)
{
    const QColor chosen = QColorDialog::getColor(initial, parent);
    // Cancelling gives an invalid colour.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

void QtDialogs::beep()
{
    QApplication::beep();
}

} // namespace orisande
