/*
 * Turns one book's visits into tab-separated lines and back, and keeps them in a file that holds
 * the blocks of other books too. Reading goes from read() through ParseHistory, which separates
 * this book's visits from the raw lines of the others; a file refused there is renamed by
 * setAside(). Writing parses the file once more for the other books' latest lines, then goes
 * through FormatHistory and writeWhole. The raw lines wait in m_otherBooks between the two, and
 * m_blocked, once set, makes each later write() give up at once.
 */
#include "shell/HistoryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orisande {
namespace {

constexpr char HeadingStem[] = "Orisande reading history ";
constexpr char Heading[] = "Orisande reading history 1\n";
constexpr qsizetype HeadingLength = sizeof(Heading) - 1;
// The word "visit", the number, the time and the query flag make 4, and two places of 3 fields
// each bring it to 10. FormatHistory and readVisit must both follow any change.
constexpr int VisitFields = 10;

// Tabs and newlines divide the file, so none may come from a text: "a\tb" is stored as "a b". The
// book's name passes through here both when written and when compared, or a path with a tab would
// never match its own block.
QByteArray clean(const QString& text)
{
    QString line = text;
    line.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.remove(QLatin1Char('\r'));
    return line.toUtf8();
}

QByteArray placeFields(const VisitPlace& place)
{
    return QByteArray::number(place.section) + '\t' + QByteArray::number(place.page) + '\t' +
           clean(place.numeral);
}

// The file's order is section, page, numeral, but the braces take the numeral second, hence from,
// from + 2, from + 1. The caller must have checked that from + 2 exists.
std::optional<VisitPlace> readPlace(const QList<QByteArray>& fields, int from)
{
    bool sectionOk = false;
    bool pageOk = false;
    VisitPlace place{fields.at(from).toLongLong(&sectionOk), QString::fromUtf8(fields.at(from + 2)),
                     fields.at(from + 1).toLongLong(&pageOk)};
    if (!sectionOk || !pageOk || place.section <= 0)
        return std::nullopt;
    return place;
}

// The field count is checked before the rest is read, which makes indexes up to 9 valid: one place
// uses 4 to 6, the other 7 to 9. A single bad field refuses the whole line.
std::optional<Visit> readVisit(const QByteArray& line)
{
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != VisitFields || fields.at(0) != "visit")
        return std::nullopt;
    bool numberOk = false;
    Visit visit;
    visit.number = fields.at(1).toULongLong(&numberOk);
    visit.when = QDateTime::fromString(QString::fromLatin1(fields.at(2)), Qt::ISODateWithMs);
    const QByteArray& query = fields.at(3);
    const std::optional<VisitPlace> began = readPlace(fields, 4);
    const std::optional<VisitPlace> ended = readPlace(fields, 7);
    if (!numberOk || visit.number == 0 || !visit.when.isValid() || (query != "0" && query != "1") ||
        !began || !ended)
        return std::nullopt;
    visit.query = query == "1";
    visit.began = *began;
    visit.ended = *ended;
    return visit;
}

// Must be called before anything else that may change errno, so callers fetch the reason ahead of
// their clean-up.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Writes bytes to path whole or not at all, as a 0600 file.
QString writeWhole(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    // Of this process alone: a copy of the program on another book may be
    // writing the same file.
    const QByteArray temporary = target + ".new-" + QByteArray::number(::getpid());
    // O_TRUNC empties a leftover of an earlier process with the same number, and O_NOFOLLOW
    // refuses a symbolic link there. The mode counts only for a newly made file, so fchmod sets it
    // again.
    const int descriptor =
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return systemError();
    ::fchmod(descriptor, 0600);
    qsizetype written = 0;
    // A write may take only part: of 5000 bytes 4096 may go first, and the next turn starts at
    // offset 4096 with 904 left.
    while (written < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.constData() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const QString reason = n < 0 ? systemError() : QStringLiteral("nothing written");
            ::close(descriptor);
            ::unlink(temporary.constData());
            return reason;
        }
        written += n;
    }
    // Synced before the rename, so that the final name is not given to contents a crash could
    // still lose.
    if (::fsync(descriptor) != 0 || ::close(descriptor) != 0) {
        const QString reason = systemError();
        ::unlink(temporary.constData());
        return reason;
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const QString reason = systemError();
        ::unlink(temporary.constData());
        return reason;
    }
    return {};
}

} // namespace

QString HistoryPath(const QString& userDataFolder)
{
    return QDir(userDataFolder).filePath(QStringLiteral("history"));
}

