/*
 * Turns table descriptions held in memory into the bytes of a whole database file. WriteJetFile
 * takes the tables (BookJetTable makes one from book rows), has a JetWriter build the bytes and
 * writes them out. Inside build the user tables' rows are laid out first, because the catalog
 * names their definition pages; the catalog follows, and the definitions come last, when every
 * page number is known. The steps share m_pages, indexed by page number, and one TableState per
 * table, which writeRows fills and tableDefinition reads. A row or definition too long for its
 * page ends the process through qFatal.
 */
#pragma once

// A small writer of Microsoft Jet 3 and Jet 4 database files, for test
// fixtures: the header page, the MSysObjects catalog, one table definition
// page per table, data pages, usage maps kept as rows of page 1, and LVAL
// pages for memo values kept outside their row (one page for a value that
// fits, a chain of pages for a longer one).
//
// Limits: no indexes and no properties; a table definition must fit on one
// page and the catalog's rows on one data page; Jet 3 rows stay under 256
// bytes (no jump table), so a Jet 3 memo goes to an LVAL page unless it is
// short; text columns hold at most 255 characters; every usage map is of
// the inline kind (type 0).

#include "JetPages.h"
#include "book/file/BookWriter.h"

#include <QFile>
#include <QVariant>
#include <cstring>

namespace orisande::test {

// The values are the type bytes that tableDefinition writes into each column record.
enum class JetColumnType : quint8
{
    Integer = 0x03,
    Long = 0x04,
    Double = 0x07,
    Text = 0x0A,
    Ole = 0x0B, // always Null here
    Memo = 0x0C
};

struct JetColumn
{
    QString name;
    JetColumnType type = JetColumnType::Long;
    // Goes into the table definition only; encodeRow does not cut a longer text to it.
    int textLength = 50; // characters, Text only
};

struct JetTable
{
    QString name;
    QVector<JetColumn> columns;
    QVector<QVariantList> rows; // one value per column; a null QVariant is Null
};

class JetWriter final
{
public:
    explicit JetWriter(JetVersion version) : m_format(version) {}

    // Starts from fresh state on each call, so one writer can build several files.
    QByteArray build(const QVector<JetTable>& userTables)
    {
        // Pages 0 to 3 have fixed uses: header, usage maps, catalog definition, catalog rows.
        // reservePage therefore hands out numbers from 4 on.
        m_pages = QVector<QByteArray>(4);
        m_tables.clear();
        m_tables.resize(userTables.size() + 1);
        for (int t = 0; t < userTables.size(); ++t) {
            // Reserved before the rows are written, because each data page names its table's
            // definition page as owner. The first user table gets page 4 and its first data page
            // is 5.
            m_tables[t + 1].tdefPage = reservePage();
            writeRows(m_tables[t + 1], userTables[t]);
        }
        // Can only be made now: its rows hold the definition page numbers reserved in the loop
        // above.
        const JetTable catalog = catalogTable(userTables);
        m_tables[0].tdefPage = 2;
        writeRows(m_tables[0], catalog, 3);
        if (m_tables[0].dataPages.size() > 1)
            qFatal("JetWriter: the catalog needs more than one page");

        // From here on no page may be reserved: the maps are sized from m_pages, and the first
        // one, row 0, marks every page of the file as used.
        JetDataPage maps(m_format, 1, 0, false);
        maps.add(usageMap(allPages()));
        // In the order of m_tables, catalog first, so that one index serves both lists below.
        QVector<const JetTable*> definitions{&catalog};
        for (const JetTable& table : userTables)
            definitions.append(&table);
        for (int t = 0; t < m_tables.size(); ++t)
            m_pages[m_tables[t].tdefPage] = tableDefinition(m_tables[t], *definitions[t], maps);
        // Must come after the loop, as each tableDefinition call adds its own map rows to this
        // page.
        m_pages[1] = maps.bytes();
        m_pages[0] = headerPage();

        // A page's number is its position in the file, so each reserved page must have been filled
        // by now; one left empty would shift all pages behind it.
        QByteArray file;
        for (const QByteArray& page : std::as_const(m_pages))
            file.append(page);
        return file;
    }

private:
    // Where a column's values sit in a row: exactly one of the two indexes is set, the other stays
    // -1.
    struct ColumnPlace
    {
        JetColumn column;
        int fixedOffset = -1; // fixed columns
        int varIndex = -1;    // variable columns
    };

