#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace orisande {

enum class SearchDirection;

class FindHost;
class TextBox;

inline const QString EmptyFindTextMessage =
    QStringLiteral("Please enter some text to first look for.");
inline const QString NoMoreParagraphsMessage =
    QStringLiteral("There were no more paragraphs found containing your search text.");
inline const QString FindErrorPrefix = QStringLiteral("Error in Finding Text: ");

// The find box and its four buttons: walks the hits of the find text inside
// the page, then from record to record of the main record set (the query's
// rows while a query is in force).
class FindTextController final : public QObject
{
    Q_OBJECT

public:
    // txtFind is the find box and txtMain the page of reader's window; the
    // controller goes before they do.
    FindTextController(FindHost& reader, QLineEdit* txtFind, TextBox* txtMain);
    Q_DISABLE_COPY_MOVE(FindTextController)

    // One find step: 0 "&Next", 1 "&Previous", 2 "&First", 3 "&Last".
    void cmdFind_Click(int index);
    // Selects the next hit of locate on the page after the current one.
    bool SearchCurrentTxtBox(const QString& locate);
    // A key pressed in the find box: Enter runs "&Next"; every key then
    // leaves the page's selection as a caret at its start.
    void txtFind_KeyDown(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void find(SearchDirection direction);
    void selectFirstHit(const QString& findText);

    FindHost& m_reader;
    QLineEdit* m_txtFind;
    TextBox* m_txtMain;
};

} // namespace orisande
