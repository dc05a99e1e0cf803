#include "book/file/JetImport.h"

#include "book/file/BookSchema.h"
#include "book/file/BookWriter.h"
#include "book/file/ChildProcessCall.h"
#include "book/file/NewBookFile.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QVariant>
#include <array>
#include <glib.h> // before mdbtools.h, which includes it inside extern "C"
#include <mdbtools.h>
#include <memory>
#include <optional>

namespace orisande {
namespace {

constexpr int FieldCount = 5;
constexpr int ReadingTimeLimit = 60000; // milliseconds; a whole book takes a fraction of a second
const std::array<QString, FieldCount> FieldNames = {QStringLiteral("ID"), QStringLiteral("page"),
                                                    QStringLiteral("roman"), QStringLiteral("body"),
                                                    QStringLiteral("note")};

const QByteArray SqliteMagic("SQLite format 3\0", 16);
const QByteArray JetSignature("\x00\x01\x00\x00Standard Jet DB", 19);
const QByteArray AceSignature("\x00\x01\x00\x00Standard ACE DB", 19);
// The database key at 0x3e as it reads on a file without encryption: page 0
// is masked from 0x18 on, and these are the mask's bytes at 0x3e.
const QByteArray PlainDatabaseKey("\xfb\x8a\xbc\x4e", 4);

QString readError(const QString& path, const QString& problem)
{
    return QStringLiteral("The book \"%1\" cannot be read: %2")
        .arg(QDir::toNativeSeparators(path), problem);
}

bool isJetHeader(const QByteArray& header)
{
    return header.startsWith(JetSignature) || header.startsWith(AceSignature);
}

struct MdbClose
{
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct MdbFreeTable
{
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

// A whole number as libmdb writes numbers: digits, perhaps a sign, perhaps a
// fraction of zeros from a floating-point field.
const QRegularExpression WholeNumberPattern(QStringLiteral("^\\s*([+-]?\\d+)(?:[.,]0*)?\\s*$"));

std::optional<qint64> wholeNumber(const QString& text)
{
    const QRegularExpressionMatch match = WholeNumberPattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = match.captured(1).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QString fieldList(const QStringList& names)
{
    if (names.size() == 1)
        return QStringLiteral("the field %1").arg(names.first());
    QStringList head = names;
    const QString last = head.takeLast();
    return QStringLiteral("the fields %1 and %2").arg(head.join(QStringLiteral(", ")), last);
}

MdbCatalogEntry* findTable(GPtrArray* catalog, const QString& name)
{
    for (guint i = 0; i < catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (entry->object_type == MDB_TABLE &&
            QString::fromUtf8(entry->object_name).compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return nullptr;
}

quint32 littleEndian32(const unsigned char* bytes)
{
    return quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 |
           quint32(bytes[3]) << 24;
}

// Whether the memo value just fetched for this column lies whole in the file.
// libmdb returns a memo whose LVAL pages are missing cut short or empty, with
// no sign of it, so its pieces are followed here: the value's 12-byte header
// (the length in its low 30 bits, the kind in its top two: inline, one LVAL
// row, or a chain of LVAL rows each starting with the pointer to the next)
// and each row it points to, until the pieces hold the whole length.
bool memoIsWhole(MdbHandle* mdb, const MdbColumn* column, guint32 pageCount)
{
    if (column->col_type != MDB_MEMO || column->cur_value_len < 12 || column->cur_value_start < 0 ||
        column->cur_value_start + 12 > int(mdb->fmt->pg_size))
        return true;
    const unsigned char* value = mdb->pg_buf + column->cur_value_start;
    const quint32 header = littleEndian32(value);
    const quint32 length = header & 0x3fffffff;
    const quint32 kind = header >> 30;
    if (length == 0 || (kind != 0 && kind != 1))
        return true;
    quint32 pointer = littleEndian32(value + 4);
    size_t stored = 0;
    for (guint32 step = 0; step <= pageCount; ++step) {
        void* page = nullptr;
        int offset = 0;
        size_t rowLength = 0;
        if ((pointer >> 8) >= pageCount ||
            mdb_find_pg_row(mdb, int(pointer), &page, &offset, &rowLength) != 0)
            return false;
        if (kind == 1)
            return rowLength >= length;
        if (rowLength < 4)
            return false;
        stored += rowLength - 4;
        if (stored >= length)
            return true;
        pointer = littleEndian32(static_cast<const unsigned char*>(page) + offset);
        if (pointer == 0)
            return false;
    }
    return false;
}

struct BoundField
{
    MdbColumn* column = nullptr;
    std::unique_ptr<char[]> buffer;
    int length = 0;
    QString text() const { return QString::fromUtf8(buffer.get(), length); }
    QVariant value() const { return length > 0 ? QVariant(text()) : QVariant(); }
};

} // namespace

BookFileKind DetectBookFileKind(const QString& path)
{
    // Opening a named pipe for reading would wait for a writer.
    if (!QFileInfo(path).isFile())
        return BookFileKind::Unreadable;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return BookFileKind::Unreadable;
    const QByteArray header = file.read(32);
    if (header.startsWith(SqliteMagic))
        return BookFileKind::Sqlite;
    if (isJetHeader(header))
        return BookFileKind::Jet;
    return BookFileKind::Other;
}

namespace {

JetBookContents readJetBookHere(const QString& jetPath)
{
    JetBookContents contents;
    const auto fail = [&](const QString& problem) {
        contents.rows.clear();
        contents.error = readError(jetPath, problem);
        return contents;
    };
    QFile file(jetPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString() + QLatin1Char('.'));
    const QByteArray header = file.read(0x80);
    const qint64 fileSize = file.size();
    file.close();
    if (!isJetHeader(header) || header.size() < 0x42)
        return fail(QStringLiteral("it is not a Jet database."));
    const qint64 pageSize = header.at(0x14) == MDB_VER_JET3 ? 2048 : 4096;
    if (fileSize % pageSize != 0)
        return fail(QStringLiteral("it is damaged (it ends in the middle of a page)."));
    if (fileSize < 3 * pageSize)
        return fail(QStringLiteral("it is damaged (it is too short)."));
    const QString unreadable = header.mid(0x3e, 4) == PlainDatabaseKey
                                   ? QStringLiteral("it is damaged.")
                                   : QStringLiteral("it is encrypted, and its contents cannot be "
                                                    "read.");

    const std::unique_ptr<MdbHandle, MdbClose> mdb(
        mdb_open(QFile::encodeName(jetPath).constData(), MDB_NOFLAGS));
    if (!mdb)
        return fail(unreadable);
    // No text can be longer in UTF-8 than three bytes for each byte of the
    // file, so a bind of that size brings every body and note whole.
    const size_t bindSize = std::max<size_t>(MDB_BIND_SIZE, size_t(fileSize) * 3 + 16);
    mdb_set_bind_size(mdb.get(), bindSize);
    GPtrArray* catalog = mdb_read_catalog(mdb.get(), MDB_ANY); // owned by mdb
    if (!catalog || catalog->len == 0)
        return fail(unreadable);
    MdbCatalogEntry* entry = findTable(catalog, BookTableName);
    if (!entry)
        return fail(QStringLiteral("it has no table %1.").arg(BookTableName));
    const std::unique_ptr<MdbTableDef, MdbFreeTable> table(mdb_read_table(entry));
    if (!table || !mdb_read_columns(table.get()))
        return fail(unreadable);

    std::array<BoundField, FieldCount> fields;
    QStringList missing;
    for (int f = 0; f < FieldCount; ++f) {
        int found = -1;
        for (guint c = 0; c < table->num_cols && found < 0; ++c) {
            const auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
            if (QString::fromUtf8(column->name).compare(FieldNames[f], Qt::CaseInsensitive) == 0)
                found = int(c);
        }
        if (found < 0) {
            missing.append(FieldNames[f]);
            continue;
        }
        fields[f].column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, found));
        fields[f].buffer.reset(new char[bindSize + 1]);
        mdb_bind_column(table.get(), found + 1, fields[f].buffer.get(), &fields[f].length);
    }
    if (!missing.isEmpty())
        return fail(
            QStringLiteral("its table %1 lacks %2.").arg(BookTableName, fieldList(missing)));

    QSet<qint64> ids;
    mdb_rewind_table(table.get());
    while (mdb_fetch_row(table.get())) {
        for (const BoundField& field : fields) {
            if (size_t(field.length) + 1 >= bindSize)
                return fail(QStringLiteral("a text in %1 is too long.").arg(BookTableName));
        }
        const QString idText = fields[0].text();
        if (idText.trimmed().isEmpty())
            return fail(QStringLiteral("a row of %1 has no ID.").arg(BookTableName));
        const std::optional<qint64> id = wholeNumber(idText);
        if (!id)
            return fail(QStringLiteral("the ID \"%1\" in %2 is not a whole number.")
                            .arg(idText, BookTableName));
        if (ids.contains(*id))
            return fail(QStringLiteral("the ID %1 is in more than one row of %2.")
                            .arg(*id)
                            .arg(BookTableName));
        ids.insert(*id);
        for (const BoundField& field : fields) {
            if (!memoIsWhole(mdb.get(), field.column, guint32(fileSize / pageSize)))
                return fail(QStringLiteral("it is damaged (the text of section %1 is cut short).")
                                .arg(*id));
        }
        BookRow row;
        row.id = *id;
        if (fields[1].length > 0) {
            const std::optional<qint64> page = wholeNumber(fields[1].text());
            if (!page)
                return fail(QStringLiteral("the page \"%1\" of section %2 is not a whole number.")
                                .arg(fields[1].text())
                                .arg(*id));
            row.page = *page;
        }
        row.roman = fields[2].value();
        row.body = fields[3].value();
        row.note = fields[4].value();
        contents.rows.append(row);
    }
    if (contents.rows.size() < qsizetype(table->num_rows))
        return fail(QStringLiteral("it is damaged (only %1 of the %2 rows of %3 can be read).")
                        .arg(contents.rows.size())
                        .arg(table->num_rows)
                        .arg(BookTableName));
    return contents;
}

QByteArray serialized(const JetBookContents& contents)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << contents.error << qint64(contents.rows.size());
    for (const BookRow& row : contents.rows)
        out << row.id << row.page << row.roman << row.body << row.note;
    return bytes;
}

std::optional<JetBookContents> deserialized(const QByteArray& bytes)
{
    JetBookContents contents;
    QDataStream in(bytes);
    qint64 count = 0;
    in >> contents.error >> count;
    for (qint64 r = 0; r < count && in.status() == QDataStream::Ok; ++r) {
        BookRow row;
        in >> row.id >> row.page >> row.roman >> row.body >> row.note;
        contents.rows.append(row);
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return contents;
}

} // namespace

JetBookContents ReadJetBook(const QString& jetPath)
{
    // libmdb can crash or loop on a damaged file, so it reads in a child process.
    const ChildProcessResult reading = CallInChildProcess(
        [&jetPath] {
            qunsetenv("MDBICONV"); // libmdb's choice of text encoding; ours is UTF-8
            return serialized(readJetBookHere(jetPath));
        },
        ReadingTimeLimit);
    JetBookContents contents;
    switch (reading.outcome) {
    case ChildProcessResult::Outcome::Finished:
        if (const std::optional<JetBookContents> read = deserialized(reading.bytes))
            return *read;
        contents.error = readError(jetPath, QStringLiteral("it is damaged."));
        break;
    case ChildProcessResult::Outcome::Failed:
        contents.error = readError(jetPath, QStringLiteral("it is damaged."));
        break;
    case ChildProcessResult::Outcome::TimedOut:
        contents.error = readError(
            jetPath, QStringLiteral("it is damaged (reading it does not come to an end)."));
        break;
    case ChildProcessResult::Outcome::NotStarted:
        contents.error =
            readError(jetPath, QStringLiteral("no process for reading it can be started."));
        break;
    }
    return contents;
}

QString OriginalBookPath(const QString& bookPath)
{
    const QFileInfo book(bookPath);
    const QString base = book.completeBaseName() + QStringLiteral(".original");
    const QString suffix = book.suffix().isEmpty() ? QString() : QLatin1Char('.') + book.suffix();
    QString candidate = book.dir().filePath(base + suffix);
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = book.dir().filePath(base + QLatin1Char('.') + QString::number(n) + suffix);
    return candidate;
}

JetImportResult ImportJetBook(const QString& jetPath, const QString& targetPath)
{
    JetImportResult result;
    const JetBookContents contents = ReadJetBook(jetPath);
    if (!contents.error.isEmpty()) {
        result.error = contents.error;
        return result;
    }
    const QFileInfo jet(jetPath);
    const QFileInfo target(targetPath);
    const bool inPlace = target.exists() && jet.canonicalFilePath() == target.canonicalFilePath();

    NewBookFile book(targetPath);
    QString problem = book.prepare();
    if (problem.isEmpty())
        problem = WriteBook(book.temporaryPath(), contents.rows);
    if (!problem.isEmpty()) {
        result.error = book.errorText(problem);
        return result;
    }
    if (inPlace) {
        const QString original = OriginalBookPath(targetPath);
        QFile delivered(targetPath);
        if (!delivered.rename(original)) {
            result.error = book.errorText(
                QStringLiteral("the delivered file cannot be renamed to %1 "
                               "(%2).")
                    .arg(QDir::toNativeSeparators(original), delivered.errorString()));
            return result;
        }
        result.originalPath = original;
    }
    problem = book.commit();
    if (!problem.isEmpty()) {
        if (inPlace)
            QFile::rename(result.originalPath, targetPath);
        result.originalPath.clear();
        result.error = book.errorText(problem);
    }
    return result;
}

} // namespace orisande
