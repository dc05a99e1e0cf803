/*
 * Checks that Jet's LIKE patterns give one answer by every route: the matcher on decoded text, the
 * LIKE operator inside SQLite, the search on UTF-8 bytes, and the spans found within a text.
 * Tables of single cases fix the expected results first; loops over many pattern and text pairs
 * then compare one route with another. The SQL cases run on an in-memory connection that has the
 * Jet LIKE registered, or on a small book whose own connection is queried. Each test makes the
 * connection or book it needs, so nothing carries over between tests and their order does not
 * matter.
 */
#include "BookFixtures.h"
#include "book/jet/JetLike.h"
#include "book/jet/JetPattern.h"
#include "book/reference/SampleBook.h"
#include "support/BookDatabaseProbe.h"
#include "support/TestEnvironment.h"

#include <QTest>
#include <sqlite3.h>

using namespace orisande;

namespace {

// One SQLite connection in memory with the Jet LIKE in place of SQLite's.
class Connection final
{
public:
    // A constructor cannot return the outcome of the registration, so it is kept for registered(),
    // where a test can check it before trusting an answer. Without the registration SQLite's own
    // LIKE would reply, with % and _ as its wildcards.
    Connection()
    {
        sqlite3_open(":memory:", &m_db);
        m_registered = RegisterJetLike(m_db);
    }
    ~Connection() { sqlite3_close(m_db); }
    // A copy would hold the same handle, and both destructors would close it.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool registered() const { return m_registered; }
    sqlite3* handle() const { return m_db; }

    bool exec(const QString& sql)
    {
        return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // The first column of each row; "NULL" for a null, "error: ..." on failure.
    QStringList column(const QString& sql)
    {
        QStringList values;
        sqlite3_stmt* statement = nullptr;
        // On failure SQLite leaves the statement null, so this early return has nothing to
        // finalize. The temporary UTF-8 bytes live until the call ends, and SQLite keeps its own
        // copy of the SQL.
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) !=
            SQLITE_OK)
            return {QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(m_db))};
        int rc = SQLITE_DONE;
        // The type is asked for before the text, because reading a column as text may convert the
        // value. It is also what tells a null from an empty text, which would otherwise both come
        // out empty.
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            values.append(sqlite3_column_type(statement, 0) == SQLITE_NULL
                              ? QStringLiteral("NULL")
                              : QString::fromUtf8(reinterpret_cast<const char*>(
                                    sqlite3_column_text(statement, 0))));
        }
        // An error can also come up while rows are being run, as with a bad ESCAPE. It is added
        // after the rows read so far, so for a query that fails on its first row it is the value
        // that value() returns.
        if (rc != SQLITE_DONE)
            values.append(QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(m_db)));
        // The message is read before this call, and the statement has to be gone before the
        // destructor runs: sqlite3_close refuses to close a connection that still has open
        // statements.
        sqlite3_finalize(statement);
        return values;
    }

    QString value(const QString& sql)
    {
        // A query without rows gives an empty string, the same as a row with an empty text; a
        // caller that must tell them apart needs column().
        const QStringList values = column(sql);
        return values.isEmpty() ? QString() : values.first();
    }

private:
    sqlite3* m_db = nullptr;
    bool m_registered = false;
};

} // namespace

class tst_JetLike final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { orisande::test::PrepareTestEnvironment(); }

    void matchesPatterns_data();
    void matchesPatterns();
    void sqlLikeUsesJetPatterns_data();
    void sqlLikeUsesJetPatterns();
    void sqlAgreesWithTheMatcher();
    void utf8SearchFoldsLongSAndKelvinLikeTheMatcher();
    void patternsFromAColumnAreEachTheirOwn();
    void andBindsBeforeOr();
    void likeInBookQueries();
    void sqlQuoteDoublesQuotes_data();
    void sqlQuoteDoublesQuotes();
    void spansOfAPattern_data();
    void spansOfAPattern();
    void spansAgreeWithTheMatcher();
};

