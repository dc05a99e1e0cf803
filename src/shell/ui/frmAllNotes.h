#pragma once

#include "book/file/BookNotes.h"

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

class QListWidget;
class QPushButton;

namespace orisande {

class BookDatabase;
class Dialogs;

// Tools, "All &Notes...": every section of the book that has a note, in book
// order, with its numeral, page and the note's first line. Enter or a double
// click on a line (or "&Go") goes to that section; "Save &As..." writes the
// same text as `orisande --backup-notes` to a file chosen in the save
// dialog. The list follows the notes as they are written. Esc closes it.
class frmAllNotes final : public QDialog
{
    Q_OBJECT

public:
    struct Reader
    {
        BookDatabase& book;
        Dialogs& dialogs;
        std::function<void(qint64 section)> goTo;      // a jump: it begins a visit
        std::function<bool(qint64 section)> reachable; // with the query in force
        std::function<void()> writePendingNote;        // the note being typed, before a save
    };
    frmAllNotes(Reader reader, QWidget* parent);
    Q_DISABLE_COPY_MOVE(frmAllNotes)

    QListWidget* lstNotes() const { return m_lstNotes; }
    // Reads the notes again when they changed since the list was made.
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    void fill();
    void goToLine();
    void saveAs();

    Reader m_reader;
    std::shared_ptr<const NotedRowList> m_listed; // what the list was made from
    QListWidget* m_lstNotes;
    QPushButton* m_cmdGo;
    QPushButton* m_cmdSaveAs;
    QPushButton* m_cmdClose;
    QTimer m_watch;
};

} // namespace orisande
