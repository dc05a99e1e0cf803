#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

namespace orisande {

// A section a quotation is taken from.
struct QuotedSection
{
    qint64 id = 0;
    QString numeral; // trimmed
    QVariant page;   // where it begins
};

// The reference line of a quotation from these sections (in page order):
// "Orisande, Section XII, p.45" for one; "Orisande, Sections XII-XIV,
// pp.45-49" for consecutive ones ("p.45" when the pages are the same);
// "Orisande, Sections XII, XV, p.45, p.52" for sections that are not.
QString QuotedReference(const QVector<QuotedSection>& sections);

// What Copy with Reference puts on the clipboard: the quotation, CR LF and
// its reference line.
QString QuotationWithReference(const QString& quotation, const QVector<QuotedSection>& sections);

} // namespace orisande