    // The layout of one table's rows and the pages they took. tdefPage must be set before
    // writeRows runs; the rest is filled by writeRows and the methods it calls.
    struct TableState
    {
        int tdefPage = 0;
        QVector<ColumnPlace> places;
        int fixedSize = 0;
        int varCount = 0;
        QVector<int> dataPages;
        QHash<int, QVector<int>> lvalPages; // memo column -> its LVAL pages
        // These pages reach m_pages only when they are full or when writeRows ends.
        QHash<int, JetDataPage> openLval;   // memo column -> page taking single values
    };

    // Size in bytes of a value in the row's fixed part; 0 marks a variable column, which is how
    // writeRows tells the two kinds apart.
    static int fixedSize(JetColumnType type)
    {
        switch (type) {
        case JetColumnType::Integer:
            return 2;
        case JetColumnType::Long:
            return 4;
        case JetColumnType::Double:
            return 8;
        default:
            return 0;
        }
    }

    // Appends an empty placeholder, so a number can be used in pointers before the page's content
    // exists.
    int reservePage()
    {
        m_pages.append(QByteArray());
        return int(m_pages.size()) - 1;
    }

    QVector<int> allPages() const
    {
        QVector<int> pages;
        for (int p = 0; p < m_pages.size(); ++p)
            pages.append(p);
        return pages;
    }

    // One row for the container "Tables", one for the catalog itself and one per user table. The
    // Id of a table's row is its definition page, and its ParentId is the container's Id.
    JetTable catalogTable(const QVector<JetTable>& userTables) const
    {
        const qint64 tables = 0x0F000001;
        JetTable catalog{QStringLiteral("MSysObjects"),
                         {{QStringLiteral("Id"), JetColumnType::Long},
                          {QStringLiteral("ParentId"), JetColumnType::Long},
                          {QStringLiteral("Name"), JetColumnType::Text, 128},
                          {QStringLiteral("Type"), JetColumnType::Integer},
                          {QStringLiteral("Flags"), JetColumnType::Long},
                          {QStringLiteral("LvProp"), JetColumnType::Ole}},
                         {}};
        // The flags exceed a signed 32-bit int, hence qint64; encodeRow keeps the low 32 bits.
        catalog.rows.append(
            {tables, 0x0F000000, QStringLiteral("Tables"), 3, qint64(0x80000000), QVariant()});
        catalog.rows.append(
            {2, tables, QStringLiteral("MSysObjects"), 1, qint64(0x80000002), QVariant()});
        for (int t = 0; t < userTables.size(); ++t)
            catalog.rows.append(
                {m_tables[t + 1].tdefPage, tables, userTables[t].name, 1, 0, QVariant()});
        return catalog;
    }

    // Lays out the columns, then fills data pages in row order. For tblMain, ID gets fixed offset
    // 0 and page offset 4, while roman, body and note become variable columns 0, 1 and 2. A table
    // without rows still gets one empty data page.
    void writeRows(TableState& state, const JetTable& table, int firstDataPage = -1)
    {
        for (const JetColumn& column : table.columns) {
            ColumnPlace place{column};
            if (fixedSize(column.type) > 0) {
                place.fixedOffset = state.fixedSize;
                state.fixedSize += fixedSize(column.type);
            } else {
                place.varIndex = state.varCount++;
            }
            state.places.append(place);
        }
        JetDataPage page(m_format, firstDataPage < 0 ? reservePage() : firstDataPage,
                         quint32(state.tdefPage), false);
        state.dataPages.append(page.pageNumber());
        for (const QVariantList& values : table.rows) {
            // May reserve LVAL pages of its own, so a table's data pages need not have consecutive
            // numbers.
            const QByteArray row = encodeRow(state, values);
            if (row.size() > m_format.largestRow())
                qFatal("JetWriter: a row is longer than a page");
            if (!page.fits(int(row.size()))) {
                m_pages[page.pageNumber()] = page.bytes();
                page = JetDataPage(m_format, reservePage(), quint32(state.tdefPage), false);
                state.dataPages.append(page.pageNumber());
            }
            page.add(row);
        }
        // The last data page and the LVAL pages still open were kept back to take more rows, so
        // they are stored here.
        m_pages[page.pageNumber()] = page.bytes();
        for (auto it = state.openLval.cbegin(); it != state.openLval.cend(); ++it)
            m_pages[it->pageNumber()] = it->bytes();
    }

