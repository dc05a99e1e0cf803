#pragma once

#include "common/ui/OpenWindows.h"
#include "feast/ui/frmFeastSelect.h"

#include <QDate>
#include <QWidget>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orisande {

class BookDatabase;
class Dialogs;
class ProgramPrinter;
struct FeastSelection;
struct ProgramSettings;
class RecordSet;
class SearchIndex;
class SettingsStore;

// What the wizard uses of the program besides its own book: the settings
// with the community name it opens on, the store it saves a new name to at
// once, the list that receives the writings the reader chooses, the
// program's printer and its dialogs; and the search index of the main
// window's book, which narrows the theme search down while it holds the
// book's file as it is now (null: every search reads the bodies).
struct FeastWizardContext
{
    ProgramSettings& settings;
    SettingsStore& store;
    FeastSelection& selection;
    ProgramPrinter& printer;
    Dialogs& dialogs;
    SearchIndex* searchIndex = nullptr;
};

// The 19-Day Feast Preparation Wizard: community name, Feast, number of
// writings, theme, then the output of the chosen writings. It searches the
// book through a record set of its own and never moves the main window.
class frmFeast final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int StepCount = 5;

    // today chooses the Feast the list opens on.
    frmFeast(std::unique_ptr<BookDatabase> database, const FeastWizardContext& context,
             const QDate& today, QWidget* parent = nullptr);
    ~frmFeast() override;
    Q_DISABLE_COPY_MOVE(frmFeast)

    int CurrentStep() const { return m_currentStep; }
    // Shows the frame of the current step and its number.
    void SetStep();
    // The theme search; true when the selection dialog may follow.
    bool FindFeastWrittings();
    // Writes the chosen writings to a file the reader names.
    void savetofile();

    // What the selection dialog reads and calls.
    RecordSet& records() { return *datFeast; }
    QString communityNameText() const;
    QString feastLineText() const;
    FeastSelection& selection() { return m_context.selection; }
    Dialogs& dialogs() { return m_context.dialogs; }
    void selectionConfirmed();
    frmFeastSelect* selectDialog() const { return m_windows.current<frmFeastSelect>(); }

private:
    void Load(const QDate& today);
    QGroupBox* addFrame(int index, const QString& caption, const QString& prompt);
    QPushButton* addButton(QWidget* frame, const QString& name, const QString& caption, int left,
                           int width);
    void buildSteps();
    void cmdNextClick(int index);
    void cmdPreviousClick(int index);
    void cmdOutputClick(int index);
    void cmdcancelClick();
    void saveCommunityName();
    void openSelection();
    void focusStepInput();

    std::unique_ptr<BookDatabase> m_database;
    FeastWizardContext m_context;
    std::unique_ptr<RecordSet> datFeast;
    int m_currentStep = 1;
    OpenWindows m_windows; // the selection dialog, once the theme search has found writings

    QLabel* lblStepNumber = nullptr;
    QGroupBox* famFeast[StepCount] = {};
    QPlainTextEdit* txtCommunityName = nullptr;
    QComboBox* cmbFeastname = nullptr;
    QComboBox* cmbNumber = nullptr;
    QLineEdit* txtConcept = nullptr;
    QPushButton* cmdNext[4] = {};
    QPushButton* cmdPrevious[4] = {};
    QPushButton* cmdOutput[2] = {};
    QPushButton* cmdcancel = nullptr;
};

// Tools, Feast Preparation Wizard: opens the wizard on the book at
// databasePath (or brings an open one to the front). Null when the book
// cannot be opened; the reader is told why.
frmFeast* OpenFeastWizard(OpenWindows& windows, const QString& databasePath,
                          const FeastWizardContext& context);

} // namespace orisande
