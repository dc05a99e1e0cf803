#pragma once

#include <QVariant>

namespace orisande {

// One row of tblMain as a fixture or the sample book writes it.
struct BookRow
{
    qint64 id = 0;
    QVariant page;  // null allowed
    QVariant roman; // null or text
    QVariant body;
    QVariant note;
};

} // namespace orisande
