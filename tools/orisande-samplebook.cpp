// orisande-samplebook [--if-missing] PATH
// Writes the sample book to PATH, making its folders. With --if-missing an
// existing file is left alone, so notes written into it survive.

#include "book/file/BookWriter.h"
#include "book/reference/SampleBook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "orisande-samplebook: %s\n", qPrintable(message));
    return 1;
}

int usage()
{
    std::fprintf(stderr, "usage: orisande-samplebook [--if-missing] PATH\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool ifMissing = arguments.removeAll(QStringLiteral("--if-missing")) > 0;
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1Char('-')))
        return usage();

    const QString path = arguments.first();
    const QFileInfo target(path);
    if (ifMissing && target.exists())
        return 0;
    if (!QDir().mkpath(target.absolutePath()))
        return fail(QStringLiteral("cannot make the folder %1").arg(target.absolutePath()));

    // Written beside the target and moved into place, so an interrupted run
    // never leaves a half-written book that --if-missing would then keep.
    const QString partial = path + QStringLiteral(".partial");
    const QString error = orisande::WriteBook(partial, orisande::SampleBookRows());
    if (!error.isEmpty())
        return fail(QStringLiteral("cannot write %1: %2").arg(partial, error));
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) !=
        0) {
        QFile::remove(partial);
        return fail(QStringLiteral("cannot move the book to %1").arg(path));
    }
    return 0;
}
