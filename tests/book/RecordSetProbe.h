#pragma once

// Records the record set's hooks as text: "before:3" while row 3 is still
// current, "after:4" once row 4 is, "after:EOF", "after:empty", and
// "!nomatch" when NoMatch() is set at that moment.

#include "book/records/RecordSet.h"

#include <QStringList>

namespace orisande::test {

inline QString PositionText(const RecordSet& records)
{
    if (records.RecordCount() == 0)
        return QStringLiteral("empty");
    if (records.BOF())
        return QStringLiteral("BOF");
    if (records.EOF())
        return QStringLiteral("EOF");
    return QString::number(records.field(QStringLiteral("ID")).toLongLong());
}

inline qint64 CurrentId(const RecordSet& records)
{
    return records.hasCurrentRecord() ? records.field(QStringLiteral("ID")).toLongLong() : 0;
}

struct HookProbe
{
    explicit HookProbe(RecordSet& records) : records(records)
    {
        records.setBeforeChange([this] {
            record(QStringLiteral("before:"));
            return !refuse;
        });
        records.setAfterChange([this] {
            record(QStringLiteral("after:"));
            if (onAfter)
                onAfter();
        });
    }
    void record(const QString& prefix)
    {
        events.append(prefix + PositionText(records) +
                      (records.NoMatch() ? QStringLiteral("!nomatch") : QString()));
    }
    QStringList take()
    {
        const QStringList result = events;
        events.clear();
        return result;
    }

    RecordSet& records;
    QStringList events;
    std::function<void()> onAfter;
    bool refuse = false; // beforeChange refuses every change
};

} // namespace orisande::test
