/*
 * Brings mixed line breaks to one form, working on its own copy of the text.
 */
#include "common/LineBreaks.h"

namespace orisande {
namespace {

bool isLoneBreak(QChar ch)
{
    return ch == QLatin1Char('\r') || ch == QLatin1Char('\n') || ch == QChar::LineSeparator ||
           ch == QChar::ParagraphSeparator;
}

} // namespace

QString ToCrLf(QString text)
{
    // Pairs go first: the loop would otherwise turn CR LF into two breaks and add an empty line.
    text.replace(CrLf, QLatin1String("\n"));
    for (QChar& ch : text) {
        if (isLoneBreak(ch))
            ch = QLatin1Char('\n');
    }
    return text.replace(QLatin1Char('\n'), CrLf);
}

QString LineBreaksAsBlanks(QString text)
{
    text.replace(CrLf, QLatin1String(" "));
    for (QChar& ch : text) {
        if (isLoneBreak(ch))
            ch = QLatin1Char(' ');
    }
    return text;
}

} // namespace orisande
