#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace orisande {

class frmMain;

inline const QString EmptyFirstBoxMessage =
    QStringLiteral("Please enter some text to look for in at least the first text box.");
inline const QString QueryErrorPrefix = QStringLiteral("Error in Displaying Query: ");

// The "&Query" button of the main window: shows the query dialog.
void ShowQueryDialog();
// The "&UnQuery" button: the whole book again, from its first page.
void UnQuery(frmMain& window);
// The count message of a query in force, unless choice is "Clear".
void ShowNumberFound(frmMain& window, const QString& choice, QWidget* parent);
// "Error in Displaying Query: ", two line feeds and the engine's text.
void ShowQueryError(QWidget* parent, const QString& error);

// Opens the headers index over the rows of the query in force. Until one is
// set, a query with "View results in a header index" ticked reports its count.
std::function<void()>& HeadersIndexOpener();

} // namespace orisande