    // Builds a row as column count, fixed values, variable values, their offsets and the mask of
    // non-null columns. A value list shorter than the columns reads as Null for the rest.
    QByteArray encodeRow(TableState& state, const QVariantList& values)
    {
        const int field = m_format.rowFieldSize();
        const int columns = int(state.places.size());
        const int maskSize = (columns + 7) / 8;
        QByteArray fixed(state.fixedSize, '\0');
        QByteArray mask(maskSize, '\0');
        QVector<QByteArray> vars(state.varCount);
        // Adds up all that the row holds for certain before any memo text is placed: the fields,
        // and below them 12 bytes per memo header and the text columns. The varCount + 2 fields
        // are the offsets, the end offset and the count. For tblMain in Jet 3 this gives 1 + 8 + 1
        // + 5 = 15, with the two memo headers 39.
        int size = field + state.fixedSize + maskSize +
                   (state.varCount > 0 ? field * (state.varCount + 2) : 0);
        for (int c = 0; c < columns; ++c) {
            const ColumnPlace& place = state.places[c];
            if (place.column.type == JetColumnType::Memo)
                size += 12;
            else if (place.varIndex >= 0 && !values.value(c).isNull())
                size += int(textBytes(values[c].toString()).size());
        }
        // The row size up to which memo text stays in the row. In Jet 3 it keeps the row within
        // the 255 bytes that one-byte offsets can reach: with 39 bytes as above and roman "III",
        // 213 are left for body and note together, and body is placed first.
        const int inlineLimit = m_format.jet4() ? 2000 : 255;
        for (int c = 0; c < columns; ++c) {
            const QVariant value = values.value(c);
            if (value.isNull())
                continue;
            // A set bit means not null. A Null leaves zeros in the fixed part or an empty variable
            // value, so an empty text differs from Null only by this bit.
            mask[c / 8] = char(mask[c / 8] | (1 << (c % 8)));
            const ColumnPlace& place = state.places[c];
            switch (place.column.type) {
            case JetColumnType::Integer:
                PutInt16(fixed, place.fixedOffset, quint32(value.toInt()));
                break;
            case JetColumnType::Long:
                PutInt32(fixed, place.fixedOffset, quint32(value.toLongLong()));
                break;
            case JetColumnType::Double: {
                const double d = value.toDouble();
                std::memcpy(fixed.data() + place.fixedOffset, &d, sizeof d);
                break;
            }
            case JetColumnType::Text:
                vars[place.varIndex] = textBytes(value.toString());
                break;
            case JetColumnType::Ole:
                qFatal("JetWriter: long binary values are not written");
            case JetColumnType::Memo: {
                // In Jet 4 a text over 1024 characters is kept as plain two-byte characters, at
                // least 2050 bytes, and so always goes to LVAL pages.
                const QString text = value.toString();
                const QByteArray bytes =
                    EncodeJetText(m_format, text, m_format.jet4() && text.size() <= 1024);
                if (size + bytes.size() <= inlineLimit) {
                    // Counted at once, so that a later memo column sees only the room that is
                    // left.
                    size += int(bytes.size());
                    vars[place.varIndex] = memoHeader(bytes.size(), 0x80, 0) + bytes;
                } else {
                    vars[place.varIndex] = storeLongValue(state, c, bytes);
                }
                break;
            }
            }
        }
        QByteArray row;
        appendField(row, quint32(columns));
        row.append(fixed);
        if (state.varCount > 0) {
            // Offsets count from the start of the row and are stored last column first, after the
            // end of the data. A Jet 3 tblMain row with roman "I", a body of 30 characters and a
            // note of 14 has its values at 9, 10 and 52 and their end at 78, so the bytes 78, 52,
            // 10, 9, 3 follow, then the mask: 84 bytes in all.
            QVector<int> offsets;
            for (const QByteArray& var : std::as_const(vars)) {
                offsets.append(int(row.size()));
                row.append(var);
            }
            appendField(row, quint32(row.size()));
            for (int v = state.varCount - 1; v >= 0; --v)
                appendField(row, quint32(offsets[v]));
            appendField(row, quint32(state.varCount));
        }
        row.append(mask);
        if (!m_format.jet4() && row.size() > 255)
            qFatal("JetWriter: a Jet 3 row of 256 bytes or more needs a jump table");
        return row;
    }

