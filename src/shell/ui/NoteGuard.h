#pragma once

#include "book/notes/UnsavedNotes.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace orisande {

class BookDatabase;
class BookBackups;
class Dialogs;
class NoteBinding;
struct NoteConflict;
enum class NoteConflictChoice;
class RecordSet;

// The numeral of section id, trimmed (the number when it has none).
QString SectionName(qint64 id);

// The main window's care of the reader's notes: the binding of the note box,
// the book's backups (the full copy, the day's notes before the first note), a note that cannot be
// saved (a copy in a file of unsaved notes, or, when no file can be written anywhere, the note kept
// in the box and the end refused), a stored note changed by another writer, a row that cannot be
// read, an end without a reader to ask, and the notes kept in files offered back at the start.
class NoteGuard final
{
public:
    // window is the parent of the messages; noteChanged is called when a
    // note put back from a file changed the note the box shows.
    NoteGuard(QWidget* window, Dialogs& dialogs, BookDatabase& book, RecordSet& records,
              const QString& userDataFolder, std::function<void()> noteChanged);
    ~NoteGuard();
    NoteGuard(const NoteGuard&) = delete;
    NoteGuard& operator=(const NoteGuard&) = delete;

    NoteBinding& binding() { return *m_binding; }
    BookBackups* backups() const { return m_backups.get(); }
    // Without a reader to ask (a signal, a logout): no message, a changed
    // stored note is kept beside the edit, and a note that can be kept
    // nowhere goes to the standard error output.
    void setQuiet(bool quiet) { m_quiet = quiet; }
    bool isQuiet() const { return m_quiet; }

    // Writes a pending note now (before a window that lists the notes reads
    // them). False when it could not be saved: the reader has been told, as
    // when a move is refused.
    bool writePendingNote();
    // Writes a pending note before the end of the run. True when the end may
    // go on: the note is saved, or kept in a file (the reader is told where),
    // or, without a reader, written to the standard error output. False when
    // it could be kept nowhere: it stays in the box and the reader has been
    // told (and offered to copy it to the clipboard).
    bool writeBeforeEnd();
    // The session manager's commit: writes a pending note without a word.
    void commitPendingNote();

    // Begins the care of the book's full backup copy (in steps, between the
    // reader's actions).
    void startBackups();
    // At the start: when notes are kept in files of unsaved notes, says how
    // many and opens the window that lists them.
    void offerKeptNotes();
    // Puts a kept note back into its section's note (after the stored note
    // when that is another one) and removes its file. Empty on success, else
    // why not (the file stays).
    QString putBack(const KeptNote& kept);
    const QStringList& keptNoteFolders() const { return m_unsavedNotes->folders(); }

private:
    enum class Kept
    {
        InFile,
        Nowhere
    };
    Kept reportNoteNotSaved(const QString& error, bool ending);
    NoteConflictChoice askAboutChangedNote(const NoteConflict& conflict);
    void reportReadFailure(const QString& error);
    void reportBackupProblem(const QString& message);
    void offerClipboard(const QString& text, const QString& note);
    void afterPutBack(qint64 id, const QString& note);

    QWidget* m_window;
    Dialogs& m_dialogs;
    BookDatabase& m_book;
    RecordSet& m_records;
    std::function<void()> m_noteChanged;
    std::unique_ptr<UnsavedNotes> m_unsavedNotes;
    std::unique_ptr<BookBackups> m_backups;
    std::unique_ptr<NoteBinding> m_binding;
    QPointer<QWidget> m_keptNotesWindow;
    bool m_quiet = false;
    bool m_ending = false;
};

} // namespace orisande
