#pragma once

#include <QList>

namespace orisande {

// A run of characters in a text: 0-based start and length.
struct TextSpan
{
    int start = 0;
    int length = 0;

    int end() const { return start + length; }
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

using TextSpans = QList<TextSpan>;

} // namespace orisande
