#pragma once

#include "book/PageComposition.h"
#include "search/QueryBuilder.h"

#include <QList>
#include <QObject>
#include <optional>

namespace orisande {

class frmMain;

// Shows on the main window's page what the reader looks for: every
// occurrence of the find text and, while a query is in force, what each box
// matched in each section. It follows every page composition and every
// change of the find text; the page's text and selection stay as they are.
class PageHighlighter final : public QObject
{
    Q_OBJECT

public:
    explicit PageHighlighter(frmMain& window);
    Q_DISABLE_COPY_MOVE(PageHighlighter)

    // A page has just been composed from these sections.
    void showPage(const QList<PageSection>& sections);

private:
    void refresh();

    frmMain& m_window;
    QList<PageSection> m_sections;
    std::optional<ParagraphQuery> m_query; // the query in force when the page was composed
};

} // namespace orisande
