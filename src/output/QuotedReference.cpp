/*
 * Builds the reference line for a quotation, choosing the wording by the number of sections and by
 * whether their IDs follow one another without a gap.
 */
#include "output/QuotedReference.h"

#include "common/LineBreaks.h"
#include "common/PageNumberText.h"
#include "common/Titles.h"

namespace orisande {
namespace {

// IDs 12, 13, 14 pass; 12, 14 fails, and so does 13, 12, because the order counts.
bool consecutive(const QVector<QuotedSection>& sections)
{
    for (qsizetype i = 1; i < sections.size(); ++i) {
        if (sections.at(i).id != sections.at(i - 1).id + 1)
            return false;
    }
    return true;
}

} // namespace

QString QuotedReference(const QVector<QuotedSection>& sections)
{
    const QString start = ProductTitle + QStringLiteral(", ");
    // No sections leaves the title alone, without the comma that start carries.
    if (sections.isEmpty())
        return ProductTitle;
    const QuotedSection& first = sections.constFirst();
    const QString firstPage = PageNumberText(first.page);
    if (sections.size() == 1)
        return start + QStringLiteral("Section %1, p.%2").arg(first.numeral, firstPage);
    if (consecutive(sections)) {
        const QuotedSection& last = sections.constLast();
        const QString lastPage = PageNumberText(last.page);
        // Compares the page texts, so the range form appears only when the reader would see two
        // different numbers.
        const QString pages = firstPage == lastPage
                                  ? QStringLiteral("p.") + firstPage
                                  : QStringLiteral("pp.%1-%2").arg(firstPage, lastPage);
        return start + QStringLiteral("Sections %1-%2, %3").arg(first.numeral, last.numeral, pages);
    }
    QStringList numerals;
    QStringList pages;
    // Pages are not merged: two separate sections on page 45 give "p.45, p.45", one entry per
    // numeral.
    for (const QuotedSection& section : sections) {
        numerals << section.numeral;
        pages << QStringLiteral("p.") + PageNumberText(section.page);
    }
    return start + QStringLiteral("Sections ") + numerals.join(QStringLiteral(", ")) +
           QStringLiteral(", ") + pages.join(QStringLiteral(", "));
}

QString QuotationWithReference(const QString& quotation, const QVector<QuotedSection>& sections)
{
    return quotation + CrLf + QuotedReference(sections);
}

} // namespace orisande
