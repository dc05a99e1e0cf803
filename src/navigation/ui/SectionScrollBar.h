#pragma once

#include <QColor>
#include <QScrollBar>
#include <QVector>

namespace orisande {

// The section scroll bar hsbMain: a horizontal scroll bar that takes the focus
// (Tab, a click) and answers the keys as a scroll bar with the focus does:
// Left and Up an arrow back, Right and Down an arrow forward, Page Up and Page
// Down a click in the track, Home and End the two ends. Each key changes the
// value at once, as a click does.
//
// It also marks where in the book the sections lie that hold what the reader
// looks for: a thin line across its track for each, at its place along the
// track in proportion to its place in the book.
class SectionScrollBar final : public QScrollBar
{
    Q_OBJECT

public:
    explicit SectionScrollBar(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(SectionScrollBar)

    // Ends a press of an arrow or the track at once, as its release would:
    // the repeat stops and the bar keeps the focus.
    void endPress();

    // places: each from 0 (the book's first section) to 1 (its last);
    // sections: how many sections they stand for. No places, no marks, and
    // neither tooltip nor description.
    void setMarks(QVector<double> places, int sections);
    void setMarkColour(const QColor& colour);
    const QVector<double>& marks() const { return m_marks; }
    // The track's columns, in the bar's pixels, a mark at place 0 and 1 falls on.
    int markColumn(double place) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect track() const;

    QVector<double> m_marks;
    QColor m_markColour = Qt::yellow;
};

// "Found in M sections": the scroll bar's tooltip while it shows marks.
QString FoundInSectionsText(int sections);

} // namespace orisande