// This book's block goes first, so otherBooks must be empty or start with its own "book" line;
// otherwise its visits would be read back as this book's.
QByteArray FormatHistory(const QString& book, const QVector<Visit>& visits,
                         const QByteArray& otherBooks)
{
    QByteArray text = QByteArray(Heading) + "book\t" + clean(book) + '\n';
    for (const Visit& visit : visits) {
        text += "visit\t" + QByteArray::number(visit.number) + '\t' +
                visit.when.toString(Qt::ISODateWithMs).toLatin1() + '\t' +
                (visit.query ? "1" : "0") + '\t' + placeFields(visit.began) + '\t' +
                placeFields(visit.ended) + '\n';
    }
    return text + otherBooks;
}

ParsedHistory ParseHistory(const QByteArray& text, const QString& book)
{
    ParsedHistory parsed;
    if (!text.startsWith(HeadingStem)) {
        parsed.error = QStringLiteral("it is not a reading history of this program");
        return parsed;
    }
    if (!text.startsWith(Heading)) {
        parsed.error = QStringLiteral("it was written in another format");
        return parsed;
    }
    if (!text.endsWith('\n')) {
        parsed.error = QStringLiteral("it ends in the middle of a line");
        return parsed;
    }
    const QByteArray body = text.mid(HeadingLength);
    if (body.isEmpty())
        return parsed; // a history of no book at all
    // The last newline is cut off first, as split would otherwise yield an empty last line, which
    // readVisit refuses.
    const QList<QByteArray> lines = body.chopped(1).split('\n');
    const QByteArray ours = "book\t" + clean(book);
    bool inOurs = false;
    bool inABook = false;
    for (const QByteArray& line : lines) {
        if (line.startsWith("book\t")) {
            inABook = true;
            inOurs = line == ours;
            if (!inOurs)
                parsed.otherBooks += line + '\n';
            continue;
        }
        // Visits of other books are checked as well, though kept as raw bytes. One bad line, or a
        // visit before the first "book" line, refuses the file, and what was gathered is dropped
        // so that no caller gets half of it.
        const std::optional<Visit> visit = readVisit(line);
        if (!inABook || !visit) {
            parsed.error = QStringLiteral("it is damaged");
            parsed.visits.clear();
            parsed.otherBooks.clear();
            return parsed;
        }
        if (inOurs)
            parsed.visits << *visit;
        else
            parsed.otherBooks += line + '\n';
    }
    return parsed;
}

HistoryFile::HistoryFile(QString path, QString book)
    : m_path(std::move(path)), m_book(std::move(book))
{}

HistoryFile::Reading HistoryFile::read()
{
    QFile file(m_path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {{}, setAside(QStringLiteral("it cannot be read: ") + file.errorString())};
    const ParsedHistory parsed = ParseHistory(file.readAll(), m_book);
    if (!parsed.error.isEmpty())
        return {{}, setAside(parsed.error)};
    m_otherBooks = parsed.otherBooks;
    return {parsed.visits, {}};
}

QString HistoryFile::setAside(const QString& why)
{
    const QString stem = m_path + QStringLiteral(".unreadable-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside = stem;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = stem + QLatin1Char('-') + QString::number(n);
    const QString shownPath = QDir::toNativeSeparators(m_path);
    if (!QFile::rename(m_path, aside)) {
        m_blocked = true;
        return QStringLiteral("The reading history %1 could not be used (%2), and it could not "
                              "be set aside either. It is left as it is, and this run's history "
                              "will not be kept.")
            .arg(shownPath, why);
    }
    return QStringLiteral("The reading history %1 could not be used (%2). It has been kept as %3, "
                          "and a new history begins.")
        .arg(shownPath, why, QDir::toNativeSeparators(aside));
}

QString HistoryFile::write(const QVector<Visit>& visits)
{
    if (m_blocked)
        return QStringLiteral("an unusable history file is in the way");
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            return QStringLiteral("the folder %1 cannot be made").arg(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    // A copy of the program on another book may have written its visits
    // since: keep theirs as they are now.
    QFile current(m_path);
    if (current.open(QIODevice::ReadOnly)) {
        const ParsedHistory parsed = ParseHistory(current.readAll(), m_book);
        if (parsed.error.isEmpty())
            m_otherBooks = parsed.otherBooks;
    }
    return writeWhole(m_path, FormatHistory(m_book, visits, m_otherBooks));
}

} // namespace orisande
