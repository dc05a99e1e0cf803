#pragma once

struct sqlite3;

namespace orisande {

// Puts a tokenizer of its own in the place of FTS5's trigram tokenizer on
// this connection: the same trigrams, folded by the same tokenizer, but each
// distinct trigram of a text handed to the index once. An index with
// detail=none keeps no more of a term than the rows that hold it, so the
// index made is the one the trigram tokenizer makes (but for its count of
// tokens, kept for ranking, which the search index is not used for), and
// connections that read it use SQLite's own; only its making is quicker (two
// in three of a body's trigrams are repeats). Only for tables with
// detail=none. False, and the trigram tokenizer left as it is, when FTS5 or
// its trigram tokenizer cannot be found.
bool HandEachTrigramOnce(sqlite3* db);

} // namespace orisande
