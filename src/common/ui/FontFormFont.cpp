/*
 * Turns a stored font choice into a concrete font for a picker to open on, and the picker's result
 * back into a choice to store. The answer is worked out by comparing the chosen font with the
 * start font, so FontFormAnswer needs the very font that FontFormStart gave for the same stored
 * choice.
 */
#include "common/ui/FontFormFont.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace orisande {
namespace {

QString withoutFoundry(const QString& family)
{
    // In "C059 [UKWN]" the bracket is found at 4, so the first four characters, "C059", remain. A
    // name that begins with the bracket is left whole rather than cut to nothing.
    const qsizetype bracket = family.indexOf(QLatin1String(" ["));
    return bracket > 0 && family.endsWith(QLatin1Char(']')) ? family.left(bracket) : family;
}

// The family's style for the boldness and slant: the one the system itself
// matches, else the first that has both.
QString styleFor(const QString& family, const QFontInfo& matched, bool bold, bool italic)
{
    const QStringList styles = QFontDatabase::styles(family);
    if (styles.contains(matched.styleName()))
        return matched.styleName();
    for (const QString& style : styles) {
        if (QFontDatabase::bold(family, style) == bold &&
            QFontDatabase::italic(family, style) == italic)
            return style;
    }
    return {};
}

} // namespace

QFont FontFormStart(const FontChoice& stored)
{
    QFont wanted(stored.family);
    wanted.setBold(stored.bold);
    wanted.setItalic(stored.italic);
    if (stored.pointSize > 0)
        wanted.setPointSizeF(stored.pointSize);
    const QFontInfo matched(wanted);

    QFont start(matched.family());
    if (stored.pointSize > 0)
        start.setPointSizeF(stored.pointSize);
    start.setBold(stored.bold);
    start.setItalic(stored.italic);
    const QString style = styleFor(matched.family(), matched, stored.bold, stored.italic);
    // Without a style name, the bold and italic flags set above are left to pick the face.
    if (!style.isEmpty())
        start.setStyleName(style);
    return start;
}

FontChoice FontFormAnswer(const FontChoice& stored, const QFont& start, const QFont& chosen)
{
    const QString family = withoutFoundry(chosen.family());
    const bool sameFamily =
        family.compare(withoutFoundry(start.family()), Qt::CaseInsensitive) == 0;
    // An empty start style counts as changed, so bold and italic are then read from the chosen
    // font.
    const bool sameStyle = !start.styleName().isEmpty() && chosen.styleName() == start.styleName();
    const bool sameSize = qFuzzyCompare(chosen.pointSizeF(), start.pointSizeF());
    if (sameFamily && sameStyle && sameSize)
        return stored;
    FontChoice answer{sameFamily ? stored.family : family, chosen.pointSizeF(), chosen.bold(),
                      chosen.italic()};
    // The style shown may lack the stored boldness or slant; as the reader did not change it, the
    // stored flags stay.
    if (sameFamily && sameStyle) {
        answer.bold = stored.bold;
        answer.italic = stored.italic;
    }
    return answer;
}

} // namespace orisande
