#pragma once

#include "settings/SettingsRecord.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace orisande {

class ActivationWatcher;
class DisplayHost;

// "Options": edits the display settings on a working copy and applies them
// all on "&Ok". Closes itself, as "&Cancel" does, when another window of the
// program becomes active; its own font and colour forms do not count.
class frmOptions final : public QDialog
{
    Q_OBJECT

public:
    explicit frmOptions(DisplayHost& reader, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(frmOptions)

    // The display settings copied into WorkingSettings and shown on the controls.
    void SetControls();
    // Shows WorkingSettings' font and colours on txtSample.
    void FormatSample();

    SettingsRecord WorkingSettings;

    QComboBox* cboParagraphsPerPage() const { return m_cboParagraphsPerPage; }
    QLabel* txtSample() const { return m_txtSample; }
    QPushButton* cmdChangeFont() const { return m_cmdChangeFont; }
    QPushButton* cmdColor() const { return m_cmdColor; }
    QPushButton* cmdBackColor() const { return m_cmdBackColor; }
    QPushButton* cmdOptions(int index) const { return m_cmdOptions[index]; }

private:
    void fitSampleText();
    void cboParagraphsPerPage_Click(int index);
    void cmdChangeFont_Click();
    void cmdColor_Click();
    void cmdBackColor_Click();
    void cmdOptions_Click(int index);

    DisplayHost& m_reader;
    QGroupBox* m_famGeneral;
    QLabel* m_lblParagraphs;
    QComboBox* m_cboParagraphsPerPage;
    QGroupBox* m_famFont;
    QLabel* m_txtSample;
    QPushButton* m_cmdChangeFont;
    QPushButton* m_cmdColor;
    QPushButton* m_cmdBackColor;
    QPushButton* m_cmdOptions[2];
    ActivationWatcher* m_activation;
};

// Tools, "&Options...": shows the options dialog (the open one, if there is one).
frmOptions* ShowOptions(DisplayHost& reader);

} // namespace orisande
