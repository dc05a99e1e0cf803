/*
 * Gives Qt's accessibility a factory that answers for drop-down lists and for plain widgets shown
 * as dialog windows. For any other object it returns null, which leaves the choice to Qt's own
 * interfaces. A drop-down list gets a NamedComboBox, which reads the list afresh at each question
 * and keeps no copy of its text.
 */
#include "common/ui/AccessibleInterfaces.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

namespace orisande {
namespace {

class NamedComboBox final : public QAccessibleWidget
{
public:
    explicit NamedComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        const auto* combo = static_cast<const QComboBox*>(object());
        switch (kind) {
        case QAccessible::Name:
            return QAccessibleWidget::text(kind);
        case QAccessible::Value:
            // An editable list reads what stands in its edit field, which need not be one of its
            // entries.
            return (combo->isEditable() && combo->lineEdit() ? combo->lineEdit()->text()
                                                             : combo->currentText())
                .trimmed();
        default:
            return QAccessibleWidget::text(kind);
        }
    }
};

QAccessibleInterface* ProgramInterface(const QString& className, QObject* object)
{
    // Asked once for each class from the object's own up: answer the first.
    if (!object || !object->isWidgetType() ||
        className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // Made as the list is made, before it has its name.
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return new NamedComboBox(combo);
    if (widget->isWindow() && widget->windowType() == Qt::Dialog && !qobject_cast<QDialog*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces()
{
    // Taken out first, so that a second call leaves one registration.
    QAccessible::removeFactory(ProgramInterface);
    QAccessible::installFactory(ProgramInterface);
}

} // namespace orisande
