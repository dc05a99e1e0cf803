#pragma once

#include <QLatin1String>
#include <QString>
#include <array>

namespace orisande {

inline constexpr int FeastCount = 19;
inline constexpr int SectionCount = 165;
inline constexpr int RomanNumeralWidth = 8;

namespace detail {

struct Feast
{
    const char* name;
    const char* begins;
};

// In the order of the religious year, which begins on March 21.
inline constexpr Feast Feasts[FeastCount] = {
    {"Splendor", "March 21"},  {"Glory", "April 9"},          {"Beauty", "April 28"},
    {"Grandeur", "May 17"},    {"Light", "June 5"},           {"Mercy", "June 24"},
    {"Words", "July 13"},      {"Perfection", "August 1"},    {"Names", "August 20"},
    {"Might", "September 8"},  {"Will", "September 27"},      {"Knowledge", "October 16"},
    {"Power", "November 4"},   {"Speech", "November 23"},     {"Questions", "December 12"},
    {"Honour", "December 31"}, {"Sovereignty", "January 19"}, {"Dominion", "February 7"},
    {"Loftiness", "March 2"},
};

constexpr std::array<QLatin1String, FeastCount + 1> FeastColumn(const char* Feast::*column)
{
    std::array<QLatin1String, FeastCount + 1> table{};
    for (int i = 1; i <= FeastCount; ++i)
        table[i] = QLatin1String(Feasts[i - 1].*column);
    return table;
}

struct NumeralStep
{
    int value;
    const char* letters;
};

inline constexpr NumeralStep NumeralSteps[] = {
    {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
    {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"},
};

// Writes the standard Roman numeral of n (1..3999) to out, which has room
// for 15 letters, and returns how many it wrote.
constexpr int WriteRoman(int n, char* out)
{
    int length = 0;
    for (const NumeralStep& step : NumeralSteps) {
        for (; n >= step.value; n -= step.value) {
            for (const char* letter = step.letters; *letter; ++letter)
                out[length++] = *letter;
        }
    }
    return length;
}

struct PaddedNumerals
{
    char text[SectionCount + 1][RomanNumeralWidth + 1] = {};
};

constexpr PaddedNumerals MakePaddedNumerals()
{
    PaddedNumerals numerals;
    for (int n = 1; n <= SectionCount; ++n) {
        char letters[16] = {};
        const int length = WriteRoman(n, letters);
        for (int i = 0; i < RomanNumeralWidth; ++i)
            numerals.text[n][i] = i < length ? letters[i] : ' ';
    }
    return numerals;
}

inline constexpr PaddedNumerals PaddedNumeralText = MakePaddedNumerals();

constexpr std::array<QLatin1String, SectionCount + 1> NumeralTable()
{
    std::array<QLatin1String, SectionCount + 1> table{};
    for (int n = 1; n <= SectionCount; ++n)
        table[n] = QLatin1String(PaddedNumeralText.text[n], RomanNumeralWidth);
    return table;
}

} // namespace detail

// Fixed tables built into the program, indexed from 1 (entry 0 empty): the
// Feasts' names and begin dates ("March 21"), and the numerals of sections
// 1..165, padded with blanks to 8 characters.
inline constexpr std::array<QLatin1String, FeastCount + 1> FeastName =
    detail::FeastColumn(&detail::Feast::name);
inline constexpr std::array<QLatin1String, FeastCount + 1> FeastDate =
    detail::FeastColumn(&detail::Feast::begins);
inline constexpr std::array<QLatin1String, SectionCount + 1> RomanNumeral = detail::NumeralTable();

// The standard Roman numeral of n (1..3999), unpadded; empty outside that range.
QString ToRoman(int n);

} // namespace orisande