    QByteArray textBytes(const QString& text) const { return EncodeJetText(m_format, text, true); }

    void appendField(QByteArray& row, quint32 value) const
    {
        if (m_format.jet4())
            AppendInt16(row, value);
        else
            row.append(char(value));
    }

    // The 12 bytes that stand in the row for a memo: the length in the low three bytes with the
    // kind in the top one, then the pointer, then zero. Kind 0x80 means the text follows in the
    // row, 0x40 one LVAL row, 0x00 a chain. A value of 300 bytes on one LVAL row starts with
    // 0x4000012C. The length must fit in 24 bits.
    static QByteArray memoHeader(qsizetype length, quint8 kind, quint32 pointer)
    {
        QByteArray header;
        AppendInt32(header, quint32(length) | (quint32(kind) << 24));
        AppendInt32(header, pointer);
        AppendInt32(header, 0);
        return header;
    }

    // A value on its own LVAL row when it fits one, else on a chain of LVAL
    // rows, each beginning with the pointer to the next.
    QByteArray storeLongValue(TableState& state, int column, const QByteArray& bytes)
    {
        QVector<int>& pages = state.lvalPages[column];
        if (bytes.size() <= m_format.largestRow()) {
            auto open = state.openLval.find(column);
            if (open == state.openLval.end() || !open->fits(int(bytes.size()))) {
                // The full page has to be stored first, because the insert below replaces it in
                // the hash.
                if (open != state.openLval.end())
                    m_pages[open->pageNumber()] = open->bytes();
                open = state.openLval.insert(column, JetDataPage(m_format, reservePage(), 0, true));
                pages.append(open->pageNumber());
            }
            const int row = open->add(bytes);
            return memoHeader(bytes.size(), 0x40, JetRowPointer(open->pageNumber(), row));
        }
        // Four bytes of each row go to the pointer. In Jet 4 that leaves 4076, an even number, so
        // no two-byte character is split; 40000 bytes take ten pages, the last holding 3316.
        const int piece = m_format.largestRow() - 4;
        QVector<int> chain;
        // All pages are reserved before any is written, since each row names the page after it.
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            chain.append(reservePage());
        for (int i = 0; i < chain.size(); ++i) {
            JetDataPage page(m_format, chain[i], 0, true);
            QByteArray row;
            // The next piece is always row 0 of its page, as a chain page holds one row; a zero
            // pointer ends the chain.
            AppendInt32(row, i + 1 < chain.size() ? JetRowPointer(chain[i + 1], 0) : 0);
            row.append(bytes.mid(qsizetype(i) * piece, piece));
            page.add(row);
            m_pages[chain[i]] = page.bytes();
            pages.append(chain[i]);
        }
        // The length is that of the value alone, without the pointers in the chain's rows.
        return memoHeader(bytes.size(), 0x00, JetRowPointer(chain.first(), 0));
    }

