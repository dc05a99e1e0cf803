/*
 * Gathers changes of the current record as flags and settles them into the trail once the event
 * loop runs again. recordChanged() and beginVisit() raise a flag and start the timer; settleNow()
 * compares the place come to rest at with the last one, tells the trail and clears the flags. Back
 * and Forward settle what is pending first, then move the record set with m_walking raised, so
 * that their own move is not taken for a jump. The history file is written when a visit begins,
 * after a walk and on save().
 */
#include "shell/ui/ReadingTrail.h"

#include "book/records/RecordSet.h"
#include "common/ProgramFlags.h"

#include <QApplication>
#include <QDir>
#include <QScopedValueRollback>

namespace orisande {
namespace {

// While a message box is open, the command that opened it is not over.
constexpr int ModalWaitMs = 50;

} // namespace

ReadingTrail::ReadingTrail(RecordSet& records, ProgramFlags& flags, HistoryFile file)
    : m_records(records), m_flags(flags), m_file(std::move(file))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(0);
    connect(&m_settle, &QTimer::timeout, this, &ReadingTrail::settle);
}

QString ReadingTrail::load()
{
    HistoryFile::Reading reading = m_file.read();
    m_trail = VisitTrail(std::move(reading.visits));
    return reading.notice;
}

void ReadingTrail::start()
{
    m_started = true;
    // Whatever was pending is dropped, so showing the first page begins no visit.
    m_jumped = m_paged = m_forced = false;
    m_settle.stop();
    m_shown = currentPlace();
    m_shownQuery = m_flags.QueryActive;
    Q_EMIT changed();
}

void ReadingTrail::save()
{
    // A change whose timer has not fired yet must still get into the file.
    settleNow();
    write();
}

void ReadingTrail::recordChanged()
{
    if (!m_started || m_walking)
        return;
    if (m_paging)
        m_paged = true;
    else
        m_jumped = true;
    // Starting a running timer begins its wait anew, so several changes made by one command are
    // settled together.
    m_settle.start();
}

void ReadingTrail::beginVisit()
{
    m_forced = true;
    m_settle.start();
}

void ReadingTrail::settle()
{
    if (QApplication::activeModalWidget()) {
        m_settle.start(ModalWaitMs);
        return;
    }
    // start(ModalWaitMs) also changed the timer's interval; without this, later changes would wait
    // 50 ms too.
    m_settle.setInterval(0);
    settleNow();
}

void ReadingTrail::settleNow()
{
    if (!m_jumped && !m_paged && !m_forced)
        return;
    m_settle.stop();
    const VisitPlace place = currentPlace();
    const bool query = m_flags.QueryActive;
    const QDateTime now = QDateTime::currentDateTime();
    bool began = false;
    if (place.section == 0) {
        // No section is shown (an empty record set): nowhere to be.
    } else if (m_forced || (m_jumped && (place != m_shown || query != m_shownQuery))) {
        m_trail.jumped(place, now, query);
        began = true;
    } else if (m_paged || m_jumped) {
        // A jump that came back to where it started, with the same query, also lands here and is
        // dropped by this test. With a new place, only paging gets this far.
        if (place != m_shown)
            began = m_trail.paged(m_shown, place, now, query);
    }
    m_jumped = m_paged = m_forced = false;
    m_shown = place;
    m_shownQuery = query;
    if (began)
        write(); // the visit before it has ended
    Q_EMIT changed();
}

void ReadingTrail::back()
{
    walk(true);
}

void ReadingTrail::forward()
{
    walk(false);
}

void ReadingTrail::walk(bool backwards)
{
    settleNow();
    // Kept because the trail takes its step before the record set moves, and that move may fail.
    const VisitTrail before = m_trail;
    const auto can = [this](qint64 section) { return reachable(section); };
    const std::optional<Visit> to = backwards ? m_trail.back(can) : m_trail.forward(can);
    if (!to)
        return;
    bool moved = false;
    {
        const QScopedValueRollback walking(m_walking, true);
        // A walk returns to where the visit ended, after any paging in it, whereas goTo() goes to
        // where it began.
        moved = m_records.FindFirst(SectionCriteria(to->ended.section)) && !m_records.NoMatch();
    }
    if (!moved) {
        m_trail = before; // the record set stayed (a note that could not be saved)
        Q_EMIT changed();
        return;
    }
    // recordChanged() ignored this move, so the resting place is set by hand; otherwise the next
    // change would be compared with the place before the walk.
    m_shown = currentPlace();
    m_shownQuery = m_flags.QueryActive;
    write(); // the visit it left has ended
    Q_EMIT changed();
}

bool ReadingTrail::canGoBack() const
{
    return m_trail.canGoBack([this](qint64 section) { return reachable(section); });
}

bool ReadingTrail::canGoForward() const
{
    return m_trail.canGoForward([this](qint64 section) { return reachable(section); });
}

void ReadingTrail::goTo(const Visit& visit)
{
    // Taken first: visit may be one of the trail's own, which settling may move.
    const qint64 section = visit.began.section;
    if (!reachable(section))
        return;
    settleNow();
    // Raised before the move, so that choosing the section already shown still begins a visit.
    beginVisit();
    m_records.FindFirst(SectionCriteria(section));
}

bool ReadingTrail::reachable(qint64 section) const
{
    return m_records.PositionOf(section) >= 0;
}

VisitPlace ReadingTrail::currentPlace() const
{
    if (!m_records.hasCurrentRecord())
        return {};
    const QVariant roman = m_records.field(QStringLiteral("roman"));
    return {m_records.field(QStringLiteral("ID")).toLongLong(),
            roman.isNull() ? QString() : roman.toString().trimmed(),
            m_records.field(QStringLiteral("page")).toLongLong()};
}

void ReadingTrail::write()
{
    const QString error = m_file.write(m_trail.visits());
    // Later writes are still tried after a failure; it is the notice that is given once.
    if (error.isEmpty() || m_writeFailureTold)
        return;
    m_writeFailureTold = true;
    Q_EMIT writeFailed(QStringLiteral("The reading history cannot be written to %1 (%2). Back, "
                                      "Forward and History go on for this run; the places you "
                                      "read will not be there at the next start.")
                           .arg(QDir::toNativeSeparators(m_file.path()), error));
}

} // namespace orisande
