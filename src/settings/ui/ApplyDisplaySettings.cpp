#include "settings/ui/ApplyDisplaySettings.h"

#include "common/ui/TextBox.h"
#include "settings/SettingsStore.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>

namespace orisande {

void ApplyDisplayFont(QWidget* box, const SettingsRecord& settings)
{
    if (!box)
        return;
    QFont font = box->font();
    font.setBold(settings.FontBold != 0);
    if (settings.FontSize > 0)
        font.setPointSize(settings.FontSize);
    font.setFamily(settings.FontName);
    font.setItalic(settings.FontItalic != 0);
    box->setFont(font);

    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, QColor(ColourToRgb(settings.ForeColor)));
    palette.setColor(QPalette::Base, QColor(ColourToRgb(settings.BackColor)));
    box->setPalette(palette);
}

} // namespace orisande
