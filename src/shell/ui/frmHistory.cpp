/*
 * Lists the visits of a ReadingTrail and jumps to where the chosen one began. Each row stores its
 * visit's number, and that number alone ties a line to the trail: fill() rebuilds all rows
 * whenever the trail reports a change, and goToLine() looks the number up among the current visits
 * before asking the trail to go there. The trail is held by reference, so it must outlive the
 * window.
 */
#include "shell/ui/frmHistory.h"

#include "common/ui/TabOrder.h"
#include "common/ui/TwipsGeometry.h"
#include "shell/ui/ReadingTrail.h"

#include <QListWidget>
#include <QPushButton>

namespace orisande {
namespace {

constexpr int NumberRole = Qt::UserRole;

// Falls back to the section number when the numeral is empty: section 12 on page 340 then reads
// "12 p.340".
QString placeText(const VisitPlace& place)
{
    return QStringLiteral("%1 p.%2")
        .arg(place.numeral.isEmpty() ? QString::number(place.section) : place.numeral)
        .arg(place.page);
}

} // namespace

QString frmHistory::VisitLine(const Visit& visit)
{
    QString line = placeText(visit.began);
    if (visit.ended != visit.began)
        line += QStringLiteral(" to ") + placeText(visit.ended);
    line += QStringLiteral("    ") + visit.when.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    if (visit.query)
        line += QStringLiteral("  (query)");
    return line;
}

frmHistory::frmHistory(ReadingTrail& trail, QWidget* parent) : QDialog(parent), m_trail(trail)
{
    setObjectName(QStringLiteral("frmHistory"));
    // Closing deletes the dialog, so it must be created with new, and a plain pointer kept to it
    // dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("History"));
    SetTwipsWidth(this, 6000);
    SetTwipsHeight(this, 5010);

    m_lstHistory = new QListWidget(this);
    m_lstHistory->setObjectName(QStringLiteral("lstHistory"));
    m_lstHistory->setAccessibleName(QStringLiteral("Visits, newest first"));
    m_lstHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    SetTwipsGeometry(m_lstHistory, 120, 120, 5760, 4200);
    m_cmdGo = new QPushButton(QStringLiteral("&Go"), this);
    m_cmdGo->setObjectName(QStringLiteral("cmdGo"));
    SetTwipsGeometry(m_cmdGo, 2640, 4500, 1545, 375);
    m_cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    SetTwipsGeometry(m_cmdClose, 4335, 4500, 1545, 375);
    SetTabOrder({m_lstHistory, m_cmdGo, m_cmdClose});

    // The list takes Enter itself (activated); no button is the default, so
    // one Enter goes once.
    connect(m_lstHistory, &QListWidget::activated, this, &frmHistory::goToLine);
    connect(m_cmdGo, &QPushButton::clicked, this, &frmHistory::goToLine);
    connect(m_cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(&m_trail, &ReadingTrail::changed, this, &frmHistory::fill);
    CenterForm(this);
    fill();
    m_lstHistory->setFocus();
}

void frmHistory::fill()
{
    // The chosen number is copied out first because clear() deletes the items, leaving current
    // dangling.
    const QListWidgetItem* current = m_lstHistory->currentItem();
    const QVariant chosen = current ? current->data(NumberRole) : QVariant();
    m_lstHistory->clear();
    const QVector<Visit>& visits = m_trail.visits();
    for (auto visit = visits.crbegin(); visit != visits.crend(); ++visit) {
        auto* item = new QListWidgetItem(VisitLine(*visit), m_lstHistory);
        item->setData(NumberRole, visit->number);
        if (!m_trail.reachable(visit->began.section))
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        if (chosen.isValid() && chosen.toULongLong() == visit->number)
            m_lstHistory->setCurrentItem(item);
    }
    // With no earlier choice, or when its visit has left the trail, the newest reachable visit
    // becomes current. If none is reachable, no row is chosen and goToLine() does nothing.
    if (!m_lstHistory->currentItem()) {
        for (int row = 0; row < m_lstHistory->count(); ++row) {
            if (m_lstHistory->item(row)->flags() & Qt::ItemIsEnabled) {
                m_lstHistory->setCurrentRow(row);
                break;
            }
        }
    }
}

void frmHistory::goToLine()
{
    const QListWidgetItem* item = m_lstHistory->currentItem();
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    const quint64 number = item->data(NumberRole).toULongLong();
    for (const Visit& visit : m_trail.visits()) {
        if (visit.number == number) {
            // Going there begins a new visit, which can change the container this loop walks, so
            // the function returns without another step.
            m_trail.goTo(visit);
            return;
        }
    }
}

} // namespace orisande