void tst_JetLike::matchesPatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");

    QTest::newRow("star: any run") << "*grace*"
                                   << "the grace of God" << true;
    QTest::newRow("star: run of nothing") << "grace*"
                                          << "grace" << true;
    QTest::newRow("star alone: empty text") << "*"
                                            << "" << true;
    QTest::newRow("star: text absent") << "*grace*"
                                       << "the mercy of God" << false;
    QTest::newRow("no star: whole text only") << "grace"
                                              << "graceful" << false;
    QTest::newRow("no star: equal text") << "grace"
                                         << "GRACE" << true;
    QTest::newRow("prefix") << "gr*"
                            << "grace" << true;
    QTest::newRow("prefix absent") << "gr*"
                                   << "agrace" << false;
    QTest::newRow("suffix") << "*ace"
                            << "grace" << true;
    QTest::newRow("suffix absent") << "*ace"
                                   << "aces" << false;
    // The two ends need four characters between them, "ab" and "ba", and the text has three.
    // Testing the start and the end separately would let the middle "b" count twice.
    QTest::newRow("prefix and suffix may not overlap") << "ab*ba"
                                                       << "aba" << false;
    QTest::newRow("runs in order") << "*one*two*"
                                   << "one and two" << true;
    QTest::newRow("runs out of order") << "*one*two*"
                                       << "two and one" << false;
    QTest::newRow("question mark: one character") << "gr?ce"
                                                  << "grace" << true;
    QTest::newRow("question mark: not none") << "gr?ce"
                                             << "grce" << false;
    QTest::newRow("question mark: not two") << "gr?ce"
                                            << "graace" << false;
    // In a QString this character is a surrogate pair, two UTF-16 units, and the question mark has
    // to take both as one.
    QTest::newRow("question mark: a character outside the BMP") << "a?b"
                                                                << "a😀b" << true;
    QTest::newRow("hash: a digit") << "page #"
                                   << "page 5" << true;
    QTest::newRow("hash: not a letter") << "page #"
                                        << "page x" << false;
    QTest::newRow("hash: two digits") << "##"
                                      << "12" << true;
    QTest::newRow("hash: not an empty text") << "#"
                                             << "" << false;
    // The text is an Arabic-Indic three. Unicode counts it as a digit, and so does QChar::isDigit,
    // so the hash cannot rest on that test.
    QTest::newRow("hash: only 0 to 9") << "#"
                                       << "٣" << false;
    QTest::newRow("star then question mark needs a character") << "*?"
                                                               << "" << false;
    // The first "a" is followed by a digit, but then comes "b" where "c" is wanted. The star has
    // to give up that start and stretch over "a1b", after which "a2c" fits.
    QTest::newRow("star backtracks") << "*a#c"
                                     << "a1ba2c" << true;
    QTest::newRow("star backtracks to no match") << "*a#c"
                                                 << "a1ba2" << false;
    QTest::newRow("set") << "[abc]at"
                         << "bat" << true;
    QTest::newRow("set: other letter") << "[abc]at"
                                       << "rat" << false;
    QTest::newRow("range") << "[a-c]at"
                           << "cat" << true;
    QTest::newRow("range: outside") << "[a-c]at"
                                    << "dat" << false;
    // Three members stand side by side without separators: "x", the range "a-c", and "z". The
    // hyphen binds just its two neighbours.
    QTest::newRow("range among single characters") << "[xa-cz]"
                                                   << "b" << true;
    QTest::newRow("complement") << "[!a-c]at"
                                << "rat" << true;
    QTest::newRow("complement: in the set") << "[!a-c]at"
                                            << "bat" << false;
    // Case has to be folded before the complement is taken. Comparing "A" with "a" as they stand
    // would find it outside the set and accept it.
    QTest::newRow("complement ignores case") << "[!a]"
                                             << "A" << false;
    QTest::newRow("star in brackets is a star") << "*[*]*"
                                                << "a*b" << true;
    QTest::newRow("star in brackets is not a wildcard") << "*[*]*"
                                                        << "ab" << false;
    QTest::newRow("question mark in brackets") << "[?]"
                                               << "a" << false;
    QTest::newRow("hash in brackets") << "[#]1"
                                      << "#1" << true;
    QTest::newRow("hash in brackets is not a digit") << "[#]1"
                                                     << "11" << false;
    // A hyphen makes a range when it has a character on both sides; at either edge of the brackets
    // it stands for itself.
    QTest::newRow("hyphen at the end of a set") << "[a-]"
                                                << "-" << true;
    QTest::newRow("hyphen at the start of a set") << "[-a]"
                                                  << "-" << true;
    // Empty brackets take up no character at all, so the pattern comes down to "ab". They are not
    // a set without members, which could match no character and would fail the whole pattern.
    QTest::newRow("empty brackets match nothing") << "a[]b"
                                                  << "ab" << true;
    QTest::newRow("letter case ignored") << "*GRACE*"
                                         << "Grace abounding" << true;
    QTest::newRow("letter case ignored in a range") << "[A-C]at"
                                                    << "bat" << true;
    // Folding has to reach past ASCII, which is where SQLite's built-in LIKE stops by default.
    QTest::newRow("accented capital matches small") << "*Á*"
                                                    << "vál" << true;
    QTest::newRow("accented small matches capital") << "*é*"
                                                    << "CAFÉ" << true;
    QTest::newRow("accented letter in brackets") << "[É]"
                                                 << "é" << true;
    // Case is ignored but accents are not: the two letters stay different after folding.
    QTest::newRow("accent is not dropped") << "a"
                                           << "á" << false;
    QTest::newRow("accent is not dropped in a run") << "*cafe*"
                                                    << "café" << false;
    QTest::newRow("accented letter in a pattern with wildcards") << "?Á#"
                                                                 << "xá1" << true;
    QTest::newRow("quote in the text") << "*it's*"
                                       << "and it's here" << true;
    // With no closing bracket there is no set, so "[" is compared as an ordinary character and the
    // stars around it keep their meaning.
    QTest::newRow("unbalanced bracket is literal") << "*[grace*"
                                                   << "a [grace b" << true;
    QTest::newRow("unbalanced bracket does not widen") << "*[grace*"
                                                       << "a grace b" << false;
    QTest::newRow("lone bracket") << "["
                                  << "[" << true;
    QTest::newRow("unbalanced bracket is not a set") << "[abc"
                                                     << "a" << false;
    QTest::newRow("closing bracket alone is literal") << "a]"
                                                      << "a]" << true;
    // The wildcards of standard SQL, "%" here and "_" below, have no special meaning in a Jet
    // pattern.
    QTest::newRow("percent is ordinary") << "100%"
                                         << "100%" << true;
    QTest::newRow("percent is not a wildcard") << "%"
                                               << "anything" << false;
    QTest::newRow("underscore is ordinary") << "a_c"
                                            << "a_c" << true;
    QTest::newRow("underscore is not a wildcard") << "a_c"
                                                  << "abc" << false;
}

