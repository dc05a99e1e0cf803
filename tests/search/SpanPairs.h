#pragma once

#include "common/TextSpan.h"

#include <QList>
#include <QPair>

namespace orisande::test {

using Spans = QList<QPair<int, int>>; // start, length

// Spans as (start, length) pairs, for comparing with a list written out.
inline Spans pairs(const TextSpans& spans)
{
    Spans found;
    for (const TextSpan& span : spans)
        found.append({span.start, span.length});
    return found;
}

} // namespace orisande::test
