#pragma once

#include <QString>
#include <QVariant>

namespace orisande {

// "Orisande p." and the page field as text; a null page adds nothing.
QString PageReference(const QVariant& page);

// What the File menu prints: the page text, an empty line, the page reference.
QString ComposePrintText(const QString& pageText, const QVariant& page);

} // namespace orisande
