#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace orisande::test {

// The text of a PDF file as `pdftotext -layout` gives it, one entry per line
// with the blanks at both ends removed: the whole file, or one page (from 1).
inline QStringList PdfLines(const QString& pdfPath, int page = 0)
{
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0) {
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    }
    arguments << pdfPath << QStringLiteral("-");
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {QStringLiteral("<pdftotext failed>")};
    QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).remove(QLatin1Char('\f')).split('\n');
    for (QString& line : lines)
        line = line.trimmed();
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// A field of pdfinfo's report ("Pages", "Page size"), or an empty string.
inline QString PdfInfo(const QString& pdfPath, const QString& field)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdfPath});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
    for (const QString& line : lines) {
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    }
    return {};
}

} // namespace orisande::test
