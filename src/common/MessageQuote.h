#pragma once

#include <QString>

namespace orisande {

// The most of a reader's text that a message box quotes.
inline constexpr int QuotedTextLength = 200;

// The text as a message quotes it: whole when it has at most
// QuotedTextLength characters, else its first QuotedTextLength and "…".
QString QuoteForMessage(const QString& text);

} // namespace orisande
