#pragma once

#include <QString>
#include <array>

namespace orisande {

// Fixed tables built into the program, indexed from 1 (entry 0 unused).
inline std::array<QString, 20> FeastName;     // 1..19
inline std::array<QString, 20> FeastDate;     // 1..19, "March 21"
inline std::array<QString, 166> RomanNumeral; // 1..165, padded to 8 characters

inline constexpr int FeastCount = 19;
inline constexpr int SectionCount = 165;
inline constexpr int RomanNumeralWidth = 8;

// Fills the three tables and clears UpdatingGotoList and GoingToPage.
void LoadTables();
// The standard Roman numeral of n (1..3999), unpadded; empty outside that range.
QString ToRoman(int n);

} // namespace orisande
