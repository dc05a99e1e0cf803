#include "search/ui/PageHighlighter.h"

#include "book/RecordSet.h"
#include "common/HighlightColour.h"
#include "common/ui/TextBox.h"
#include "search/PageHighlights.h"
#include "search/QueryInForce.h"
#include "shell/ui/frmMain.h"

#include <QLineEdit>

namespace orisande {

PageHighlighter::PageHighlighter(frmMain& window) : QObject(&window), m_window(window)
{
    setObjectName(QStringLiteral("pageHighlighter"));
    connect(m_window.txtFind(), &QLineEdit::textChanged, this, &PageHighlighter::refresh);
}

void PageHighlighter::showPage(const QList<PageSection>& sections)
{
    m_sections = sections;
    m_query = QueryInForce(m_window.datMain().recordSource());
    refresh();
}

void PageHighlighter::refresh()
{
    TextBox* page = m_window.txtMain();
    const QPalette& colours = page->palette();
    page->setHighlights(
        PageHighlightSpans(page->text(), m_sections, m_window.txtFind()->text(), m_query),
        HighlightColour(colours.color(QPalette::Base), colours.color(QPalette::Text)));
}

} // namespace orisande
