// The main window's care of the reader's notes: a note that cannot be saved,
// a stored note changed by another writer, a row that cannot be read, the
// daily backup, and an end without a reader to ask.
#include "book/file/BookDamage.h"
#include "book/file/BookDatabase.h"
#include "book/file/BookMessages.h"
#include "book/jet/JetImport.h"
#include "book/notes/BookBackup.h"
#include "book/notes/NoteBinding.h"
#include "book/notes/UnsavedNotes.h"
#include "book/records/RecordSet.h"
#include "book/reference/ReferenceTables.h"
#include "common/MessageQuote.h"
#include "common/Titles.h"
#include "common/ui/Dialogs.h"
#include "settings/LoadSaveSettings.h"
#include "settings/ProgramSettings.h"
#include "settings/SettingsStore.h"
#include "shell/ui/frmMain.h"

#include <QDir>

namespace orisande {
namespace {

// Protects what the reader has typed when a note cannot be stored, when another program has
// changed it, or when the session ends unattended. guardNotes sets up the chain: edits wait in the
// note binding, a backup hook runs before the database writes a note, and failures and conflicts
// come back to the methods below. m_quiet is the state they share: while it is set no message is
// shown, and a choice falls to the answer that loses nothing.
const QString EmptyBookMessage = QStringLiteral("The book %1 holds no sections.");
const QString ChangedNoteQuestion = QStringLiteral(
    "The note on section %1 was changed by another program while you were editing it.\r\n\r\n"
    "Your note:\r\n%2\r\n\r\nThe note now in the book:\r\n%3\r\n\r\nWhich do you want to keep?");
// The order is a contract: askAboutChangedNote reads the answer as a position in this list, and
// KeepBothButton must go on pointing at the last entry.
const QStringList ChangedNoteButtons = {QStringLiteral("Keep &mine"),
                                        QStringLiteral("Keep the &stored note"),
                                        QStringLiteral("Keep &both")};
constexpr int KeepBothButton = 2;

QString sectionName(qint64 id)
{
    // Entry 0 of the table is not used. An id outside the table, or one with a blank numeral, is
    // shown in plain digits, so 0 becomes "0".
    if (id >= 1 && id < qint64(RomanNumeral.size())) {
        const QString numeral = RomanNumeral[std::size_t(id)].trimmed();
        if (!numeral.isEmpty())
            return numeral;
    }
    return QString::number(id);
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// Needs the database and the record set to exist, since the objects made here refer to them.
void frmMain::guardNotes()
{
    const QString backups = BackupFolder(m_folders.userDataFolder);
    m_unsavedNotes = std::make_unique<UnsavedNotes>(UnsavedNotesFolder(m_folders.userDataFolder));
    m_backups = std::make_unique<BookBackups>(*m_database, backups);
    m_backups->setReport([this](const QString& message) { reportBackupProblem(message); });
    // The hook looks up m_backups at each write, so that object has to be in place before the
    // first note is stored.
    m_database->setBeforeNoteWrite([this] { m_backups->beforeNoteWrite(); });
    m_noteBinding = std::make_unique<NoteBinding>(*m_datMain);
    m_noteBinding->setWriteFailed([this](const QString& error) { reportNoteNotSaved(error); });
    m_noteBinding->setConflictResolver(
        [this](const NoteConflict& conflict) { return askAboutChangedNote(conflict); });
    m_datMain->setReadFailed([this](const QString& error) { reportReadFailure(error); });
}

QString frmMain::openFailure(const QString& error) const
{
    // Damage is looked for in SQLite files alone; for another kind of file the error is passed on
    // as it came.
    if (DetectBookFileKind(m_databaseName) != BookFileKind::Sqlite)
        return error;
    if (const std::optional<QString> damage = BookDamage(m_databaseName))
        return DamagedBookMessage(m_databaseName, *damage, BackupFolder(m_folders.userDataFolder));
    return error;
}

// The tests go from the most telling to the least: damage first, then an empty error, which here
// means a book without sections. A message that already names the book is not wrapped a second
// time.
QString frmMain::refreshFailure(const QString& error) const
{
    const QString& path = m_database->path();
    if (const std::optional<QString> damage = m_database->damage())
        return DamagedBookMessage(path, *damage, m_database->backupFolder());
    if (error.isEmpty())
        return EmptyBookMessage.arg(path);
    if (error.startsWith(QLatin1String("The book ")))
        return error;
    return QStringLiteral("The book \"%1\" cannot be read: %2").arg(shown(path), error);
}

// True also covers the case of no binding yet. False means that the note is not stored, and that
// the reader has been told unless m_quiet is set.
bool frmMain::writePendingNote()
{
    if (!m_noteBinding)
        return true;
    const QString error = m_noteBinding->flush();
    if (error.isEmpty())
        return true;
    reportNoteNotSaved(error);
    return false;
}

void frmMain::reportNoteNotSaved(const QString& error)
{
    const QString& note = m_noteBinding->text();
    // The copy is written before the quiet test, so the text is kept even when no message can be
    // shown.
    const UnsavedNotes::Copy copy = m_unsavedNotes->keep(m_noteBinding->boundId(), note);
    if (m_quiet)
        return;
    QString text = error + QStringLiteral("\r\n\r\n");
    // Left out once the window is unloaded, as there is no note box left to return to.
    if (!m_unloaded)
        text += QStringLiteral("Your note stays in the note box; the page moves on once it is "
                               "saved (or once you undo your change). ");
    if (copy.error.isEmpty())
        text += QStringLiteral("A copy of your note is in the file \"%1\".").arg(shown(copy.path));
    else
        text += QStringLiteral("A copy of your note could not be written to a file either: %1.")
                    .arg(copy.error);
    text += QStringLiteral("\r\n\r\nYour note:\r\n") + QuoteForMessage(note);
    m_dialogs.message(this, text, ProductTitle, MessageIcon::Exclamation, MessageButtons::Ok);
}

NoteConflictChoice frmMain::askAboutChangedNote(const NoteConflict& conflict)
{
    // Without a reader to ask, nothing is thrown away.
    if (m_quiet)
        return NoteConflictChoice::KeepBoth;
    const QString text = ChangedNoteQuestion.arg(
        sectionName(conflict.id), QuoteForMessage(conflict.mine), QuoteForMessage(conflict.stored));
    switch (m_dialogs.choose(this, text, ProductTitle, MessageIcon::Question, ChangedNoteButtons,
                             KeepBothButton)) {
    case 0:
        return NoteConflictChoice::KeepMine;
    case 1:
        return NoteConflictChoice::KeepStored;
    // Any answer other than the first two, whatever its number, keeps both notes.
    default:
        return NoteConflictChoice::KeepBoth;
    }
}

void frmMain::reportReadFailure(const QString& error)
{
    if (!m_quiet)
        m_dialogs.message(this, error, ProductTitle, MessageIcon::Exclamation, MessageButtons::Ok);
}

void frmMain::reportBackupProblem(const QString& message)
{
    if (!m_quiet)
        m_dialogs.message(this, message, ProductTitle, MessageIcon::Exclamation,
                          MessageButtons::Ok);
}

// The quiet state stays on here, unlike in CommitData, because the window is closing.
void frmMain::EndQuietly()
{
    m_quiet = true;
    close();
}

void frmMain::CommitData()
{
    const bool wasQuiet = m_quiet;
    m_quiet = true;
    writePendingNote();
    // The write may have settled a conflict and so changed the stored note, which is then shown. A
    // note still unsaved is left alone, or the reader's text would be replaced.
    if (m_noteBinding && !m_noteBinding->isDirty())
        showCurrentNote();
    SaveSettings(m_store, m_settings);
    // The earlier state is put back because the window may stay open after this call.
    m_quiet = wasQuiet;
}

} // namespace orisande
