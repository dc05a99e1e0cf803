#include "book/records/RecordChangeHandling.h"

#include "book/file/BookSchema.h"
#include "book/records/RecordSet.h"
#include "common/ProgramFlags.h"

namespace orisande {

void HandleRecordChange(RecordSet& datMain, RecordChangeView& view, ProgramFlags& flags)
{
    if (datMain.NoMatch())
        view.showInformation(flags.GoingToPage ? PageNotFoundMessage : NoMoreTextMessage);

    if (datMain.BOF() && datMain.EOF()) {
        // An empty book has nothing to fall back on; returning to it again
        // would only repeat this step without end.
        if (datMain.recordSource().trimmed().compare(BookTableName, Qt::CaseInsensitive) == 0)
            return;
        view.showInformation(NoParagraphsMessage);
        datMain.setRecordSource(BookTableName);
        datMain.Refresh(); // runs this handling again, nested, on the first section
        return;
    }

    if (flags.WritingText)
        return;
    view.WriteTextToScreen();
    const bool wasUpdatingGotoList = flags.UpdatingGotoList;
    flags.UpdatingGotoList = true;
    if (!datMain.EOF()) {
        const QVariant id = datMain.field(QStringLiteral("ID"));
        if (!id.isNull())
            view.selectGotoEntry(int(id.toLongLong() - 1));
    }
    flags.UpdatingGotoList = wasUpdatingGotoList;
}

} // namespace orisande
