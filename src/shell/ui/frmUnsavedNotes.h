#pragma once

#include "book/notes/UnsavedNotes.h"

#include <QVector>
#include <QWidget>

class QPushButton;
class QTreeWidget;

namespace orisande {

class Dialogs;
class NoteGuard;

// The notes that an earlier run could only keep in files of unsaved notes,
// one a row (section, when it was kept, its first line): each can be put back
// into its section's note, kept for later (its file stays, and it is offered
// again at the next start) or discarded (its file goes). The window closes
// once no note is left in it.
class frmUnsavedNotes final : public QWidget
{
    Q_OBJECT

public:
    frmUnsavedNotes(NoteGuard& guard, Dialogs& dialogs, QVector<KeptNote> notes,
                    QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(frmUnsavedNotes)

    void cmdPutBack_Click();
    void cmdKeep_Click();
    void cmdDiscard_Click();

private:
    void fillList();
    int chosenRow() const;
    void dropRow(int row);

    NoteGuard& m_guard;
    Dialogs& m_dialogs;
    QVector<KeptNote> m_notes;
    QTreeWidget* m_lstUnsavedNotes = nullptr;
    QPushButton* m_cmdPutBack = nullptr;
    QPushButton* m_cmdKeep = nullptr;
    QPushButton* m_cmdDiscard = nullptr;
    QPushButton* m_cmdClose = nullptr;
};

} // namespace orisande
