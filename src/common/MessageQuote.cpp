#include "common/MessageQuote.h"

namespace orisande {

QString QuoteForMessage(const QString& text)
{
    if (text.size() <= QuotedTextLength)
        return text;
    qsizetype length = QuotedTextLength;
    // Never half a character outside the Basic Multilingual Plane.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length) + QChar(0x2026);
}

} // namespace orisande
