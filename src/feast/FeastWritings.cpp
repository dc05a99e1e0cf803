/*
 * Words the blocks of the programme, the rows of the selection list and the question asked when
 * too few writings are found, with textOf turning null fields into empty text.
 */
#include "feast/FeastWritings.h"

#include "common/LineBreaks.h"
#include "common/Titles.h"

namespace orisande {
namespace {

QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

QString ComposeFeastBlock(const QString& communityName, const QString& feastLine,
                          const QVariant& roman, const QVariant& body, const QVariant& page)
{
    return communityName + QStringLiteral("  -  The Feast of ") + feastLine + CrLf + CrLf +
           textOf(roman).trimmed() + QStringLiteral("  ") + textOf(body) + CrLf + CrLf +
           ProductTitle + QStringLiteral(" p.") + textOf(page);
}

QString FeastSelectLine(const QVariant& roman, const QVariant& page, const QVariant& body)
{
    // The numeral is padded but not cut, so one longer than 10 characters pushes the rest of the
    // row to the right. The body is trimmed before the cut, so leading blanks use up none of the
    // 70 characters.
    return textOf(roman).trimmed().leftJustified(10, QLatin1Char(' ')) + QStringLiteral(" Page: ") +
           textOf(page).trimmed() + QStringLiteral("    ") +
           LineBreaksAsBlanks(textOf(body).trimmed().left(70)) + QStringLiteral("...");
}

QString OnlyFoundQuestion(int found, int requested)
{
    return QStringLiteral("Only ") + QString::number(found) +
           QStringLiteral(" Writings were found, while you requested  ") +
           QString::number(requested) + CrLf + CrLf + QStringLiteral("Continue on?");
}

} // namespace orisande
