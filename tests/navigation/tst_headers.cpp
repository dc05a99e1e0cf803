#include "navigation/HeaderLine.h"
#include "support/TestEnvironment.h"

#include <QTest>

using namespace orisande;

class HeadersTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }

    void composesLine_data();
    void composesLine();
    void refusesNumeral_data();
    void refusesNumeral();
};

void HeadersTest::composesLine_data()
{
    QTest::addColumn<QVariant>("roman");
    QTest::addColumn<QVariant>("page");
    QTest::addColumn<QVariant>("body");
    QTest::addColumn<QString>("line");

    const QString seventy = QString(70, QLatin1Char('a'));
    QTest::newRow("numeral padded to ten")
        << QVariant(QStringLiteral("XII")) << QVariant(57) << QVariant(QStringLiteral("Light."))
        << QStringLiteral("XII        Page: 57    Light....");
    QTest::newRow("numeral of exactly ten")
        << QVariant(QStringLiteral("CCCLXXXVII")) << QVariant(3) << QVariant(QStringLiteral("x"))
        << QStringLiteral("CCCLXXXVII Page: 3    x...");
    QTest::newRow("numeral trimmed before padding")
        << QVariant(QStringLiteral("  IV      ")) << QVariant(12) << QVariant(QStringLiteral("x"))
        << QStringLiteral("IV         Page: 12    x...");
    QTest::newRow("empty numeral")
        << QVariant(QString()) << QVariant(12) << QVariant(QStringLiteral("x"))
        << QStringLiteral("           Page: 12    x...");
    QTest::newRow("page text trimmed")
        << QVariant(QStringLiteral("I")) << QVariant(QStringLiteral(" 12 "))
        << QVariant(QStringLiteral("x")) << QStringLiteral("I          Page: 12    x...");
    QTest::newRow("empty page text gives seven blanks")
        << QVariant(QStringLiteral("I")) << QVariant(QString()) << QVariant(QStringLiteral("x"))
        << QStringLiteral("I          Page:            x...");
    QTest::newRow("blank page text gives seven blanks")
        << QVariant(QStringLiteral("I")) << QVariant(QStringLiteral("   "))
        << QVariant(QStringLiteral("x")) << QStringLiteral("I          Page:            x...");
    QTest::newRow("null page gives one blank")
        << QVariant(QStringLiteral("I")) << QVariant() << QVariant(QStringLiteral("x"))
        << QStringLiteral("I          Page:      x...");
    QTest::newRow("short body shown whole")
        << QVariant(QStringLiteral("I")) << QVariant(3) << QVariant(QStringLiteral("Short text"))
        << QStringLiteral("I          Page: 3    Short text...");
    QTest::newRow("body of exactly seventy")
        << QVariant(QStringLiteral("I")) << QVariant(3) << QVariant(seventy)
        << QStringLiteral("I          Page: 3    ") + seventy + QStringLiteral("...");
    QTest::newRow("long body cut at seventy")
        << QVariant(QStringLiteral("I")) << QVariant(3)
        << QVariant(seventy + QStringLiteral("bcdef"))
        << QStringLiteral("I          Page: 3    ") + seventy + QStringLiteral("...");
    QTest::newRow("body trimmed before the cut")
        << QVariant(QStringLiteral("I")) << QVariant(3)
        << QVariant(QStringLiteral("     ") + seventy + QStringLiteral("b"))
        << QStringLiteral("I          Page: 3    ") + seventy + QStringLiteral("...");
    QTest::newRow("null body") << QVariant(QStringLiteral("I")) << QVariant(3) << QVariant()
                               << QStringLiteral("I          Page: 3    ...");
}

void HeadersTest::composesLine()
{
    QFETCH(QVariant, roman);
    QFETCH(QVariant, page);
    QFETCH(QVariant, body);
    QFETCH(QString, line);
    const std::optional<QString> composed = HeaderLine(roman, page, body);
    QVERIFY(composed.has_value());
    QCOMPARE(*composed, line);
}

void HeadersTest::refusesNumeral_data()
{
    QTest::addColumn<QVariant>("roman");
    QTest::newRow("null numeral") << QVariant();
    QTest::newRow("numeral of eleven") << QVariant(QStringLiteral("CCCLXXXVIII"));
}

void HeadersTest::refusesNumeral()
{
    QFETCH(QVariant, roman);
    QVERIFY(!HeaderLine(roman, QVariant(3), QVariant(QStringLiteral("x"))).has_value());
}

QTEST_MAIN(HeadersTest)
#include "tst_headers.moc"