void tst_JetLike::matchesPatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    QCOMPARE(JetLikeMatch(pattern, text), matches);
}

void tst_JetLike::sqlLikeUsesJetPatterns_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("result");

    QTest::newRow("star") << "SELECT 'amazing grace' LIKE '*grace'"
                          << "1";
    QTest::newRow("percent is ordinary") << "SELECT 'abc' LIKE 'a%'"
                                         << "0";
    QTest::newRow("underscore is ordinary") << "SELECT 'abc' LIKE 'a_c'"
                                            << "0";
    QTest::newRow("accented letters ignore case") << "SELECT 'ÁRVÍZ' LIKE 'árvíz'"
                                                  << "1";
    QTest::newRow("not like") << "SELECT 'grace' NOT LIKE '*x*'"
                              << "1";
    // A null on either side gives null, not false, and NOT LIKE keeps it null. In a WHERE clause
    // such a row is left out both ways.
    QTest::newRow("null text") << "SELECT NULL LIKE '*'"
                               << "NULL";
    QTest::newRow("null pattern") << "SELECT 'a' LIKE NULL"
                                  << "NULL";
    QTest::newRow("null with not like") << "SELECT NULL NOT LIKE 'a'"
                                        << "NULL";
    // The number is turned into the text "125" first; then "1" and "5" match themselves and the
    // hash takes the "2".
    QTest::newRow("a number as text") << "SELECT 125 LIKE '1#5'"
                                      << "1";
    // The character after "!" loses its special meaning, so the star matches just a star; the next
    // row shows that it no longer stands for "x". Outside brackets "!" has no meaning of its own
    // in a pattern.
    QTest::newRow("escape makes a star literal") << "SELECT 'a*b' LIKE 'a!*b' ESCAPE '!'"
                                                 << "1";
    QTest::newRow("escaped star is no wildcard") << "SELECT 'axb' LIKE 'a!*b' ESCAPE '!'"
                                                 << "0";
    // The pattern is pure ASCII, yet the text spells its "s" with a letter of two bytes in UTF-8.
    // A search that folds single ASCII bytes would miss it; the Kelvin sign in the next row takes
    // three bytes.
    QTest::newRow("long s folds to s") << "SELECT 'the ſun' LIKE '*SUN'"
                                       << "1";
    QTest::newRow("Kelvin sign folds to k") << "SELECT '\u212A' LIKE 'k'"
                                            << "1";
    QTest::newRow("plain pattern in accented text") << "SELECT 'Áldás és grace' LIKE '*GRACE'"
                                                    << "1";
    // SQLite raises this error when the function runs and not when the statement is prepared, so
    // it reaches the result through the end of column().
    QTest::newRow("escape of two characters")
        << "SELECT 'a' LIKE 'a' ESCAPE 'ab'"
        << "error: ESCAPE expression must be a single character";
}

