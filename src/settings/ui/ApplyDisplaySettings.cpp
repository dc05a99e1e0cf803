#include "settings/ui/ApplyDisplaySettings.h"

#include "common/ui/TextBox.h"
#include "settings/DisplayFont.h"
#include "settings/SettingsColour.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPalette>
#include <QWidget>

namespace orisande {

void ApplyDisplayFont(QWidget* box, const SettingsRecord& settings)
{
    if (!box)
        return;
    box->setFont(DisplayFont(box->font(), settings));

    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, QColor(ColourToRgb(settings.ForeColor)));
    palette.setColor(QPalette::Base, QColor(ColourToRgb(settings.BackColor)));
    box->setPalette(palette);
    // The viewport paints the box's background, and under the main window's
    // style sheet it does not follow a later change of the box's palette.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(box))
        area->viewport()->setPalette(palette);
}

} // namespace orisande
