#pragma once

#include <QApplication>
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

} // namespace orisande::test
