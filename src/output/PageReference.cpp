/*
 * Forms the page reference that closes both exported and printed text, so page 12 reads as the
 * product title and " p.12" in each.
 */
#include "output/PageReference.h"

#include "common/LineBreaks.h"
#include "common/Titles.h"
#include "output/OutputTexts.h"

namespace orisande {

QString PageReference(const QVariant& page)
{
    return ProductTitle + QStringLiteral(" p.") + (page.isNull() ? QString() : page.toString());
}

QString ComposePrintText(const QString& pageText, const QVariant& page)
{
    return pageText + CrLf + CrLf + PageReference(page);
}

} // namespace orisande
