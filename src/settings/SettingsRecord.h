#pragma once

#include <QString>
#include <array>

namespace orisande {

struct SettingsRecord
{
    QString FontName;
    qint16 FontSize = 0;
    qint16 FontBold = 0;   // 0 off, -1 on
    qint16 FontItalic = 0; // 0 off, -1 on
    qint16 ParagraphsPerPage = 0;
    qint32 ForeColor = 0; // 0x00BBGGRR
    qint32 BackColor = 0; // 0x00BBGGRR
    qint16 NoteHeight = 0;
    bool ViewNote = false;
    friend bool operator==(const SettingsRecord&, const SettingsRecord&) = default;
};

// A page in a font outside these sizes cannot be read (32767 points blanks it).
inline constexpr qint16 SmallestFontSize = 4;
inline constexpr qint16 LargestFontSize = 120;

inline constexpr int BookMarkSlots = 10;

// The settings in memory, read at start-up and written at the end of the run.
inline SettingsRecord Settings;
inline QString CommunityName;
inline std::array<QString, BookMarkSlots> BookMarkText;
inline std::array<QString, BookMarkSlots> BookMarkSection;
inline std::array<QString, BookMarkSlots> BookMarkPage;
inline std::array<QString, BookMarkSlots> BookMarkID; // text as stored; "-1" cleared, "" never used

} // namespace orisande