void tst_JetLike::sqlLikeUsesJetPatterns()
{
    QFETCH(QString, sql);
    QFETCH(QString, result);
    Connection db;
    QVERIFY(db.registered());
    QCOMPARE(db.value(sql), result);
}

// SQLite's like() tests plain patterns on the UTF-8 text itself; it must
// answer exactly as the matcher does on the decoded text.
void tst_JetLike::sqlAgreesWithTheMatcher()
{
    // 307 characters: 150, then "grace", 150 more, and "ks". The closing letters are ones to which
    // the long s and the Kelvin sign fold, so a long pattern too has to deal with them.
    const QString longWord = QString(150, QLatin1Char('x')) + QStringLiteral("grace") +
                             QString(150, QLatin1Char('y')) + QStringLiteral("ks");
    // Most of these are plain: stars, if any, around or between literal stretches. The pairs of
    // "s" and "k" are there for texts that spell either letter in several bytes, and a few
    // patterns with a question mark, brackets or an accent are mixed in.
    const QStringList patterns = {"*grace*",
                                  "grace",
                                  "gr*",
                                  "*ace",
                                  "g*e",
                                  "a*b*c",
                                  "*sun*",
                                  "*K*",
                                  "*ss*",
                                  "*sk*",
                                  "*ks*",
                                  "s*k",
                                  "*ss",
                                  "k*",
                                  "*unſ*",
                                  "*Ab*",
                                  "",
                                  "*",
                                  "**",
                                  "*é*",
                                  "g?ace",
                                  "*[g]race*",
                                  "*" + longWord + "*",
                                  longWord,
                                  "*" + longWord};
    // The long s and the Kelvin sign stand at the start, in the middle and at the end of texts,
    // alone and next to each other. The long texts differ from longWord by a letter in front, by
    // case, or from position 299 on.
    const QStringList texts = {"Grace",
                               "GRACE abounding",
                               "disgrace",
                               "gracE",
                               "ſun",
                               "the ſunny day",
                               "K",
                               "\u212A",
                               "a \u212Aelvin",
                               "moſs",
                               "a ſ\u212A b",
                               "\u212Aſ",
                               "ſ\u212Ak",
                               "ASKS",
                               "s\u212Aſſ",
                               "é\u212A",
                               "café",
                               "",
                               "aXbYc",
                               "abc",
                               "cba",
                               "ÁB",
                               "ab",
                               "Áb",
                               "ge",
                               "z" + longWord,
                               "z" + longWord.toUpper(),
                               longWord,
                               longWord.left(299) + "x" + "ks",
                               QString(5000, QLatin1Char('-')) + "grace"};
    Connection db;
    sqlite3_stmt* statement = nullptr;
    // The pattern is bound as parameter 1 and the text as parameter 2, though the text comes first
    // in the expression. One statement serves all pairs, so a pattern that SQLite keeps between
    // runs is put to use here too.
    QCOMPARE(sqlite3_prepare_v2(db.handle(), "SELECT ?2 LIKE ?1", -1, &statement, nullptr),
             SQLITE_OK);
    for (const QString& pattern : patterns) {
        const QByteArray p = pattern.toUtf8();
        for (const QString& text : texts) {
            const QByteArray t = text.toUtf8();
            // The length is given, so an empty pattern is bound as an empty text and not as null.
            // SQLITE_TRANSIENT makes SQLite take its own copy.
            sqlite3_bind_text(statement, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 2, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
            const bool inSql = sqlite3_column_int(statement, 0) == 1;
            // The result has to be read before the reset, and the reset has to come before the
            // next binding: SQLite refuses to bind to a statement that is still running.
            sqlite3_reset(statement);
            QVERIFY2(
                inSql == JetLikeMatch(pattern, text),
                qPrintable(QStringLiteral("'%1' LIKE '%2'").arg(text.left(40), pattern.left(40))));
        }
    }
    sqlite3_finalize(statement);
    // Agreement alone would also hold if both routes were wrong in the same way, so two answers
    // for the long word are fixed outright. The second text has an "x" where the pattern has its
    // 145th "y", and is five characters shorter.
    QVERIFY(JetLikeMatch(QString("*" + longWord + "*"), QString("z" + longWord.toUpper())));
    QVERIFY(!JetLikeMatch(longWord, longWord.left(299) + "xks"));
}

// SQLite keeps a compiled pattern between rows; a pattern that changes from
// row to row must still be compiled afresh.
// Every short text of letters that fold to "s" and "k" (and others around
// them) against every short pattern of those letters: the search on the UTF-8
// bytes answers as the matcher on the decoded text.
void tst_JetLike::utf8SearchFoldsLongSAndKelvinLikeTheMatcher()
{
    const QStringList letters = {"s", "S", "\u017F", "k", "\u212A", "a", "\u00E9"};
    QStringList texts = {QString()};
    // Each round lengthens just the texts of the round before, those from "from" up to "to". "to"
    // is taken before the appending starts, so the new texts wait for the next round. Seven
    // letters up to length four give 1 + 7 + 49 + 343 + 2401 = 2801 texts.
    for (int length = 1, from = 0; length <= 4; ++length) {
        const qsizetype to = texts.size();
        for (qsizetype i = from; i < to; ++i) {
            for (const QString& letter : letters)
                texts.append(texts[i] + letter);
        }
        from = int(to);
    }
    // One, two and three of these letters make 3 + 9 + 27 = 39 words. The third letter is a
    // capital, as in "skA", so the patterns hold both cases.
    const QStringList small = {"s", "k", "a"};
    QStringList words;
    for (const QString& a : small) {
        words << a;
        for (const QString& b : small) {
            words << a + b;
            for (const QString& c : small)
                words << a + b + c.toUpper();
        }
    }
    for (const QString& word : std::as_const(words)) {
        // Six shapes of each word: the whole text, contained, at the start, at the end, and two
        // with a star inside. That makes 234 patterns, each tried on all 2801 texts.
        for (const QString& pattern :
             {word, "*" + word + "*", word + "*", "*" + word, word + "*s", "k*" + word + "*a"}) {
            // Compiled once for all the texts, and both answers come from the same object, so a
            // difference can lie only in the search and not in how the pattern was read.
            const JetPattern compiled(pattern);
            for (const QString& text : std::as_const(texts)) {
                // The result is optional: no value means that the bytes alone gave no answer.
                // Patterns made of letters and stars must get one, or the comparison below would
                // have nothing to compare.
                const std::optional<bool> inUtf8 = compiled.matchesUtf8(text.toUtf8());
                QVERIFY2(inUtf8.has_value(), qPrintable(pattern));
                QVERIFY2(*inUtf8 == compiled.matches(text),
                         qPrintable(QStringLiteral("'%1' LIKE '%2'").arg(text, pattern)));
            }
        }
    }
}

void tst_JetLike::patternsFromAColumnAreEachTheirOwn()
{
    Connection db;
    QVERIFY(db.exec(QStringLiteral("CREATE TABLE pairs (n INTEGER, pattern TEXT, t TEXT)")));
    // Rows 1 and 2 share a pattern, row 3 brings another, and row 4 returns to the first. With the
    // pattern of the row before, row 3 would test "dog" against "*a*" and give 0, and row 4 would
    // test "bat" against "d?g" and give 0 as well.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO pairs VALUES (1, '*a*', 'cat'), (2, '*a*', 'dog'),"
                                   " (3, 'd?g', 'dog'), (4, '*a*', 'bat'), (5, '#', '7')")));
    QCOMPARE(db.column(QStringLiteral("SELECT t LIKE pattern FROM pairs ORDER BY n")),
             QStringList({"1", "0", "1", "1", "1"}));
}