    // One bit per page after a prefix of five zero bytes, lowest bit first: page 13 is bit 5 of
    // byte 6. The map has at least 64 bytes, enough for 472 pages, and grows with the file beyond
    // that.
    QByteArray usageMap(const QVector<int>& pages) const
    {
        QByteArray map(5 + std::max<qsizetype>(59, (m_pages.size() + 7) / 8), '\0');
        for (const int p : pages)
            map[5 + p / 8] = char(map[5 + p / 8] | (1 << (p % 8)));
        return map;
    }

    // Writes the fields in file order, so each append fixes the position of all that follow.
    // Besides returning the page it adds map rows to maps: a pair for the data pages and a pair
    // for each memo column.
    QByteArray tableDefinition(const TableState& state, const JetTable& table,
                               JetDataPage& maps) const
    {
        const bool jet4 = m_format.jet4();
        const bool system = table.name.startsWith(QStringLiteral("MSys"));
        const int columns = int(state.places.size());
        // Adds the map of used pages and an empty one for pages with free space. Row 0 is the
        // file's map and the catalog takes rows 1 and 2, so the first user table's data pages are
        // mapped at row 3, pointer 0x103.
        const auto mapPointers = [&](const QVector<int>& pages) {
            const int used = maps.add(usageMap(pages));
            const int free = maps.add(usageMap({}));
            return std::pair{JetRowPointer(1, used), JetRowPointer(1, free)};
        };
        const auto [used, free] = mapPointers(state.dataPages);
        QByteArray d;
        d.append(char(0x02)).append(char(0x01));
        if (jet4)
            AppendInt16(d, 0);
        else
            d.append("VC");
        AppendInt32(d, 0); // next definition page
        AppendInt32(d, 0); // length, below
        if (jet4)
            AppendInt32(d, 0x1625);
        AppendInt32(d, quint32(table.rows.size()));
        AppendInt32(d, 0); // next autonumber
        if (jet4)
            d.append(16, '\0');
        d.append(char(system ? 0x53 : 0x4e));
        AppendInt16(d, quint32(columns));
        AppendInt16(d, quint32(state.varCount));
        AppendInt16(d, quint32(columns));
        AppendInt32(d, 0); // logical indexes
        AppendInt32(d, 0); // index entries
        AppendInt32(d, used);
        AppendInt32(d, free);
        for (int c = 0; c < columns; ++c) {
            const ColumnPlace& place = state.places[c];
            const JetColumnType type = place.column.type;
            const bool text = type == JetColumnType::Text || type == JetColumnType::Memo;
            // Length in bytes: a text column of 8 characters is given as 16 in Jet 4 and 8 in Jet
            // 3. Memo and Ole columns have 0.
            const int length = type == JetColumnType::Text
                                   ? place.column.textLength * (jet4 ? 2 : 1)
                                   : fixedSize(type);
            d.append(char(type));
            if (jet4)
                AppendInt32(d, 0x1625);
            AppendInt16(d, quint32(c));
            // A fixed column has no variable index and is written with 0; the flag byte further
            // on, 0x03 or 0x02, tells which of the two positions counts.
            AppendInt16(d, quint32(std::max(place.varIndex, 0)));
            AppendInt16(d, quint32(c));
            if (jet4) {
                AppendInt16(d, text ? 0x409 : 0);
                AppendInt16(d, 0);
                d.append(char(place.fixedOffset >= 0 ? 0x03 : 0x02));
                d.append(char(text ? 0x01 : 0x00)); // compressed unicode
                AppendInt32(d, 0);
            } else {
                AppendInt16(d, 0);
                AppendInt16(d, text ? 0x409 : 0);
                AppendInt16(d, text ? 0x4E4 : 0);
                d.append(char(place.fixedOffset >= 0 ? 0x03 : 0x02));
            }
            AppendInt16(d, quint32(std::max(place.fixedOffset, 0)));
            AppendInt16(d, quint32(length));
        }
        // The names follow all column records, in the same order, each after its length in bytes.
        // Unlike text values they are never compressed.
        for (const ColumnPlace& place : state.places) {
            const QByteArray name =
                jet4 ? Ucs2(place.column.name) : EncodeCp1252Counting(place.column.name).bytes;
            if (jet4)
                AppendInt16(d, quint32(name.size()));
            else
                d.append(char(name.size()));
            d.append(name);
        }
        for (int c = 0; c < columns; ++c) {
            if (state.places[c].column.type != JetColumnType::Memo)
                continue;
            // A memo column whose values all stayed in their rows has no list here and gets an
            // empty map.
            const auto [lvalUsed, lvalFree] = mapPointers(state.lvalPages.value(c));
            AppendInt16(d, quint32(c));
            AppendInt32(d, lvalUsed);
            AppendInt32(d, lvalFree);
        }
        // Ends the list of memo columns, which carries no count.
        AppendInt16(d, 0xffff);
        if (d.size() > m_format.pageSize())
            qFatal("JetWriter: a table definition is longer than a page");
        // Filled in before the padding, while d.size() is still the definition's true length; the
        // first 8 bytes are not counted.
        PutInt32(d, 8, quint32(d.size() - 8));
        if (jet4)
            PutInt16(d, 2, quint32(m_format.pageSize() - d.size() - 8));
        d.append(m_format.pageSize() - d.size(), '\0');
        return d;
    }

