#pragma once

#include <QString>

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

} // namespace orisande
