/*
 * Shows a copy of the page text in a window of its own, from which the reader copies a selection
 * to the clipboard. The constructor builds the box and buttons, then ScreenSetup centres the
 * window and fills it. Button clicks, and Enter caught in the text by eventFilter, all end in
 * cmdTempClick. The window deletes itself on closing and keeps a reference to dialogs, which must
 * outlive it.
 */
#include "output/ui/frmTempWindow.h"

#include "common/LineBreaks.h"
#include "common/Titles.h"
#include "common/Twips.h"
#include "common/ui/Dialogs.h"
#include "common/ui/OpenWindows.h"
#include "common/ui/TwipsGeometry.h"
#include "output/OutputTexts.h"
#include "settings/DisplayFont.h"
#include "settings/SettingsRecord.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>

namespace orisande {
frmTempWindow::frmTempWindow(const QString& pageText, const SettingsRecord& display,
                             Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmTempWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(TempWindowCaption);
    setFixedSize(TwipsSize(7905, 5100));

    txtTempWindow = new QPlainTextEdit(this);
    txtTempWindow->setObjectName(QStringLiteral("txtTempWindow"));
    txtTempWindow->setGeometry(TwipsRect(0, 0, 7815, 4575));
    txtTempWindow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtTempWindow->setTabChangesFocus(true);
    txtTempWindow->setAccessibleName(TempWindowCaption);
    txtTempWindow->installEventFilter(this);

    struct Button
    {
        int index;
        const char* caption;
        int left;
    };
    // The index is the slot in cmdTemp and the number cmdTempClick receives; the order here is
    // that of creation, so Tab goes from the text to Copy, Select All and Close.
    const Button buttons[] = {{1, "&Copy", 120}, {2, "Select &All", 1335}, {0, "Cl&ose", 6690}};
    for (const Button& place : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(place.caption), this);
        button->setObjectName(QStringLiteral("cmdTemp_%1").arg(place.index));
        button->setGeometry(TwipsRect(place.left, 4680, 1095, 375));
        // Enter on a button that has the focus goes to the dialog, which
        // presses its default button.
        button->setAutoDefault(false);
        // The index is captured by value, since place is gone once the loop ends.
        connect(button, &QPushButton::clicked, this,
                [this, index = place.index] { cmdTempClick(index); });
        cmdTemp[place.index] = button;
    }
    cmdTemp[1]->setDefault(true);
    // Esc rejects the dialog, which closes it as "Cl&ose" does.
    ScreenSetup(pageText, display);
}

void frmTempWindow::ScreenSetup(const QString& pageText, const SettingsRecord& display)
{
    CenterForm(this);
    txtTempWindow->setFont(DisplayFont(txtTempWindow->font(), display));
    txtTempWindow->setPlainText(pageText);
}

bool frmTempWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the text presses "&Copy", as everywhere in the window; it
    // never breaks the text's lines.
    if (watched == txtTempWindow && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's Enter arrives with KeypadModifier set, which must be masked out for the
        // test against NoModifier to hold.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            modifiers == Qt::NoModifier) {
            cmdTemp[1]->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString frmTempWindow::text() const
{
    // Read from the box, which can be edited, so the reader's changes are included.
    return ToCrLf(txtTempWindow->toPlainText());
}

QString frmTempWindow::selectedText() const
{
    // QTextCursor separates paragraphs with U+2029, where toPlainText in text() gives line feeds.
    return ToCrLf(txtTempWindow->textCursor().selectedText());
}

void frmTempWindow::cmdTempClick(int index)
{
    // cmdTemp_0 to cmdTemp_2.
    enum class Button
    {
        Close,
        Copy,
        SelectAll
    };
    // The position in this array is the button's index, so its order must match the indexes given
    // in the constructor.
    constexpr std::array<Button, 3> Buttons{Button::Close, Button::Copy, Button::SelectAll};
    if (index < 0 || index >= int(Buttons.size()))
        return;
    switch (Buttons[index]) {
    case Button::Close:
        // With WA_DeleteOnClose the deletion is deferred to the event loop, so returning through
        // this object still works.
        close();
        break;
    case Button::Copy: {
        const QString selection = selectedText();
        // An empty selection or a single letter leaves the clipboard as it was and brings the
        // message instead.
        if (selection.size() > 1) {
            QClipboard* clipboard = QGuiApplication::clipboard();
            clipboard->clear();
            clipboard->setText(selection);
        } else {
            m_dialogs.ShowInformation(this, HighlightFirstMessage, ApplicationTitle);
        }
        break;
    }
    case Button::SelectAll:
        // The click may have moved the focus to the button; back in the text, the reader can
        // adjust the selection by keyboard.
        txtTempWindow->setFocus();
        txtTempWindow->selectAll();
        break;
    }
}

frmTempWindow* ShowTempWindow(OpenWindows& windows, const QString& pageText,
                              const SettingsRecord& display, Dialogs& dialogs)
{
    // The lambda captures by reference, so it is valid only during this call.
    return windows.show<frmTempWindow>(OpenWindows::Policy::Recreate, [&] {
        return new frmTempWindow(pageText, display, dialogs);
    });
}

} // namespace orisande
