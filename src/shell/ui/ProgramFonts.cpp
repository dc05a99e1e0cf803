/*
 * Registers substitutes for one Windows font name, then makes that font at 8 points the default
 * for the application's widgets.
 */
#include "shell/ui/ProgramFonts.h"

#include <QApplication>
#include <QFont>

namespace orisande {

void InstallProgramFonts()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    QFont controls(QStringLiteral("MS Sans Serif"));
    controls.setPointSize(8);
    QApplication::setFont(controls);
}

} // namespace orisande
