/*
 * Checks the reference tables of feast names, feast dates and Roman numerals, and the ToRoman
 * function, against values worked out here by other means. The data-driven tests come in pairs: a
 * _data method fills rows of named columns, and Qt Test runs its partner once for each row,
 * fetching the columns by the same names. Feast dates are judged by the days between neighbours,
 * numerals by reading them back into numbers with romanValue, so a wrong entry shows without a
 * second copy of the whole table.
 */
#include "book/reference/ReferenceTables.h"
#include "support/TestEnvironment.h"

#include <QDate>
#include <QLocale>
#include <QSet>
#include <QTest>

using namespace orisande;

namespace {

// An independent reading of a numeral, to check the table by value.
int romanValue(const QString& numeral)
{
    const auto digit = [](QChar letter) {
        switch (letter.unicode()) {
        case 'I':
            return 1;
        case 'V':
            return 5;
        case 'X':
            return 10;
        case 'L':
            return 50;
        case 'C':
            return 100;
        case 'D':
            return 500;
        case 'M':
            return 1000;
        default:
            return 0;
        }
    };
    int total = 0;
    for (qsizetype i = 0; i < numeral.size(); ++i) {
        const int value = digit(numeral.at(i));
        // An unknown letter, a padding blank among them, makes the result -1, which equals no
        // table index. An empty numeral gives 0.
        if (value == 0)
            return -1;
        // A letter before a larger one is taken away: XIV is 10 - 1 + 5 = 14. The size test comes
        // first so that the last letter never looks past the end.
        const bool subtractive = i + 1 < numeral.size() && digit(numeral.at(i + 1)) > value;
        total += subtractive ? -value : value;
    }
    return total;
}

QDate feastDateIn(int year, const QString& text)
{
    // The C locale reads English month names whatever the system language is. Text that is no date
    // of that year gives an invalid QDate, which the caller has to check.
    return QLocale::c().toDate(text + QLatin1Char(' ') + QString::number(year),
                               QStringLiteral("MMMM d yyyy"));
}

} // namespace

class TestReferenceTables final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void feastsHaveOneNameEach();
    void feastsFollowTheReligiousYear_data();
    void feastsFollowTheReligiousYear();

    void numerals_data();
    void numerals();
    void everyNumeralIsItsNumberPadded();
    void toRomanOutsideItsRange_data();
    void toRomanOutsideItsRange();
};

void TestReferenceTables::initTestCase()
{
    test::PrepareTestEnvironment();
}

void TestReferenceTables::feastsHaveOneNameEach()
{
    QSet<QString> names;
    for (int i = 1; i <= FeastCount; ++i) {
        QVERIFY2(!FeastName[i].isEmpty(), qPrintable(QString::number(i)));
        names.insert(FeastName[i]);
    }
    // A set drops duplicates, so a name used twice leaves fewer names than feasts.
    QCOMPARE(names.size(), FeastCount);
    // The tables count from 1, as the wizard's list does.
    QVERIFY(FeastName[0].isEmpty());
    QVERIFY(FeastDate[0].isEmpty());
}

void TestReferenceTables::feastsFollowTheReligiousYear_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("lastGap");
    // The step from feast 18 to feast 19 spans the end of February, so a leap day lengthens it
    // from 23 days to 24.
    QTest::newRow("common year") << 2023 << 23;
    QTest::newRow("leap year") << 2024 << 24;
}

void TestReferenceTables::feastsFollowTheReligiousYear()
{
    // Each date is a month-and-day text of the current year; the year of the
    // calendar runs from March 21, so the last three fall in the next year.
    QFETCH(int, year);
    QFETCH(int, lastGap);
    QCOMPARE(feastDateIn(year, FeastDate[1]), QDate(year, 3, 21));
    for (int i = 1; i < FeastCount; ++i) {
        // Feasts 1 to 16 are placed in the year before and 17 onwards in the year under test. For
        // 2023, 15 steps of 19 days from March 21, 2022 reach December 31, and the next step lands
        // on January 19, 2023.
        const QDate from = feastDateIn(i >= 17 ? year : year - 1, FeastDate[i]);
        const QDate to = feastDateIn(i + 1 >= 17 ? year : year - 1, FeastDate[i + 1]);
        QVERIFY2(from.isValid() && to.isValid(), qPrintable(FeastDate[i]));
        QCOMPARE(from.daysTo(to), i == 18 ? lastGap : 19);
    }
}

void TestReferenceTables::numerals_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("entry");
    QTest::newRow("1 padded with seven blanks") << 1 << QStringLiteral("I       ");
    QTest::newRow("4 subtractive") << 4 << QStringLiteral("IV      ");
    QTest::newRow("9") << 9 << QStringLiteral("IX      ");
    QTest::newRow("14") << 14 << QStringLiteral("XIV     ");
    QTest::newRow("40") << 40 << QStringLiteral("XL      ");
    QTest::newRow("49") << 49 << QStringLiteral("XLIX    ");
    QTest::newRow("88 fills the field") << 88 << QStringLiteral("LXXXVIII");
    QTest::newRow("90") << 90 << QStringLiteral("XC      ");
    QTest::newRow("99") << 99 << QStringLiteral("XCIX    ");
    QTest::newRow("100") << 100 << QStringLiteral("C       ");
    QTest::newRow("138 fills the field") << 138 << QStringLiteral("CXXXVIII");
    QTest::newRow("165 the last") << 165 << QStringLiteral("CLXV    ");
}

void TestReferenceTables::numerals()
{
    QFETCH(int, number);
    QFETCH(QString, entry);
    QCOMPARE(RomanNumeral[number], entry);
    // ToRoman gives the bare numeral, while the table entry carries trailing blanks up to its
    // fixed width.
    QCOMPARE(ToRoman(number), entry.trimmed());
}

void TestReferenceTables::everyNumeralIsItsNumberPadded()
{
    QVERIFY(RomanNumeral[0].isEmpty());
    QSet<QString> seen;
    for (int n = 1; n <= SectionCount; ++n) {
        const QString& entry = RomanNumeral[n];
        QCOMPARE(entry.size(), RomanNumeralWidth);
        const QString numeral = entry.trimmed();
        QCOMPARE(entry, numeral.leftJustified(RomanNumeralWidth, QLatin1Char(' ')));
        // The value alone would let IIII pass for 4, so the forms are checked separately below.
        QCOMPARE(romanValue(numeral), n);
        // no irregular forms: never four of a letter in a row
        for (const char* run : {"IIII", "XXXX", "CCCC", "VV", "LL"})
            QVERIFY2(!numeral.contains(QLatin1String(run)), qPrintable(numeral));
        seen.insert(numeral);
    }
    QCOMPARE(seen.size(), SectionCount);
}

void TestReferenceTables::toRomanOutsideItsRange_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("numeral");
    // QString treats null and empty as equal, so these rows ask for no text and not for a
    // particular kind of empty string.
    QTest::newRow("zero") << 0 << QString();
    QTest::newRow("negative") << -5 << QString();
    QTest::newRow("the largest") << 3999 << QStringLiteral("MMMCMXCIX");
    QTest::newRow("past the largest") << 4000 << QString();
    QTest::newRow("600 for big fixtures") << 600 << QStringLiteral("DC");
}

void TestReferenceTables::toRomanOutsideItsRange()
{
    QFETCH(int, number);
    QFETCH(QString, numeral);
    QCOMPARE(ToRoman(number), numeral);
}

QTEST_GUILESS_MAIN(TestReferenceTables)
#include "tst_referencetables.moc"
