/*
 * Fills the lookup tables that the header declares and spells numbers as Roman numerals.
 * LoadTables copies the constant feast list, shifting it from index 0 to index 1, and takes each
 * section's numeral from ToRoman. The tables are globals with empty strings in them until it has
 * run, so it must come before their first use.
 */
#include "book/ReferenceTables.h"

#include "common/ProgramFlags.h"

namespace orisande {
namespace {

struct Feast
{
    const char* name;
    const char* begins;
};

// In the order of the religious year, which begins on March 21.
constexpr std::array<Feast, FeastCount> Feasts = {{
    {"Splendor", "March 21"},  {"Glory", "April 9"},          {"Beauty", "April 28"},
    {"Grandeur", "May 17"},    {"Light", "June 5"},           {"Mercy", "June 24"},
    {"Words", "July 13"},      {"Perfection", "August 1"},    {"Names", "August 20"},
    {"Might", "September 8"},  {"Will", "September 27"},      {"Knowledge", "October 16"},
    {"Power", "November 4"},   {"Speech", "November 23"},     {"Questions", "December 12"},
    {"Honour", "December 31"}, {"Sovereignty", "January 19"}, {"Dominion", "February 7"},
    {"Loftiness", "March 2"},
}};

struct NumeralStep
{
    int value;
    const char* letters;
};

constexpr std::array<NumeralStep, 13> NumeralSteps = {{
    {1000, "M"},
    {900, "CM"},
    {500, "D"},
    {400, "CD"},
    {100, "C"},
    {90, "XC"},
    {50, "L"},
    {40, "XL"},
    {10, "X"},
    {9, "IX"},
    {5, "V"},
    {4, "IV"},
    {1, "I"},
}};

} // namespace

void LoadTables()
{
    UpdatingGotoList = false;
    GoingToPage = false;
    for (int i = 1; i <= FeastCount; ++i) {
        FeastName[i] = QString::fromLatin1(Feasts[i - 1].name);
        FeastDate[i] = QString::fromLatin1(Feasts[i - 1].begins);
    }
    // The longest numerals up to 165, such as 88 (LXXXVIII), take exactly 8 characters, so the
    // padding gives every entry the same width.
    for (int n = 1; n <= SectionCount; ++n)
        RomanNumeral[n] = ToRoman(n).leftJustified(RomanNumeralWidth, QLatin1Char(' '));
}

QString ToRoman(int n)
{
    if (n < 1 || n > 3999)
        return {};
    QString numeral;
    // The steps must stay in falling order with the subtractive pairs among them: 94 takes XC,
    // leaving 4, then IV, giving XCIV.
    for (const NumeralStep& step : NumeralSteps) {
        while (n >= step.value) {
            numeral += QLatin1String(step.letters);
            n -= step.value;
        }
    }
    return numeral;
}

} // namespace orisande
