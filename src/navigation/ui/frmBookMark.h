#pragma once

#include "navigation/BookmarkEditing.h"

#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orisande {

class BookmarkHost;

// "Bookmarks": edits the descriptions of the bookmarks and removes them; "&Ok"
// writes the rows that keep a description back to the table, compacted.
class frmBookMark final : public QDialog
{
    Q_OBJECT

public:
    explicit frmBookMark(BookmarkHost& reader, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(frmBookMark)

    // Fills the nine rows from the bookmark table.
    void SetupScreen();

    QLabel* lblSection(int row) const { return m_rows[row].lblSection; }
    QLabel* Label1(int row) const { return m_rows[row].Label1; }
    QLineEdit* txtBookmark(int row) const { return m_rows[row].txtBookmark; }
    QPushButton* cmdClear(int row) const { return m_rows[row].cmdClear; }
    QLabel* txtID(int row) const { return m_rows[row].txtID; }
    QPushButton* cmdBookmark(int index) const { return m_cmdBookmark[index]; }

private:
    struct Row
    {
        QLabel* lblSection = nullptr;
        QLabel* Label1 = nullptr;
        QLineEdit* txtBookmark = nullptr;
        QPushButton* cmdClear = nullptr;
        QLabel* txtID = nullptr;
    };
    void cmdClear_Click(int row);
    void nameRow(int row);
    void cmdBookmark_Click(int index);

    BookmarkHost& m_reader;
    QGroupBox* m_famEdit;
    QLabel* m_lblTitleSection[3];
    std::array<Row, UsableBookmarkSlots> m_rows;
    QPushButton* m_cmdBookmark[2];
};

// BookMark, "&Edit/Remove BookMarks": shows the editor (the open one, if there is one).
frmBookMark* ShowBookmarkEditor(BookmarkHost& reader);

} // namespace orisande
