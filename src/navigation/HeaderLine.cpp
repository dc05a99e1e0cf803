/*
 * Composes one line of the headers index from a record's fields, with the numeral padded so that
 * the page column starts at the same character in each line.
 */
#include "navigation/HeaderLine.h"

#include "common/LineBreaks.h"

namespace orisande {

QString HeaderPageText(const QVariant& page)
{
    // Null has to be tested first: its text is empty too and would otherwise get seven blanks.
    if (page.isNull())
        return QStringLiteral(" ");
    const QString text = page.toString().trimmed();
    return text.isEmpty() ? QString(7, QLatin1Char(' ')) : text;
}

std::optional<QString> HeaderLine(const QVariant& roman, const QVariant& page, const QVariant& body)
{
    if (roman.isNull())
        return std::nullopt;
    const QString numeral = roman.toString().trimmed();
    if (numeral.size() > HeaderNumeralWidth)
        return std::nullopt;
    // The length check above keeps the padding from going negative; "XII" gets seven blanks.
    return numeral + QString(HeaderNumeralWidth - numeral.size(), QLatin1Char(' ')) +
           QStringLiteral(" Page: ") + HeaderPageText(page) + QStringLiteral("    ") +
           LineBreaksAsBlanks(body.toString().trimmed().left(HeaderTextLength)) +
           QStringLiteral("...");
}

} // namespace orisande
