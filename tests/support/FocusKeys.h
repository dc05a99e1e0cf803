#pragma once

#include <QAbstractScrollArea>
#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace orisande::test {

// The objectName of what holds the focus, "(nothing)" when nothing does.
inline QString focusName()
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("(nothing)");
}

// A key to whatever holds the focus, as the reader presses it.
inline void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus, "nothing holds the focus");
    QTest::keyClick(focus, Qt::Key(key), modifiers);
}

// Text typed into whatever holds the focus (ASCII only: see QTest::keyClicks).
inline void type(const QString& text)
{
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus, "nothing holds the focus");
    QTest::keyClicks(focus, text);
}

enum class TabWay
{
    Forward,  // Tab
    Backward, // Shift+Tab
};

// Presses Tab (or Shift+Tab) from the control of window that holds the focus
// until the control named name holds it. False, with a warning that names
// the controls passed, when window is not the active window or a full round
// of its tab order does not reach name. Use as QVERIFY(tabTo(window, name)).
[[nodiscard]] inline bool tabTo(QWidget* window, const QString& name, TabWay way = TabWay::Forward)
{
    QWidget* start = QApplication::focusWidget();
    if (QApplication::activeWindow() != window || !start || start->window() != window) {
        qWarning("tabTo %s: %s is not the active window holding the focus (the focus is on %s)",
                 qPrintable(name), qPrintable(window->objectName()), qPrintable(focusName()));
        return false;
    }
    const Qt::KeyboardModifiers modifiers =
        way == TabWay::Forward ? Qt::NoModifier : Qt::ShiftModifier;
    QStringList passed{start->objectName()};
    // More presses than the window has widgets means the round never closes.
    const qsizetype limit = window->findChildren<QWidget*>().size() + 1;
    for (qsizetype i = 0; i < limit && QApplication::focusWidget()->objectName() != name; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != window) {
            qWarning("tabTo %s: the focus left the window after %s", qPrintable(name),
                     qPrintable(passed.join(QStringLiteral(", "))));
            return false;
        }
        if (focus == start)
            break;
        passed << focus->objectName();
    }
    if (QApplication::focusWidget()->objectName() == name)
        return true;
    qWarning("tabTo %s: the round %s never reached it", qPrintable(name),
             qPrintable(passed.join(QStringLiteral(", "))));
    return false;
}

// A click with the left button into widget (into its viewport when it
// scrolls, as a text box does), at at or else at its middle; true once
// widget holds the focus. Its window must be the active one. Use as
// QVERIFY(clickInto(widget)).
[[nodiscard]] inline bool clickInto(QWidget* widget, QPoint at = QPoint())
{
    if (QApplication::activeWindow() != widget->window()) {
        qWarning("clickInto %s: its window is not the active one",
                 qPrintable(widget->objectName()));
        return false;
    }
    QWidget* target = widget;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        target = area->viewport();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                      at.isNull() ? target->rect().center() : at);
    if (QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; }))
        return true;
    qWarning("clickInto %s: the focus is on %s", qPrintable(widget->objectName()),
             qPrintable(focusName()));
    return false;
}

} // namespace orisande::test
