#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace orisande::test {

// What the README says of the program that a test can hold it to.

// The files the README's install table says an install writes, relative to
// the prefix ("bin/orisande"). A row names its files as `PREFIX/...` in
// backquotes; "SIZExSIZE" in a path stands for each size the row lists after
// "for SIZE". A row that says "in the package only" names files that only a
// package holds.
struct InstallTable
{
    QSet<QString> everyInstall;
    QSet<QString> packageOnly;
    QString error; // empty when the table was read
};

inline InstallTable ReadInstallTable(const QString& readmePath)
{
    InstallTable table;
    QFile readme(readmePath);
    if (!readme.open(QIODevice::ReadOnly | QIODevice::Text)) {
        table.error = QStringLiteral("cannot read %1").arg(readmePath);
        return table;
    }
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype section = text.indexOf(QLatin1String("\n## Installing"));
    if (section < 0) {
        table.error = QStringLiteral("the README has no section \"Installing\"");
        return table;
    }
    const qsizetype sectionEnd = text.indexOf(QLatin1String("\n## "), section + 1);
    const QStringList lines =
        text.mid(section, sectionEnd < 0 ? -1 : sectionEnd - section).split(QLatin1Char('\n'));

    const QRegularExpression path(QStringLiteral("`PREFIX/([^`]+)`"));
    const QRegularExpression sizes(QStringLiteral("for SIZE ([0-9, and]+)"));
    for (const QString& line : lines) {
        if (!line.startsWith(QLatin1Char('|')))
            continue;
        QStringList sizeList;
        if (const auto match = sizes.match(line); match.hasMatch())
            sizeList = match.captured(1).split(QRegularExpression(QStringLiteral("[, and]+")),
                                               Qt::SkipEmptyParts);
        QSet<QString>& into = line.contains(QLatin1String("in the package only"))
                                  ? table.packageOnly
                                  : table.everyInstall;
        for (auto it = path.globalMatch(line); it.hasNext();) {
            const QString file = it.next().captured(1);
            if (!file.contains(QLatin1String("SIZExSIZE"))) {
                into.insert(file);
                continue;
            }
            for (const QString& size : sizeList)
                into.insert(QString(file).replace(QLatin1String("SIZExSIZE"),
                                                  size + QLatin1Char('x') + size));
        }
    }
    if (table.everyInstall.isEmpty())
        table.error = QStringLiteral("the README's install table names no file");
    return table;
}

// The options the README's section "The command line" lists, in its order:
// each list item that begins with an option in backquotes ("- `--help`").
inline QStringList ReadReadmeOptions(const QString& readmePath)
{
    QFile readme(readmePath);
    if (!readme.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype section = text.indexOf(QLatin1String("\n## The command line"));
    if (section < 0)
        return {};
    const qsizetype sectionEnd = text.indexOf(QLatin1String("\n## "), section + 1);
    const QString body = text.mid(section, sectionEnd < 0 ? -1 : sectionEnd - section);
    QStringList options;
    const QRegularExpression item(QStringLiteral("^- `(--[a-z-]+)"),
                                  QRegularExpression::MultilineOption);
    for (auto it = item.globalMatch(body); it.hasNext();)
        options << it.next().captured(1);
    return options;
}

} // namespace orisande::test
