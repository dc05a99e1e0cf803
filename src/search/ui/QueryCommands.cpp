/*
 * Takes a query off the record set and words the messages about a query's result or failure.
 * UnQuery switches flag and record source together and puts the flag back if the refresh fails, so
 * the flag keeps matching the rows on show.
 */
#include "search/ui/QueryCommands.h"

#include "book/file/BookSchema.h"
#include "book/records/RecordSet.h"
#include "common/ProgramFlags.h"
#include "common/Titles.h"
#include "common/ui/Dialogs.h"
#include "search/ui/QueryHost.h"

namespace orisande {

void UnQuery(QueryHost& reader)
{
    // A reference, so both assignments below write the window's own flag.
    bool& queryActive = reader.flags().QueryActive;
    const bool wasActive = queryActive;
    queryActive = false;
    RecordSet& records = reader.datMain();
    records.setRecordSource(BookTableName);
    if (records.Refresh())
        return;
    // The query stays (a note that could not be saved, a book that cannot be
    // read): the record set is as it was.
    queryActive = wasActive;
    // A refused change gets no message here; another failure is shown with the record set's error
    // text.
    if (!records.changeRefused())
        ShowQueryError(reader.dialogs(), reader.asWidget(), records.lastError());
}

void ShowNumberFound(Dialogs& dialogs, const RecordSet& records, QWidget* parent)
{
    // The whole book as record source means that no query is in force, so there is no count to
    // tell.
    if (records.recordSource() == BookTableName)
        return;
    const QString crlf2 = QStringLiteral("\r\n\r\n");
    dialogs.ShowInformation(
        parent,
        QStringLiteral("Query Results:") + crlf2 + QStringLiteral("There were ") +
            QString::number(records.RecordCount()) + QStringLiteral(" paragraph/sections found.") +
            crlf2 +
            QStringLiteral("To see a nice list of their headers choose the VIEW menu "
                           "then the HEADERS INDEX option."),
        ProductTitle);
}

void ShowQueryError(Dialogs& dialogs, QWidget* parent, const QString& error)
{
    dialogs.message(parent, QueryErrorPrefix + QStringLiteral("\n\n") + error, ApplicationTitle,
                    MessageIcon::None, MessageButtons::Ok);
}

} // namespace orisande
