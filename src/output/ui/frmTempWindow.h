#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace orisande {

class Dialogs;
class OpenWindows;
struct SettingsRecord;

// A separate window with a copy of the page, in the reader's typeface and the
// text box's own colours, from which a selection can be copied. Enter (the
// keypad's too) presses "&Copy" wherever the focus is in the window.
class frmTempWindow final : public QDialog
{
    Q_OBJECT

public:
    // display gives the text its typeface; dialogs shows the window's message.
    frmTempWindow(const QString& pageText, const SettingsRecord& display, Dialogs& dialogs,
                  QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(frmTempWindow)

    // The window's text as CR LF text.
    QString text() const;
    // The selected text as CR LF text.
    QString selectedText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ScreenSetup(const QString& pageText, const SettingsRecord& display);
    void cmdTempClick(int index);

    QPlainTextEdit* txtTempWindow = nullptr;
    QPushButton* cmdTemp[3] = {};
    Dialogs& m_dialogs;
};

// View, This text in new window: closes a text window that is open and shows
// a fresh one holding pageText in the typeface of the display settings.
frmTempWindow* ShowTempWindow(OpenWindows& windows, const QString& pageText,
                              const SettingsRecord& display, Dialogs& dialogs);

} // namespace orisande
