#pragma once

#include "search/PlaceScan.h"

#include <QAbstractListModel>
#include <QHash>

namespace orisande {

class BookDatabase;

// The places of the Find All list, one row each. A row's line (numeral, page
// and the text around the place) is made when the list first shows it, from
// the section read again then, so a list of a great many places holds little
// more than their offsets.
class PlaceListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        HitStartRole = Qt::UserRole + 1, // where the place starts in the line (DisplayRole)
        HitLengthRole,
    };

    explicit PlaceListModel(BookDatabase& database, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(PlaceListModel)

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void clear();
    void append(const QVector<FoundPlace>& places);
    const FoundPlace& place(int row) const { return m_places.at(row); }

private:
    struct Section
    {
        QVariant roman;
        QVariant page;
        QString paragraph;
    };
    const Section* section(qint64 id) const;
    PlaceLine line(int row) const;

    BookDatabase& m_database;
    QVector<FoundPlace> m_places;
    mutable QHash<qint64, Section> m_sections; // the sections read for the rows shown lately
};

} // namespace orisande
