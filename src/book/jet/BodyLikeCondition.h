#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace orisande {

// A condition made only of `body LIKE 'pattern'` tests joined by AND and OR,
// the whole text and nothing else, as the query and find texts make them:
// the OR of its groups, each group the AND of its patterns (AND binds first).
struct BodyLikeCondition
{
    QList<QStringList> groups;
};

// No value for a condition of any other form.
std::optional<BodyLikeCondition> ParseBodyLikeCondition(const QString& condition);

} // namespace orisande
