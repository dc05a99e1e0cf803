/*
 * Keeps the text of the reader's notes from getting lost when a save fails, when another program
 * changes a note, or when the run ends. A failed flush of the binding goes to reportNoteNotSaved,
 * which first tries to keep a copy in a file and then tells the reader. The constructor hooks the
 * guard into the book, the record set and the binding, and the destructor undoes this in a fixed
 * order. putBack goes the other way, from a kept file into the book. While m_quiet is set, no
 * dialog is opened by these paths.
 */
#include "shell/ui/NoteGuard.h"

#include "book/file/BookDatabase.h"
#include "book/notes/BookBackup.h"
#include "book/notes/NoteBinding.h"
#include "book/records/RecordSet.h"
#include "book/reference/ReferenceTables.h"
#include "common/MessageQuote.h"
#include "common/Titles.h"
#include "common/ui/Dialogs.h"
#include "shell/ui/frmUnsavedNotes.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <utility>

namespace orisande {
namespace {

const QString ChangedNoteQuestion = QStringLiteral(
    "The note on section %1 was changed by another program while you were editing it.\r\n\r\n"
    "Your note:\r\n%2\r\n\r\nThe note now in the book:\r\n%3\r\n\r\nWhich do you want to keep?");
// The order matters: askAboutChangedNote reads the answer as a position in this list, 0 for the
// reader's note and 1 for the stored one.
const QStringList ChangedNoteButtons = {QStringLiteral("Keep &mine"),
                                        QStringLiteral("Keep the &stored note"),
                                        QStringLiteral("Keep &both")};
constexpr int KeepBothButton = 2;
// offerClipboard takes answer 0 as the wish to copy, so the copy button must stay first.
const QStringList ClipboardButtons = {QStringLiteral("&Copy Note to Clipboard"),
                                      QStringLiteral("OK")};
constexpr int ClipboardOkButton = 1;
// A stored note that keeps changing under a note put back is given up after
// this many rounds.
constexpr int MostPutBackRounds = 3;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString noteOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// An empty note, or the blank that stands for one.
bool isEmptyNote(const QString& note)
{
    return note.isEmpty() || note == QStringLiteral(" ");
}

} // namespace

// The lower bound is tested before the cast, as a negative id would turn into a huge index. An id
// outside the table, or one whose numeral is blank, is shown as a plain number: 0 gives "0".
QString SectionName(qint64 id)
{
    if (id >= 1 && id < qint64(RomanNumeral.size())) {
        const QString numeral = RomanNumeral[std::size_t(id)].trimmed();
        if (!numeral.isEmpty())
            return numeral;
    }
    return QString::number(id);
}

NoteGuard::NoteGuard(QWidget* window, Dialogs& dialogs, BookDatabase& book, RecordSet& records,
                     const QString& userDataFolder, std::function<void()> noteChanged)
    : m_window(window), m_dialogs(dialogs), m_book(book), m_records(records),
      m_noteChanged(std::move(noteChanged)),
      m_unsavedNotes(std::make_unique<UnsavedNotes>(UnsavedNotesFolders(userDataFolder))),
      m_backups(std::make_unique<BookBackups>(book, BackupFolder(userDataFolder))),
      m_binding(std::make_unique<NoteBinding>(records))
{
    // The callbacks from here on capture this, so the guard must stay at its address, and those
    // set on the book and the record set must be cleared before it goes.
    m_backups->setReport([this](const QString& message) { reportBackupProblem(message); });
    m_book.setBeforeNoteWrite([this] { m_backups->beforeNoteWrite(); });
    m_binding->setWriteFailed([this](const QString& error) { reportNoteNotSaved(error, false); });
    m_binding->setConflictResolver(
        [this](const NoteConflict& conflict) { return askAboutChangedNote(conflict); });
    m_records.setReadFailed([this](const QString& error) { reportReadFailure(error); });
}

// The window of kept notes goes first because it holds a reference to this guard; the QPointer is
// null if that window is already deleted. The binding is destroyed while the write hook and the
// backups still exist. The hook calls m_backups, so it is removed before they are.
NoteGuard::~NoteGuard()
{
    if (m_keptNotesWindow)
        delete m_keptNotesWindow;
    m_records.setReadFailed(nullptr);
    m_binding.reset();
    m_book.setBeforeNoteWrite(nullptr);
    m_backups.reset();
}

bool NoteGuard::writePendingNote()
{
    const QString error = m_binding->flush();
    if (error.isEmpty())
        return true;
    reportNoteNotSaved(error, false);
    return false;
}

bool NoteGuard::writeBeforeEnd()
{
    const QString error = m_binding->flush();
    if (error.isEmpty())
        return true;
    // The report stands on the left of the || so that it runs in quiet mode too; there the copy,
    // or the output to standard error, is still made, and the end goes on whatever came of it.
    return reportNoteNotSaved(error, true) == Kept::InFile || m_quiet;
}

// Borrows quiet mode for one write. The former value is put back, not false, since the guard may
// have been quiet already. The result can be dropped because a quiet writeBeforeEnd returns true
// in any case.
void NoteGuard::commitPendingNote()
{
    const bool wasQuiet = m_quiet;
    m_quiet = true;
    writeBeforeEnd();
    m_quiet = wasQuiet;
}

// Tries the file copy before any message opens, so the text is already on disk while the reader
// reads. The ending flag changes only the wording; whether the run may end is decided by the
// caller from the returned value.
NoteGuard::Kept NoteGuard::reportNoteNotSaved(const QString& error, bool ending)
{
    const QString& note = m_binding->text();
    const UnsavedNotes::Copy copy = m_unsavedNotes->keep(m_binding->boundId(), note);
    const Kept kept = copy.error.isEmpty() ? Kept::InFile : Kept::Nowhere;
    if (m_quiet) {
        if (kept == Kept::Nowhere) {
            // The last place left to the note of a run that ends without a reader.
            const QString text =
                QStringLiteral("orisande: %1\norisande: no copy could be written either: %2.\n"
                               "orisande: the note on section %3 follows:\n%4\n")
                    .arg(error.simplified(), copy.error, SectionName(m_binding->boundId()), note);
            std::fputs(text.toLocal8Bit().constData(), stderr);
            std::fflush(stderr);
        }
        return kept;
    }
    QString text = error + QStringLiteral("\r\n\r\n");
    if (kept == Kept::InFile) {
        if (!ending)
            text += QStringLiteral("Your note stays in the note box; the page moves on once it is "
                                   "saved (or once you undo your change). ");
        // The path is filled into this piece alone, and the error and the note are joined with +,
        // so a "%1" in either of them stays as it is.
        text += QStringLiteral("A copy of your note is in the file \"%1\"").arg(shown(copy.path));
        text += ending ? QStringLiteral(": Orisande offers it back when it starts next.")
                       : QStringLiteral(".");
        text += QStringLiteral("\r\n\r\nYour note:\r\n") + QuoteForMessage(note);
        m_dialogs.message(m_window, text, ProductTitle, MessageIcon::Exclamation,
                          MessageButtons::Ok);
        return kept;
    }
    text += QStringLiteral("A copy of your note could not be written to a file either: %1.\r\n\r\n")
                .arg(copy.error);
    text += ending ? QStringLiteral("So Orisande stays open, with your note in the note box: free "
                                    "some space on the disk and close again, or undo your change "
                                    "to close without it.")
                   : QStringLiteral("Your note stays in the note box, and the page does not move "
                                    "on until it is saved (or until you undo your change).");
    text += QStringLiteral(" You can copy the note to the clipboard to keep it elsewhere.");
    text += QStringLiteral("\r\n\r\nYour note:\r\n") + QuoteForMessage(note);
    // The message shows the note as QuoteForMessage gives it, while the clipboard gets the note
    // itself.
    offerClipboard(text, note);
    return kept;
}

void NoteGuard::offerClipboard(const QString& text, const QString& note)
{
    if (m_dialogs.choose(m_window, text, ProductTitle, MessageIcon::Exclamation, ClipboardButtons,
                         ClipboardOkButton) == 0)
        QGuiApplication::clipboard()->setText(note);
}

// Called by the binding when the stored note is no longer the one the edit began with.
NoteConflictChoice NoteGuard::askAboutChangedNote(const NoteConflict& conflict)
{
    // Without a reader to ask, nothing is thrown away.
    if (m_quiet)
        return NoteConflictChoice::KeepBoth;
    // One arg call fills the three places at once. With chained calls, a "%3" typed in the
    // reader's note would be taken for a placeholder.
    const QString text = ChangedNoteQuestion.arg(
        SectionName(conflict.id), QuoteForMessage(conflict.mine), QuoteForMessage(conflict.stored));
    switch (m_dialogs.choose(m_window, text, ProductTitle, MessageIcon::Question,
                             ChangedNoteButtons, KeepBothButton)) {
    case 0:
        return NoteConflictChoice::KeepMine;
    case 1:
        // The reader's own text is not thrown away: it is offered back later.
        m_unsavedNotes->keep(conflict.id, conflict.mine);
        return NoteConflictChoice::KeepStored;
    // Any answer other than the first two buttons ends here, with the choice that drops neither
    // text.
    default:
        return NoteConflictChoice::KeepBoth;
    }
}

void NoteGuard::reportReadFailure(const QString& error)
{
    if (!m_quiet)
        m_dialogs.message(m_window, error, ProductTitle, MessageIcon::Exclamation,
                          MessageButtons::Ok);
}

void NoteGuard::reportBackupProblem(const QString& message)
{
    if (!m_quiet)
        m_dialogs.message(m_window, message, ProductTitle, MessageIcon::Exclamation,
                          MessageButtons::Ok);
}

void NoteGuard::startBackups()
{
    m_backups->start();
}

// In quiet mode nothing is opened and the files stay where they are, to be listed at a later
// start.
void NoteGuard::offerKeptNotes()
{
    const QVector<KeptNote> kept = ListKeptNotes(m_unsavedNotes->folders());
    if (kept.isEmpty() || m_quiet)
        return;
    m_dialogs.ShowInformation(
        m_window,
        (kept.size() == 1
             ? QStringLiteral("1 note could not be saved in the book in an earlier run and was "
                              "kept in a file.")
             : QStringLiteral("%1 notes could not be saved in the book in an earlier run and were "
                              "kept in files.")
                   .arg(kept.size())) +
            QStringLiteral(" The window that opens now lists them: put each back into its "
                           "section's note, keep it for later, or discard it."));
    // A window of its own, not the main window's child; the main window's
    // end closes it, and the guard deletes it when it goes.
    auto* window = new frmUnsavedNotes(*this, m_dialogs, kept);
    m_keptNotesWindow = window;
    window->show();
    window->raise();
    window->activateWindow();
}

// Writes the kept note on the assumption that the section has no note, and on a mismatch tries
// again with what was found. With "A" stored and "B" kept, round one is turned down and reports
// "A"; round two writes the two joined, expecting "A". If another program has stored "C" by then,
// round three joins "C" and "B". The file is removed only once the note is in the book.
QString NoteGuard::putBack(const KeptNote& kept)
{
    const bool shownHere = m_binding->isBound() && m_binding->boundId() == kept.id;
    // An unsaved edit in the box is based on the stored note, and writing under it would bring the
    // edit into conflict.
    if (shownHere && m_binding->isDirty())
        return QStringLiteral("You are editing the note on section %1: save it first (move to "
                              "another page), then put this one back.")
            .arg(SectionName(kept.id));
    QVariant expected;
    QString text = kept.note;
    for (int round = 0; round < MostPutBackRounds; ++round) {
        const NoteWriteResult result = m_book.writeNoteOver(kept.id, text, expected);
        if (result.outcome == NoteWriteResult::Outcome::Failed)
            return result.error;
        if (result.outcome == NoteWriteResult::Outcome::Written) {
            afterPutBack(kept.id, text);
            // A failed removal counts only if the file is still there; one that has already
            // vanished is as good as removed.
            if (!QFile::remove(kept.path) && QFile::exists(kept.path))
                return QStringLiteral("The note is back in section %1, but its file \"%2\" "
                                      "cannot be removed.")
                    .arg(SectionName(kept.id), shown(kept.path));
            return {};
        }
        const QString stored = noteOf(result.storedNote);
        // The section already holds this note, alone or at its end after a blank line, as after an
        // earlier round trip whose file stayed behind. It is not added twice; just the file goes.
        if (stored == kept.note || stored.endsWith(QStringLiteral("\r\n\r\n") + kept.note)) {
            afterPutBack(kept.id, stored);
            QFile::remove(kept.path);
            return {};
        }
        // The text is built anew from the kept note in each round, so joins from earlier rounds do
        // not pile up. A blank stored note is replaced, not joined.
        text = isEmptyNote(stored) ? kept.note : JoinedNotes(stored, kept.note);
        // The raw value is kept, not the text made from it, so that a null and an empty note
        // remain different for the next comparison.
        expected = result.storedNote;
    }
    return QStringLiteral("The note could not be put back: another program keeps changing the "
                          "note of section %1.")
        .arg(SectionName(kept.id));
}

// Refreshes the box only if it shows this section and has no unsaved edit, which a reload would
// replace.
void NoteGuard::afterPutBack(qint64 id, const QString& note)
{
    if (!m_binding->isBound() || m_binding->boundId() != id || m_binding->isDirty())
        return;
    // The record set's copy is changed first, so that the reload and m_noteChanged already find
    // the new text there.
    m_records.updateCachedNote(note);
    m_binding->reload();
    if (m_noteChanged)
        m_noteChanged();
}

} // namespace orisande
