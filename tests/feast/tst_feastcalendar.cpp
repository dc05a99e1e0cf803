/*
 * Checks which Feast the calendar picks for a given day, how it reads begin dates and how it lists
 * the Feasts. MatchingFeast() may find none, and CurrentFeastIndex() then still has to give a
 * Feast, so the tests look at both for the same day. The dates are fixed, which keeps the results
 * independent of the day the tests run.
 */
#include "book/reference/ReferenceTables.h"
#include "feast/FeastCalendar.h"

#include <QtTest>

using namespace orisande;

class FeastCalendarTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnTheCurrentFeast_data();
    void opensOnTheCurrentFeast();
    void leapDayMovesTheEndOfTheGap();
    void readsTheBeginDates_data();
    void readsTheBeginDates();
    void listsTheFeastsInTableOrder();
};

// The rows describe a window from a Feast that began yesterday to one that begins in 18 days, with
// dates taken in the day's own year. When two Feasts fit, the later in the table wins: on March 3
// Loftiness began yesterday and Splendor is 18 days off, yet Loftiness, the last entry, is
// expected.
void FeastCalendarTest::opensOnTheCurrentFeast_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("matched");
    const auto row = [](const char* name, QDate day, const char* line, bool matched) {
        QTest::newRow(name) << day << QString::fromLatin1(line) << matched;
    };
    row("April 9: the Feast of the day", {2023, 4, 9}, "Glory (April 9)", true);
    row("April 10: the next Feast, not yesterday's", {2023, 4, 10}, "Beauty (April 28)", true);
    row("February 8: Dominion began yesterday", {2023, 2, 8}, "Dominion (February 7)", true);
    row("February 9 of a common year: no Feast, Loftiness", {2023, 2, 9}, "Loftiness (March 2)",
        false);
    row("February 11 of a common year: still none", {2023, 2, 11}, "Loftiness (March 2)", false);
    row("March 3: Loftiness comes after Splendor in table order", {2023, 3, 3},
        "Loftiness (March 2)", true);
    row("March 20: Splendor begins tomorrow", {2023, 3, 20}, "Splendor (March 21)", true);
    row("December 31: Honour", {2023, 12, 31}, "Honour (December 31)", true);
    row("January 1: Sovereignty, in the same year only", {2024, 1, 1}, "Sovereignty (January 19)",
        true);
    row("January 20: Dominion within 18 days wins over yesterday's", {2023, 1, 20},
        "Dominion (February 7)", true);
    row("leap year February 29: Loftiness two days ahead", {2024, 2, 29}, "Loftiness (March 2)",
        true);
    row("leap year March 1", {2024, 3, 1}, "Loftiness (March 2)", true);
    row("leap year March 3: Loftiness after Splendor", {2024, 3, 3}, "Loftiness (March 2)", true);
}

void FeastCalendarTest::opensOnTheCurrentFeast()
{
    QFETCH(QDate, day);
    QFETCH(QString, line);
    QFETCH(bool, matched);
    QCOMPARE(FeastListLine(CurrentFeastIndex(day)), line);
    // The line alone cannot tell a match from the fallback, since both can show Loftiness: matched
    // on March 3, but not on February 9, 2023, when March 2 is still 21 days away.
    QCOMPARE(MatchingFeast(day).has_value(), matched);
}

void FeastCalendarTest::leapDayMovesTheEndOfTheGap()
{
    // March 2 is 18 days after February 12 in a common year, 19 in a leap year.
    QCOMPARE(MatchingFeast(QDate(2023, 2, 12)), std::optional<int>(19));
    QCOMPARE(MatchingFeast(QDate(2024, 2, 12)), std::nullopt);
    QCOMPARE(MatchingFeast(QDate(2024, 2, 13)), std::optional<int>(19));
    // Nothing matches on this day, so index 19 comes from the fallback and not from the window.
    QCOMPARE(CurrentFeastIndex(QDate(2024, 2, 12)), 19);
}

void FeastCalendarTest::readsTheBeginDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("March 21") << "March 21" << QDate(2025, 3, 21);
    QTest::newRow("single-digit day") << "August 1" << QDate(2025, 8, 1);
    QTest::newRow("not a date") << "Smarch 3" << QDate();
    QTest::newRow("no day") << "June" << QDate();
}

// Text that cannot be read gives a null QDate, which equals the QDate() in the table.
void FeastCalendarTest::readsTheBeginDates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(FeastDateInYear(text, 2025), date);
}

void FeastCalendarTest::listsTheFeastsInTableOrder()
{
    const QStringList lines = FeastListLines();
    QCOMPARE(lines.size(), 19);
    QCOMPARE(lines.constFirst(), QStringLiteral("Splendor (March 21)"));
    QCOMPARE(lines.at(15), QStringLiteral("Honour (December 31)"));
    QCOMPARE(lines.constLast(), QStringLiteral("Loftiness (March 2)"));
    // Every Feast's date reads as a date: none can be skipped by the rule.
    for (int i = 1; i <= FeastCount; ++i)
        QVERIFY2(FeastDateInYear(FeastDate[i], 2025).isValid(), qPrintable(FeastDate[i]));
}

QTEST_APPLESS_MAIN(FeastCalendarTest)
#include "tst_feastcalendar.moc"
