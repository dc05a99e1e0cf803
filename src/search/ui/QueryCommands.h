#pragma once

#include <QString>

class QWidget;

namespace orisande {

class Dialogs;
class QueryHost;
class RecordSet;

inline const QString EmptyFirstBoxMessage =
    QStringLiteral("Please enter some text to look for in at least the first text box.");
inline const QString QueryErrorPrefix = QStringLiteral("Error in Displaying Query: ");

// The "&UnQuery" button: the whole book again, from its first page.
void UnQuery(QueryHost& reader);
// The count message of a query in force in records.
void ShowNumberFound(Dialogs& dialogs, const RecordSet& records, QWidget* parent);
// "Error in Displaying Query: ", two line feeds and the engine's text.
void ShowQueryError(Dialogs& dialogs, QWidget* parent, const QString& error);

} // namespace orisande
