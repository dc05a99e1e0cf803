#pragma once

// Building blocks of the Jet writer: the two formats' constants, little-endian
// fields, the text encodings and one data (or LVAL) page under construction.

#include "common/Cp1252.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace orisande::test {

enum class JetVersion
{
    Jet3,
    Jet4
};

struct JetFormat
{
    explicit JetFormat(JetVersion v) : version(v) {}

    JetVersion version;
    bool jet4() const { return version == JetVersion::Jet4; }
    int pageSize() const { return jet4() ? 4096 : 2048; }
    // Data and LVAL pages: the row count sits after the owner (and, in Jet 4,
    // the write stamp); the row offsets follow it.
    int rowCountOffset() const { return jet4() ? 12 : 8; }
    int dataHeaderSize() const { return rowCountOffset() + 2; }
    // Row fields that hold a count or an offset: two bytes in Jet 4, one in Jet 3.
    int rowFieldSize() const { return jet4() ? 2 : 1; }
    int largestRow() const { return pageSize() - dataHeaderSize() - 2; }
};

inline void PutInt16(QByteArray& buffer, int offset, quint32 value)
{
    buffer[offset] = char(value & 0xff);
    buffer[offset + 1] = char((value >> 8) & 0xff);
}

inline void PutInt32(QByteArray& buffer, int offset, quint32 value)
{
    PutInt16(buffer, offset, value & 0xffff);
    PutInt16(buffer, offset + 2, value >> 16);
}

inline void AppendInt16(QByteArray& buffer, quint32 value)
{
    buffer.append(char(value & 0xff)).append(char((value >> 8) & 0xff));
}

inline void AppendInt32(QByteArray& buffer, quint32 value)
{
    AppendInt16(buffer, value & 0xffff);
    AppendInt16(buffer, value >> 16);
}

inline QByteArray Ucs2(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text)
        AppendInt16(bytes, c.unicode());
    return bytes;
}

// Jet 4's compressed form: 0xff 0xfe, then characters below 0x100 as one
// byte; a zero byte switches between one-byte and two-byte runs. A text with
// a character whose low byte is zero cannot be compressed, and a text is
// compressed only where that makes it shorter.
inline QByteArray CompressedUcs2(const QString& text)
{
    QByteArray bytes("\xff\xfe", 2);
    bool compressed = true;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u & 0xff) == 0)
            return Ucs2(text);
        const bool oneByte = u < 0x100;
        if (oneByte != compressed) {
            bytes.append('\0');
            compressed = oneByte;
        }
        if (oneByte)
            bytes.append(char(u));
        else
            AppendInt16(bytes, u);
    }
    const QByteArray plain = Ucs2(text);
    return bytes.size() < plain.size() ? bytes : plain;
}

inline QByteArray EncodeJetText(const JetFormat& format, const QString& text, bool compress)
{
    if (!format.jet4())
        return EncodeCp1252Counting(text).bytes;
    return compress ? CompressedUcs2(text) : Ucs2(text);
}

// A data page (or an LVAL page) being filled: rows are laid from the end of
// the page towards its header, their offsets listed after the header.
class JetDataPage final
{
public:
    JetDataPage(const JetFormat& format, int pageNumber, quint32 owner, bool lval)
        : m_format(format), m_pageNumber(pageNumber), m_owner(owner), m_lval(lval)
    {}

    int pageNumber() const { return m_pageNumber; }
    int rowCount() const { return int(m_rows.size()); }

    bool fits(int rowSize) const
    {
        return m_format.dataHeaderSize() + 2 * (rowCount() + 1) + m_used + rowSize <=
               m_format.pageSize();
    }

    // The new row's number on the page.
    int add(const QByteArray& row)
    {
        m_rows.append(row);
        m_used += int(row.size());
        return rowCount() - 1;
    }

    QByteArray bytes() const
    {
        const int size = m_format.pageSize();
        QByteArray page(size, '\0');
        page[0] = 0x01;
        page[1] = 0x01;
        if (m_lval)
            page.replace(4, 4, "LVAL");
        else
            PutInt32(page, 4, m_owner);
        PutInt16(page, m_format.rowCountOffset(), quint32(rowCount()));
        int end = size;
        for (int i = 0; i < rowCount(); ++i) {
            const int start = end - int(m_rows[i].size());
            page.replace(start, int(m_rows[i].size()), m_rows[i]);
            PutInt16(page, m_format.dataHeaderSize() + 2 * i, quint32(start));
            end = start;
        }
        PutInt16(page, 2, quint32(end - (m_format.dataHeaderSize() + 2 * rowCount())));
        return page;
    }

private:
    JetFormat m_format;
    int m_pageNumber;
    quint32 m_owner;
    bool m_lval;
    QVector<QByteArray> m_rows;
    int m_used = 0;
};

// A row's place: the page in the upper three bytes, the row in the lowest.
inline quint32 JetRowPointer(int page, int row)
{
    return (quint32(page) << 8) | quint32(row);
}

} // namespace orisande::test
