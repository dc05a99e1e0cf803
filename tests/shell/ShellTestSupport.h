#pragma once

// Small helpers the shell tests share.

#include "book/file/BookWriter.h"
#include "support/StoredNote.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <sqlite3.h>

namespace orisande::test {

// The paragraph a section contributes to the page: numeral, ". ", body, two CR LF.
inline QString Paragraph(const BookRow& row)
{
    return row.roman.toString().trimmed() + QStringLiteral(". ") + row.body.toString() +
           QStringLiteral("\r\n\r\n");
}

} // namespace orisande::test
