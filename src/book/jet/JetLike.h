#pragma once

#include <QString>
#include <QStringView>

struct sqlite3;

namespace orisande {

// Jet LIKE patterns: "*" any run of characters, "?" any one character,
// "#" one digit, "[abc]" / "[a-z]" one character of a set or range and
// "[!...]" its complement. Letter case is ignored, accented letters too.
// A "[" without its closing "]" stands for itself.
bool JetLikeMatch(QStringView pattern, QStringView text);

// Replaces SQLite's LIKE operator on this connection with JetLikeMatch.
// Never issue PRAGMA case_sensitive_like afterwards: it would drop it.
bool RegisterJetLike(sqlite3* db);

// A text as an SQL string literal: single quotes around it, each quote doubled.
QString SqlQuote(const QString& text);

} // namespace orisande
