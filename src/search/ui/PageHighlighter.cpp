/*
 * Combines the sections and query captured at the last showPage with the find box's text as it is
 * now, and hands the resulting spans to the page. Typing in the find box redoes only the find text
 * part, since refresh reuses the captured query.
 */
#include "search/ui/PageHighlighter.h"

#include "book/records/RecordSet.h"
#include "common/HighlightColour.h"
#include "common/ProgramFlags.h"
#include "common/ui/TextBox.h"
#include "search/PageHighlights.h"
#include "search/QueryInForce.h"
#include "search/ui/HighlightHost.h"

#include <QLineEdit>

namespace orisande {

PageHighlighter::PageHighlighter(HighlightHost& reader, QLineEdit* txtFind, TextBox* txtMain)
    : m_reader(reader), m_txtFind(txtFind), m_txtMain(txtMain)
{
    setObjectName(QStringLiteral("pageHighlighter"));
    connect(m_txtFind, &QLineEdit::textChanged, this, &PageHighlighter::refresh);
}

void PageHighlighter::showPage(const QList<PageSection>& sections)
{
    m_sections = sections;
    m_query = QueryInForce(m_reader.queryState(), m_reader.flags().QueryActive,
                           m_reader.datMain().recordSource());
    refresh();
}

void PageHighlighter::refresh()
{
    TextBox* page = m_txtMain;
    const QPalette& colours = page->palette();
    // The colour is worked out from the page's palette at each refresh, so it goes with the base
    // and text colours then in use.
    page->setHighlights(
        PageHighlightSpans(page->text(), m_sections, m_txtFind->text(), m_query),
        HighlightColour(colours.color(QPalette::Base), colours.color(QPalette::Text)));
}

} // namespace orisande
