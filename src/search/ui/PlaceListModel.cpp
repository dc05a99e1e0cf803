/*
 * Keeps the found places as the rows and builds a row's line only when a view asks for it. The
 * text and hit roles all go through line(), which takes the section from a small cache or reads it
 * from the database.
 */
#include "search/ui/PlaceListModel.h"

#include "book/records/PageComposition.h"
#include "book/records/RecordRowReading.h"

namespace orisande {
namespace {

// Sections kept for the rows on show; a screenful of rows comes from far fewer.
constexpr qsizetype SectionsKept = 256;

} // namespace

PlaceListModel::PlaceListModel(BookDatabase& database, QObject* parent)
    : QAbstractListModel(parent), m_database(database)
{}

int PlaceListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_places.size());
}

QVariant PlaceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_places.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return line(index.row()).text();
    case HitStartRole: {
        const PlaceLine shown = line(index.row());
        // Counted back from the end, as numeral, page and text before the hit vary in length: a
        // line of 40 characters with 12 after a hit of 5 gives 23.
        return int(shown.text().size() - shown.after.size() - shown.hit.size());
    }
    case HitLengthRole:
        return int(line(index.row()).hit.size());
    default:
        return {};
    }
}

void PlaceListModel::clear()
{
    beginResetModel();
    m_places.clear();
    m_sections.clear();
    endResetModel();
}

void PlaceListModel::append(const QVector<FoundPlace>& places)
{
    // An empty batch would announce a last row before the first one, which beginInsertRows does
    // not allow.
    if (places.isEmpty())
        return;
    const int first = int(m_places.size());
    // The last row is inclusive: two places added to three rows are announced as 3 to 4.
    beginInsertRows(QModelIndex(), first, first + int(places.size()) - 1);
    m_places += places;
    endInsertRows();
}

const PlaceListModel::Section* PlaceListModel::section(qint64 id) const
{
    const auto kept = m_sections.constFind(id);
    if (kept != m_sections.cend())
        return &*kept;
    RecordRow row;
    QString error;
    // A failed read is not kept, so the row shows an empty line and the section is read again at
    // the next request.
    if (!ReadRecordRow(m_database, id, RowFields::Text, row, error))
        return nullptr;
    // The whole cache goes once it holds 256 sections, before the new one is put in. A pointer
    // returned earlier is therefore good only until the next call of section().
    if (m_sections.size() >= SectionsKept)
        m_sections.clear();
    const QVariant roman = row.value(QStringLiteral("roman"));
    return &*m_sections.insert(id, {roman, row.value(QStringLiteral("page")),
                                    ComposeSection(roman, row.value(QStringLiteral("body")))});
}

PlaceLine PlaceListModel::line(int row) const
{
    const FoundPlace& place = m_places.at(row);
    const Section* shown = section(place.id);
    if (!shown)
        return {};
    return MakePlaceLine(shown->roman, shown->page, shown->paragraph, place.start, place.length);
}

} // namespace orisande
