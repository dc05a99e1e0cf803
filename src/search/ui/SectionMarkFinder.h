#pragma once

#include "search/PlaceScan.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace orisande {

class BookDatabase;

// Finds the sections the section scroll bar marks: while a query is in force
// its sections, while the find box holds two characters or more the sections
// that hold a place of its text (as Find All finds them), with both the
// query's sections that hold it; with neither, none. Each is given as its
// place in the book, from 0 (first section) to 1 (last). The places are
// looked for a few rows at a time between the window's events, so typing in
// the find box never waits for them; each new text or record source starts
// the search again.
class SectionMarkFinder final : public QObject
{
    Q_OBJECT

public:
    explicit SectionMarkFinder(BookDatabase& database, QObject* parent = nullptr);
    ~SectionMarkFinder() override;
    Q_DISABLE_COPY_MOVE(SectionMarkFinder)

    // The find text and the record source now; rows gives the record set's
    // rows, asked for only when something changed.
    void follow(const QString& findText, const QString& recordSource,
                const std::function<FindAllRows()>& rows);
    bool isSearching() const { return m_scan != nullptr; }

Q_SIGNALS:
    void marksFound(const QVector<double>& places, int sections);

private:
    void scanSome();
    void finish(const QVector<qint64>& ids);
    double placeInBook(qint64 id);

    BookDatabase& m_database;
    QString m_text;
    QString m_source;
    bool m_following = false;
    std::unique_ptr<PlaceScan> m_scan;
    QVector<qint64> m_found;
    QTimer m_next;
    QHash<qint64, int> m_bookPositions; // the whole book's, for a query's sections
    int m_bookRows = 0;
};

} // namespace orisande
