// The go-to list makes its drop-down list only when it is needed, and the
// drop-down list it makes then is the one a combo box with a style of its own
// has: the style's item delegate, the list's entries.
#include "navigation/ui/GotoList.h"
#include "support/TestEnvironment.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>
#include <memory>

using namespace orisande;

namespace {

const char* DelegateClass(QComboBox& box)
{
    return box.view()->itemDelegate()->metaObject()->className();
}

} // namespace

class GotoListTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }
    void cleanup() { QApplication::setStyle(QStyleFactory::create(m_style)); }

    void theDropDownListIsMadeWhenFirstNeeded();
    void theDropDownListHasTheStylesDelegate_data();
    void theDropDownListHasTheStylesDelegate();

private:
    QString m_style = QApplication::style()->name();
};

void GotoListTest::theDropDownListIsMadeWhenFirstNeeded()
{
    GotoList list;
    list.addItems({QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III")});
    list.resize(65, 21);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QVERIFY(!list.findChild<QAbstractItemView*>());
    QCOMPARE(list.view()->model()->rowCount(), 3);
    QVERIFY(list.findChild<QAbstractItemView*>());
}

void GotoListTest::theDropDownListHasTheStylesDelegate_data()
{
    QTest::addColumn<QString>("style");
    // Fusion asks for a menu-like drop-down list, Windows for a plain one.
    QTest::newRow("Fusion") << QStringLiteral("Fusion");
    QTest::newRow("Windows") << QStringLiteral("Windows");
}

void GotoListTest::theDropDownListHasTheStylesDelegate()
{
    QFETCH(QString, style);
    QApplication::setStyle(QStyleFactory::create(style));
    const QString next =
        style == QLatin1String("Fusion") ? QStringLiteral("Windows") : QStringLiteral("Fusion");
    // The styles outlive the boxes: a widget does not own the style it is given.
    const std::unique_ptr<QStyle> nextForList(QStyleFactory::create(next));
    const std::unique_ptr<QStyle> nextForPlain(QStyleFactory::create(next));
    GotoList list;
    QComboBox plain;
    auto* ownStyle = new QProxyStyle;
    ownStyle->setParent(&plain);
    plain.setStyle(ownStyle);
    QCOMPARE(QString::fromLatin1(DelegateClass(list)), QString::fromLatin1(DelegateClass(plain)));
    // A style given to a list that has made its drop-down list reaches that list.
    list.setStyle(nextForList.get());
    plain.setStyle(nextForPlain.get());
    QCOMPARE(QString::fromLatin1(DelegateClass(list)), QString::fromLatin1(DelegateClass(plain)));
}

QTEST_MAIN(GotoListTest)
#include "tst_gotolist.moc"
