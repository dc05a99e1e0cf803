#pragma once

#include "book/records/PageComposition.h"
#include "search/QueryBuilder.h"

#include <QList>
#include <QObject>
#include <optional>

class QLineEdit;

namespace orisande {

class HighlightHost;
class TextBox;

// Shows on the main window's page what the reader looks for: every
// occurrence of the find text and, while a query is in force, what each box
// matched in each section. It follows every page composition and every
// change of the find text; the page's text and selection stay as they are.
class PageHighlighter final : public QObject
{
    Q_OBJECT

public:
    // txtFind is the find box and txtMain the page of reader's window; the
    // highlighter goes before they do.
    PageHighlighter(HighlightHost& reader, QLineEdit* txtFind, TextBox* txtMain);
    Q_DISABLE_COPY_MOVE(PageHighlighter)

    // A page has just been composed from these sections.
    void showPage(const QList<PageSection>& sections);

private:
    void refresh();

    HighlightHost& m_reader;
    QLineEdit* m_txtFind;
    TextBox* m_txtMain;
    QList<PageSection> m_sections;
    std::optional<ParagraphQuery> m_query; // the query in force when the page was composed
};

} // namespace orisande
