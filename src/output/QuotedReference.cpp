#include "output/QuotedReference.h"

#include "common/LineBreaks.h"
#include "common/Titles.h"

namespace orisande {
namespace {

QString pageText(const QVariant& page)
{
    if (page.isNull())
        return {};
    bool isNumber = false;
    const double value = page.toDouble(&isNumber);
    if (isNumber && value == double(qint64(value)))
        return QString::number(qint64(value));
    return page.toString().trimmed();
}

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
    if (sections.isEmpty())
        return ProductTitle;
    const QuotedSection& first = sections.constFirst();
    const QString firstPage = pageText(first.page);
    if (sections.size() == 1)
        return start + QStringLiteral("Section %1, p.%2").arg(first.numeral, firstPage);
    if (consecutive(sections)) {
        const QuotedSection& last = sections.constLast();
        const QString lastPage = pageText(last.page);
        const QString pages = firstPage == lastPage
                                  ? QStringLiteral("p.") + firstPage
                                  : QStringLiteral("pp.%1-%2").arg(firstPage, lastPage);
        return start + QStringLiteral("Sections %1-%2, %3").arg(first.numeral, last.numeral, pages);
    }
    QStringList numerals;
    QStringList pages;
    for (const QuotedSection& section : sections) {
        numerals << section.numeral;
        pages << QStringLiteral("p.") + pageText(section.page);
    }
    return start + QStringLiteral("Sections ") + numerals.join(QStringLiteral(", ")) +
           QStringLiteral(", ") + pages.join(QStringLiteral(", "));
}

QString QuotationWithReference(const QString& quotation, const QVector<QuotedSection>& sections)
{
    return quotation + CrLf + QuotedReference(sections);
}

} // namespace orisande
