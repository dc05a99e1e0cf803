/*
 * Composes the text of a page by walking the record set from its current record, and records where
 * each section's body lies in that text. The offsets are taken on the uncut text while it grows;
 * the cut at the display limit comes last, and the record set is then put back on the first
 * section. The caption and the search in the page work on plain values and leave the record set
 * alone.
 */
#include "book/records/PageComposition.h"

#include "book/records/RecordSet.h"
#include "common/BusyCursor.h"
#include "common/ProgramFlags.h"
#include "common/Titles.h"

namespace orisande {
namespace {

const QString LineBreak = QStringLiteral("\r\n");

// Trims blanks only, as the numerals are padded with blanks.
QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

// WritingText for the length of a walk, cleared on every way out.
class WritingTextScope final
{
public:
    // While the flag is set, HandleRecordChange returns before it redraws the page, so the moves
    // of the walk do not start another one. The destructor sets it to false instead of restoring
    // the earlier value, so a nested scope would end the outer one's protection.
    explicit WritingTextScope(ProgramFlags& flags) : m_flags(flags) { m_flags.WritingText = true; }
    ~WritingTextScope() { m_flags.WritingText = false; }
    WritingTextScope(const WritingTextScope&) = delete;
    WritingTextScope& operator=(const WritingTextScope&) = delete;

private:
    ProgramFlags& m_flags;
};

} // namespace

QString ComposeSection(const QVariant& roman, const QVariant& body)
{
    const QString numeral = roman.isNull() ? QString() : trimBlanks(roman.toString());
    const QString text = body.isNull() ? QString() : body.toString();
    return numeral + QStringLiteral(". ") + text + LineBreak + LineBreak;
}

QString LimitPageText(const QString& text)
{
    if (text.size() <= PageDisplayLimit)
        return text;
    // The limit applies to the composed text alone; the dashes and the warning come on top, so the
    // result is longer than PageDisplayLimit.
    return text.left(PageDisplayLimit) + LineBreak + LineBreak + QString(17, QLatin1Char('-')) +
           LineBreak + TruncationWarning;
}

ComposedPage ComposePage(RecordSet& records, int paragraphsPerPage, ProgramFlags& flags)
{
    ComposedPage page;
    if (!records.hasCurrentRecord()) {
        page.error = QStringLiteral("There is no current section to show.");
        return page;
    }
    const BusyCursor busy;
    const WritingTextScope writing(flags);
    const int sections = qBound(1, paragraphsPerPage, 10);
    // The sections of the page and the one after it, whose page ends the caption.
    const RecordWalk walk(records, sections + 1);
    // Taken before the first move, as the walk changes the current record and the bookmark is the
    // way back.
    const RecordBookmark first = records.Bookmark();
    page.fromPage = records.field(QStringLiteral("page"));

    QString text;
    const RecordRow unread;
    for (int n = 1; n <= sections; ++n) {
        // When currentRow() gives null, the section is composed from a default row instead.
        const RecordRow* read = records.currentRow();
        const RecordRow& row = read ? *read : unread;
        // The row at hand may hold only the start of its body; the page needs all of it, so the
        // field is then asked for.
        const QVariant body = row.bodyIsStart ? records.field(QStringLiteral("body")) : row.body;
        const QString paragraph = ComposeSection(row.roman, body);
        PageSection section;
        section.id = row.id.toLongLong();
        section.numeral = row.roman.isNull() ? QString() : row.roman.toString().trimmed();
        section.page = row.page;
        section.paragraphStart = int(text.size());
        section.body = body.isNull() ? QString() : body.toString();
        // The paragraph ends with the body and two line breaks.
        section.bodyStart =
            int(text.size() + paragraph.size() - 2 * LineBreak.size() - section.body.size());
        // A body of 1000 characters that starts at 31000 shows 500 of them; one that starts at
        // 32000 leaves -500, which is held to 0.
        section.shownLength = int(qBound<qsizetype>(
            0, qsizetype(PageDisplayLimit) - section.bodyStart, section.body.size()));
        page.sections.append(section);
        text += paragraph;
        // The next row cannot be read, or the note could not be saved (the
        // reader has been told): the page ends here.
        if (!records.MoveNext())
            break;
        // Steps back from the end so that toPage below is read from the last section and not from
        // beyond it.
        if (records.EOF()) {
            records.MovePrevious();
            break;
        }
    }
    page.truncated = text.size() > PageDisplayLimit;
    page.text = LimitPageText(text);
    // After a full walk the current record is the section after the last one shown, so this can be
    // a later page than the last section's own.
    page.toPage = records.field(QStringLiteral("page"));
    records.setBookmark(first);
    return page;
}

QString AssignCaption(const QVariant& roman, const QVariant& fromPage, const QString& toPage,
                      bool queryActive)
{
    const QString numeral = roman.isNull() ? QString() : roman.toString();
    const QString section = numeral.isEmpty() ? QString() : QStringLiteral(" - Section ") + numeral;
    const QString from = PageNumberText(fromPage);
    // Pages 12 and 15 give "pp.12-15"; equal pages, or an active query, give just "p.12".
    if (from == toPage || queryActive)
        return ProductTitle + section + QStringLiteral("  p.") + from;
    return ProductTitle + section + QStringLiteral("  pp.") + from + QLatin1Char('-') + toPage;
}

int FindInPage(const QString& pageText, const QString& text, int from)
{
    // An empty text would match at any offset, so it is refused. A start equal to the text's
    // length is accepted and finds nothing.
    if (text.isEmpty() || from < 0 || from > pageText.size())
        return -1;
    return int(pageText.indexOf(text, from, Qt::CaseInsensitive));
}

} // namespace orisande
