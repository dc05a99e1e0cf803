#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace orisande {

class BookmarkHost;

// "Add Bookmark": a description for the main window's current section. The
// bookmark is taken from the record current when "&Ok" is pressed.
class frmAddBookMark final : public QDialog
{
    Q_OBJECT

public:
    explicit frmAddBookMark(BookmarkHost& reader, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(frmAddBookMark)

    QLineEdit* txtAddBookMark() const { return m_txtAddBookMark; }
    QPushButton* cmdAddBookMark(int index) const { return m_cmdAddBookMark[index]; }

private:
    void cmdAddBookMark_Click(int index);

    BookmarkHost& m_reader;
    QGroupBox* m_famDescribe;
    QLineEdit* m_txtAddBookMark;
    QPushButton* m_cmdAddBookMark[2];
};

// BookMark, "&Add Bookmark": shows the add window (the open one, if there is one).
frmAddBookMark* ShowAddBookmark(BookmarkHost& reader);

} // namespace orisande