void tst_JetLike::andBindsBeforeOr()
{
    Connection db;
    QVERIFY(db.exec(QStringLiteral("CREATE TABLE t (id INTEGER, body TEXT)")));
    QVERIFY(db.exec(QStringLiteral(
        "INSERT INTO t VALUES (1, 'light'), (2, 'unity'), (3, 'unity and justice')")));
    // light OR (unity AND justice): rows 1 and 3; (light OR unity) AND justice would be row 3.
    QCOMPARE(db.column(QStringLiteral("SELECT id FROM t WHERE body LIKE '*light*' OR body LIKE "
                                      "'*unity*' AND body LIKE '*justice*' ORDER BY id")),
             QStringList({"1", "3"}));
}

void tst_JetLike::likeInBookQueries()
{
    // Declared before the book, so it is destroyed after it: the book is closed before its folder
    // is deleted.
    QTemporaryDir dir;
    const auto book = orisande::test::OpenFixture(
        dir, QStringLiteral("book.mdb"),
        {{1, 3, QStringLiteral("I"), QStringLiteral("Lo, it's the Grace."), QVariant()},
         {2, 4, QStringLiteral("II"), QStringLiteral("No quote here."), QStringLiteral("Ádám")},
         {3, 5, QStringLiteral("III"), QStringLiteral("[bracket] and grace"), QVariant()}});
    QVERIFY(book);
    const auto ids = [&](const QString& condition) {
        QStringList values;
        sqlite3_stmt* statement = nullptr;
        const QByteArray sql =
            ("SELECT ID FROM tblMain WHERE " + condition + " ORDER BY ID").toUtf8();
        // The query runs on the connection the book opened for itself. Nothing is registered by
        // the test, so a right answer shows that opening a book puts the Jet LIKE in place.
        if (sqlite3_prepare_v2(BookDatabaseProbe::handle(*book), sql.constData(), -1, &statement,
                               nullptr) != SQLITE_OK)
            return QStringList{QStringLiteral("error")};
        while (sqlite3_step(statement) == SQLITE_ROW)
            values.append(QString::number(sqlite3_column_int64(statement, 0)));
        sqlite3_finalize(statement);
        return values;
    };
    QCOMPARE(ids(QStringLiteral("body LIKE '*grace*'")), QStringList({"1", "3"}));
    // The apostrophe would end the SQL text early; SqlQuote doubles it, giving '*it''s*', which
    // SQLite reads back as one apostrophe.
    QCOMPARE(ids(QStringLiteral("body LIKE ") + SqlQuote(QStringLiteral("*it's*"))),
             QStringList({"1"}));
    QCOMPARE(ids(QStringLiteral("note LIKE '*ádÁm*'")), QStringList({"2"}));
    // The bracket is never closed, so it is an ordinary character between two stars and finds the
    // one body that holds a "[".
    QCOMPARE(ids(QStringLiteral("body LIKE '*[*'")), QStringList({"3"}));
    QCOMPARE(ids(QStringLiteral("note LIKE '*'")),
             QStringList({"2"})); // a null note matches nothing
}

