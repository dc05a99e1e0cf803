// The main window's section scroll bar marks: where the sections lie that
// hold the query's or the find box's text.
#include "book/records/RecordSet.h"
#include "common/HighlightColour.h"
#include "common/ui/TextBox.h"
#include "navigation/ui/SectionScrollBar.h"
#include "search/ui/SectionMarkFinder.h"
#include "shell/ui/MainControls.h"
#include "shell/ui/frmMain.h"

#include <QLineEdit>

namespace orisande {

// Keeps the marks on the section scroll bar in step with the find box and the record source.
// startMarks joins the finder's results to the bar and then runs followMarks once, so marks need
// no first edit; later runs come from edits and from pages shown. The database and the controls
// must exist before.
void frmMain::startMarks()
{
    m_markFinder = std::make_unique<SectionMarkFinder>(*m_database);
    auto* bar = qobject_cast<SectionScrollBar*>(m_controls->hsbMain);
    connect(
        m_markFinder.get(), &SectionMarkFinder::marksFound, bar,
        [bar](const QVector<double>& places, int sections) { bar->setMarks(places, sections); });
    connect(m_controls->txtFind, &QLineEdit::textChanged, this, &frmMain::followMarks);
    connect(this, &frmMain::pageShown, this, &frmMain::followMarks);
    followMarks();
}

void frmMain::followMarks()
{
    if (!m_markFinder || !m_datMain)
        return;
    const QPalette& colours = m_controls->txtMain->palette();
    // The colour is worked out again on each run, so a changed palette takes effect here.
    qobject_cast<SectionScrollBar*>(m_controls->hsbMain)
        ->setMarkColour(
            HighlightColour(colours.color(QPalette::Base), colours.color(QPalette::Text)));
    // The rows go as a function, which leaves it to the finder whether to collect them.
    m_markFinder->follow(m_controls->txtFind->text(), m_datMain->recordSource(),
                         [this] { return recordSetRows(); });
}

FindAllRows frmMain::recordSetRows() const
{
    FindAllRows rows;
    rows.wholeTable = m_datMain->recordSource() == BookTableName;
    rows.ids.reserve(m_datMain->RecordCount());
    for (int position = 0; position < m_datMain->RecordCount(); ++position)
        rows.ids.append(m_datMain->idAt(position));
    return rows;
}

} // namespace orisande
