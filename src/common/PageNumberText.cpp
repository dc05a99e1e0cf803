/*
 * Writes a whole number through qint64, so "007" becomes "7"; anything else is only trimmed, and
 * null gives empty text.
 */
#include "common/PageNumberText.h"

namespace orisande {

QString PageNumberText(const QVariant& page)
{
    if (page.isNull())
        return {};
    bool isNumber = false;
    const double value = page.toDouble(&isNumber);
    if (isNumber && value == double(qint64(value)))
        return QString::number(qint64(value));
    return page.toString().trimmed();
}

} // namespace orisande
