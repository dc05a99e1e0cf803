#include "settings/SettingsRecord.h"
#include "settings/ui/FontChoiceConversion.h"
#include "support/TestEnvironment.h"

#include <QTest>

using namespace orisande;

class OptionsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }

    void roundsFontSize_data();
    void roundsFontSize();
    void fontChoiceRoundTrip();
};

void OptionsTest::roundsFontSize_data()
{
    QTest::addColumn<double>("chosen");
    QTest::addColumn<int>("stored");
    QTest::newRow("11.5 goes up to the even 12") << 11.5 << 12;
    QTest::newRow("10.5 goes down to the even 10") << 10.5 << 10;
    QTest::newRow("12.5 goes down to the even 12") << 12.5 << 12;
    QTest::newRow("below a half") << 12.49 << 12;
    QTest::newRow("above a half") << 12.51 << 13;
    QTest::newRow("whole size") << 9.0 << 9;
}

void OptionsTest::roundsFontSize()
{
    QFETCH(double, chosen);
    QFETCH(int, stored);
    QCOMPARE(int(RoundFontSize(chosen)), stored);
}

void OptionsTest::fontChoiceRoundTrip()
{
    SettingsRecord record;
    record.FontName = QStringLiteral("Times New Roman");
    record.FontSize = 12;
    record.FontBold = 0;
    record.FontItalic = -1;
    const FontChoice start = FontChoiceOf(record);
    QCOMPARE(start.family, QStringLiteral("Times New Roman"));
    QCOMPARE(start.pointSize, 12.0);
    QVERIFY(!start.bold);
    QVERIFY(start.italic);

    TakeFontChoice(record, FontChoice{QStringLiteral("Arial"), 11.5, true, false});
    QCOMPARE(record.FontName, QStringLiteral("Arial"));
    QCOMPARE(record.FontSize, qint16(12));
    QCOMPARE(record.FontBold, qint16(-1));
    QCOMPARE(record.FontItalic, qint16(0));
}

QTEST_MAIN(OptionsTest)
#include "tst_options.moc"