void tst_JetLike::sqlQuoteDoublesQuotes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "grace"
                           << "'grace'";
    QTest::newRow("empty") << ""
                           << "''";
    QTest::newRow("apostrophe in the text") << "it's"
                                            << "'it''s'";
    // Each of the two quotes becomes two, and the pair around them makes six.
    QTest::newRow("quotes only") << "''"
                                 << "''''''";
    QTest::newRow("double quote untouched") << "say \"x\""
                                            << "'say \"x\"'";
}

void tst_JetLike::sqlQuoteDoublesQuotes()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(SqlQuote(text), quoted);
    // The quoted text reads back as the text itself.
    Connection db;
    QCOMPARE(db.value(QStringLiteral("SELECT ") + quoted), text);
}

using Spans = QList<QPair<int, int>>; // start, length

void tst_JetLike::spansOfAPattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Spans>("spans");

    // Runs may start inside a word: "disgrace" begins at 17, and the "grace" in it at 20.
    QTest::newRow("literal, letter case ignored")
        << "grace"
        << "Grace and GRACE, disgrace." << Spans{{0, 5}, {10, 5}, {20, 5}};
    QTest::newRow("literal at the very end") << "end"
                                             << "the end" << Spans{{4, 3}};
    QTest::newRow("accented capitals fold") << "éternel"
                                            << "L'ÉTERNEL, l'Éternel" << Spans{{2, 7}, {13, 7}};
    QTest::newRow("no run") << "mercy"
                            << "justice" << Spans{};
    QTest::newRow("? takes any one character") << "l?ght"
                                               << "light, lAght, lght" << Spans{{0, 5}, {7, 5}};
    // "5%" has one digit too few. In "100%", which starts at 20, the run that fits is the last two
    // digits and the sign, from 21.
    QTest::newRow("# takes one digit") << "##%"
                                       << "a 5% or 50% chance, 100%" << Spans{{8, 3}, {21, 3}};
    QTest::newRow("set") << "[gm]race"
                         << "grace, mrace, trace" << Spans{{0, 5}, {7, 5}};
    QTest::newRow("range, letter case ignored") << "[a-c]at"
                                                << "Bat, cat, rat" << Spans{{0, 3}, {5, 3}};
    QTest::newRow("complement") << "[!c]at"
                                << "cat bat" << Spans{{4, 3}};
    // From the "g" at 0 the star stretches to the first "e", at 6, and not to the last one in the
    // text. In "get" the star takes nothing, so the run is "ge".
    QTest::newRow("inner star: shortest from the leftmost start")
        << "g*e"
        << "go home, get there" << Spans{{0, 7}, {9, 2}};
    // After the run from 1 to 5 and the "abc" at 8, the last word has an "a" but no "b" behind it,
    // so it gives no run.
    QTest::newRow("inner star: each part after the one before")
        << "a*b*c"
        << "xaxbxcx abc cba" << Spans{{1, 5}, {8, 3}};
    // No "mercy" follows the first "light", so none can follow a later one either.
    QTest::newRow("inner star: a later part missing ends the runs") << "light*mercy"
                                                                    << "light and light" << Spans{};
    // Kept, the stars would stretch the run over the whole text; without them it covers just the
    // word that was looked for.
    QTest::newRow("stars at the ends are left out") << "**grace*"
                                                    << "a grace" << Spans{{2, 5}};
    QTest::newRow("stars alone take nothing") << "*"
                                              << "anything" << Spans{};
    QTest::newRow("bracketed wildcard is a literal") << "[*]"
                                                     << "a * b ? c" << Spans{{2, 1}};
    QTest::newRow("unbalanced [ is itself") << "[a"
                                            << "x [a y" << Spans{{2, 2}};
    // The search goes on from the end of a run: 0 to 2, then 2 to 4, and the fifth letter is left
    // alone. Starting again one character later would give four runs.
    QTest::newRow("runs do not overlap") << "aa"
                                         << "aaaaa" << Spans{{0, 2}, {2, 2}};
    // The literal "race" is found at 0 first, but the question mark has no character before it
    // there. The search has to pass on to the next one, whose run begins one place earlier, at 6.
    QTest::newRow("wildcard before the literal stretch") << "?race"
                                                         << "race, grace" << Spans{{6, 5}};
    // Starts and lengths count UTF-16 units, so the character that the question mark takes as one
    // adds two: 1 + 2 + 1 = 4.
    QTest::newRow("a character outside the BMP is one")
        << "a?b" << QStringLiteral("a😀b ab") << Spans{{0, 4}};
}

