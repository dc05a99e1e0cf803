#pragma once

#include "search/PlaceScan.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QTreeView;
class QPushButton;

namespace orisande {

class BookDatabase;
class PlaceListModel;

// Find All: every place of a text in the rows of the record set, in their
// order, one line each with the numeral, the page and the text around the
// place, the place in bold. The list fills as the places are found, a run of
// rows at a time between the window's events, so the window never freezes.
// Enter or a double click on a line hands its place to goThere; the window
// stays open. Esc closes it. With no text given the window opens with its
// text box empty, for the reader to type one and press Enter.
class frmFindAll final : public QWidget
{
    Q_OBJECT

public:
    using GoThere = std::function<void(const FoundPlace& place)>;

    frmFindAll(BookDatabase& database, FindAllRows rows, const QString& text, GoThere goThere,
               QWidget* parent = nullptr);
    ~frmFindAll() override;
    Q_DISABLE_COPY_MOVE(frmFindAll)

    // Starts the search for the text anew (the text box's, on Enter).
    void findAll(const QString& text);
    // The list has every place (or the rows could not be read).
    bool isComplete() const;
    QTreeView* lstPlaces() const { return m_lstPlaces; }

Q_SIGNALS:
    void completed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scanSome();
    void showSummary();
    void goToCurrent();

    BookDatabase& m_database;
    FindAllRows m_rows;
    GoThere m_goThere;
    std::unique_ptr<PlaceScan> m_scan;
    QTimer m_next;                 // the next run of rows, once the events waiting are done
    QVector<FoundPlace> m_waiting; // found, not yet in the list
    QElapsedTimer m_sinceListUpdate;
    PlaceListModel* m_model;
    QLabel* m_lblText;
    QLineEdit* m_txtFindAll;
    QPushButton* m_cmdFindAll;
    QLabel* m_lblPlaces;
    QTreeView* m_lstPlaces;
    QPushButton* m_cmdClose;
};

} // namespace orisande
