#pragma once

#include <QComboBox>

namespace orisande {

// The section go-to list cmbGoto: a drop-down list of the book's numerals in a
// rectangle made for a narrower typeface than this platform's. A numeral
// cut at the edge would read as another section (LXXXVIII as LXXXVI), so the
// list draws its drop-down arrow narrower than the style does and, should an
// entry still not fit whole, gives itself a smaller font until every entry
// does.
class GotoList final : public QComboBox
{
    Q_OBJECT

public:
    explicit GotoList(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(GotoList)

    // Where the shown entry's text is drawn.
    QRect textRect() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitEntries();
    bool entriesFit(const QFont& font) const;

    bool m_fitting = false;
    // While the constructor gives the list its style.
    bool m_gettingStyle = false;
    // What the font was last fitted to: the room for the text and the font
    // the list starts from (the entries' changes fit it again).
    int m_fittedRoom = -1;
    QFont m_fittedFrom;
};

} // namespace orisande
