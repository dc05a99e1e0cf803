#pragma once

#include "navigation/VisitTrail.h"
#include "shell/HistoryFile.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace orisande {

struct ProgramFlags;
class RecordSet;

// The reader's trail through the main window's record set: every jump begins
// a visit, paging with the navigator's next and previous moves its end, Back
// and Forward walk the visits, and the history file keeps them from run to
// run.
//
// Every change of the current record that the program does not make for
// itself (a page composition, Back, Forward) is a jump unless it comes from
// paging. The changes that one command makes (a query moves to its last row
// and back to its first) count as one: the trail takes the place where the
// record set comes to rest once the command is over, or once a message box
// it opened meanwhile is closed.
class ReadingTrail final : public QObject
{
    Q_OBJECT

public:
    ReadingTrail(RecordSet& records, ProgramFlags& flags, HistoryFile file);
    Q_DISABLE_COPY_MOVE(ReadingTrail)

    // Reads the history file: a notice for the reader when it could not be
    // used (it has been set aside), else empty.
    QString load();
    // The first page is shown: no visit is current.
    void start();
    // Writes the history file now (the program ends).
    void save();

    // The current record changed (outside a page composition).
    void recordChanged();
    // Paging with the navigator's next or previous move runs in between.
    void pagingBegins() { m_paging = true; }
    void pagingEnds() { m_paging = false; }
    // Begins a visit at the current place once the command that moves there
    // is over, even when the record set stays where it was.
    void beginVisit();
    // A command of its own is about to move the record set: what the changes
    // before it came to is taken now, so that they and it count apart even
    // when no event ran in between (two choices in one batch of key presses).
    void commandBegins() { settleNow(); }

    void back();
    void forward();
    bool canGoBack() const;
    bool canGoForward() const;
    // Goes to the section a visit began at: a jump, which begins a visit.
    void goTo(const Visit& visit);
    // Whether the reader can be taken to a section with the query in force.
    bool reachable(qint64 section) const;

    const QVector<Visit>& visits() const { return m_trail.visits(); }
    const HistoryFile& file() const { return m_file; }

Q_SIGNALS:
    // The visits, or where Back and Forward lead, may have changed.
    void changed();
    // The history file could not be written, the first time in this run:
    // the notice for the reader.
    void writeFailed(const QString& notice);

private:
    void settle();
    void settleNow();
    void walk(bool backwards);
    VisitPlace currentPlace() const;
    void write();

    RecordSet& m_records;
    ProgramFlags& m_flags;
    HistoryFile m_file;
    VisitTrail m_trail;
    QTimer m_settle;
    bool m_started = false;
    bool m_paging = false;
    bool m_walking = false; // Back or Forward moves the record set
    // What the changes since the trail last came to rest were.
    bool m_jumped = false;
    bool m_paged = false;
    bool m_forced = false;
    VisitPlace m_shown; // where the trail last came to rest
    bool m_shownQuery = false;
    bool m_writeFailureTold = false;
};

} // namespace orisande
