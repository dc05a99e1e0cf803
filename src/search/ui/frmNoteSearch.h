#pragma once

#include "search/NoteSearchPattern.h"

#include <QDialog>
#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orisande {

enum class SearchDirection;

class NoteSearchHost;

inline const QString EmptyNoteSearchMessage = QStringLiteral("Please enter text to search for.");
inline const QString NoMoreNotesPrefix = QStringLiteral("No more notes contain the text: ");

// "Search Notes": finds the sections whose note contains a text, first, next
// and previous by whole records of the main record set, and selects the text
// in the main window's note box.
class frmNoteSearch final : public QDialog
{
    Q_OBJECT

public:
    explicit frmNoteSearch(NoteSearchHost& reader);
    ~frmNoteSearch() override;
    Q_DISABLE_COPY_MOVE(frmNoteSearch)

    // 0 "Find &First", 1 "&Close", 2 "Find &Next", 3 "Find &Previous".
    void cmdNoteSearch_Click(int index);

    QLineEdit* txtNoteSearch() const { return m_txtNoteSearch; }
    QPushButton* cmdNoteSearch(int index) const { return m_cmdNoteSearch.at(index); }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void search(SearchDirection direction);
    NoteSearchHost& m_reader;
    QLabel* m_lblNoteSearch = nullptr;
    QLineEdit* m_txtNoteSearch = nullptr;
    std::array<QPushButton*, 4> m_cmdNoteSearch{};
    bool m_placed = false;
    std::optional<NoteSearchPattern> m_pattern; // the last text searched for, compiled
};

// Tools, "&Find Your Note...": shows the dialog, creating it at the top right
// corner of the screen when it is not open.
frmNoteSearch* ShowNoteSearch(NoteSearchHost& reader);

} // namespace orisande
