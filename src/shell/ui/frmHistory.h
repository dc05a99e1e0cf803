#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace orisande {

class ReadingTrail;
struct Visit;

// View, "H&istory...": the visits of the reading trail, newest first, each
// with the numeral and page where it began and where it ended and when it
// began. Enter or a double click on a line (or "&Go") goes to where that
// visit began, which begins a new visit; the window stays open and follows
// the trail. A visit the query in force excludes is greyed. Esc closes it.
class frmHistory final : public QDialog
{
    Q_OBJECT

public:
    frmHistory(ReadingTrail& trail, QWidget* parent);
    Q_DISABLE_COPY_MOVE(frmHistory)

    QListWidget* lstHistory() const { return m_lstHistory; }
    // The line a visit is shown as.
    static QString VisitLine(const Visit& visit);

private:
    void fill();
    void goToLine();

    ReadingTrail& m_trail;
    QListWidget* m_lstHistory;
    QPushButton* m_cmdGo;
    QPushButton* m_cmdClose;
};

} // namespace orisande
