#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace orisande {

inline constexpr int HeaderNumeralWidth = 10;
inline constexpr int HeaderTextLength = 70;

// The page column of a header line: the trimmed page, seven blanks for an
// empty page text, one blank for a page that holds no value.
QString HeaderPageText(const QVariant& page);

// One line of the headers index: the numeral padded to ten characters,
// " Page: ", the page column, four blanks, the first 70 characters of the
// trimmed text (a line break in them shown as a blank, so the line stays one
// row of the list) and "...". Nothing when the numeral is null or longer than
// the ten-character field.
std::optional<QString> HeaderLine(const QVariant& roman, const QVariant& page,
                                  const QVariant& body);

} // namespace orisande