    // The header page; its bytes from 0x18 on are masked with RC4 under the
    // format's fixed key, so a zero database key reads as "not encrypted".
    QByteArray headerPage() const
    {
        QByteArray page(m_format.pageSize(), '\0');
        page[1] = 0x01;
        // Replaces as many bytes as it inserts, so the page keeps its size; the zero after the
        // name is the page's own.
        page.replace(4, 15, "Standard Jet DB");
        page[0x14] = m_format.jet4() ? 0x01 : 0x00;
        const int length = m_format.jet4() ? 128 : 126;
        const quint8 key[4] = {0xc7, 0xda, 0x39, 0x6b};
        quint8 s[256];
        // The usual RC4 key setup: start from the identity order, then swap entries as directed by
        // the repeated key.
        for (int i = 0; i < 256; ++i)
            s[i] = quint8(i);
        for (int i = 0, j = 0; i < 256; ++i) {
            j = (j + s[i] + key[i % 4]) & 0xff;
            std::swap(s[i], s[j]);
        }
        // The masked bytes are all zero until here, so the page receives the key stream itself,
        // and a reader applying the same stream gets zeros back. Jet 4 masks 0x18 to 0x97, Jet 3
        // only to 0x95.
        for (int n = 0, i = 0, j = 0; n < length; ++n) {
            i = (i + 1) & 0xff;
            j = (j + s[i]) & 0xff;
            std::swap(s[i], s[j]);
            page[0x18 + n] = char(page[0x18 + n] ^ s[(s[i] + s[j]) & 0xff]);
        }
        return page;
    }

    JetFormat m_format;
    // Indexed by page number; an entry is empty from its reservation until its content is stored.
    QVector<QByteArray> m_pages;
    QVector<TableState> m_tables; // the catalog first, then the user tables
};

// tblMain as the delivered book has it.
inline JetTable BookJetTable(const QVector<BookRow>& rows)
{
    JetTable table{QStringLiteral("tblMain"),
                   {{QStringLiteral("ID"), JetColumnType::Long},
                    {QStringLiteral("page"), JetColumnType::Long},
                    {QStringLiteral("roman"), JetColumnType::Text, 8},
                    {QStringLiteral("body"), JetColumnType::Memo},
                    {QStringLiteral("note"), JetColumnType::Memo}},
                   {}};
    // The values must keep the order of the columns above, as encodeRow matches them by position.
    for (const BookRow& row : rows)
        table.rows.append({row.id, row.page, row.roman, row.body, row.note});
    return table;
}

// Empty string on success, else what went wrong.
inline QString WriteJetFile(const QString& path, JetVersion version,
                            const QVector<JetTable>& tables)
{
    // Opened, and an existing file emptied, before the build starts; a limit broken in build ends
    // the process instead of returning an error here.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return file.errorString();
    const QByteArray bytes = JetWriter(version).build(tables);
    if (file.write(bytes) != bytes.size())
        return file.errorString();
    return QString();
}

} // namespace orisande::test