void tst_JetLike::spansOfAPattern()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(Spans, spans);
    // Rebuilt as pairs so that QCOMPARE can compare the whole list at once, number and order of
    // the runs included.
    Spans found;
    for (const TextSpan& span : JetPattern(pattern).spans(text))
        found.append({span.start, span.length});
    QCOMPARE(found, spans);
}

// A run is found exactly where the query's test "*" + pattern + "*" holds,
// and each run is itself matched by the pattern.
void tst_JetLike::spansAgreeWithTheMatcher()
{
    const QStringList patterns = {"light", "LIGHT", "l?ght", "[jm]*y",  "pr[!x]yer",  "#",
                                  "tr*th", "h*e",   "[a-c]", "j?st?ce", "kingfisher", "o'",
                                  "é",     "[À-ÿ]", "–",     "?",       "g*r*a*c*e"};
    const QVector<BookRow> rows = SampleBookRows();
    for (const QString& text : patterns) {
        const JetPattern pattern(text);
        // The stars let the pattern stand anywhere in the body, which turns a match of the whole
        // text into a test for containing it.
        const JetPattern contains(QLatin1Char('*') + text + QLatin1Char('*'));
        for (const BookRow& row : rows) {
            const QString body = row.body.toString();
            const TextSpans spans = pattern.spans(body);
            // Exactly one of the two must be true: no runs, or a match. Equal values mean runs in
            // a body that the query would pass over, or a match with nothing to show for it.
            QVERIFY2(spans.isEmpty() != contains.matches(body),
                     qPrintable(QStringLiteral("%1 in section %2").arg(text).arg(row.id)));
            int previousEnd = 0;
            for (const TextSpan& span : spans) {
                // A run may begin right where the last one ended but not before, and an empty run
                // is ruled out.
                QVERIFY(span.start >= previousEnd && span.length > 0);
                // None of these patterns has a star at its ends, so a match here means that the
                // run fits the pattern from its first character to its last, with nothing extra on
                // either side.
                QVERIFY2(pattern.matches(QStringView(body).mid(span.start, span.length)),
                         qPrintable(text));
                previousEnd = span.end();
            }
        }
    }
}

QTEST_GUILESS_MAIN(tst_JetLike)
#include "tst_jetlike.moc"
