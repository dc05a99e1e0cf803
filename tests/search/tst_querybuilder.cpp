/*
 * Pins down the exact text of the search conditions: those of the query boxes, of the find box and
 * of the note search. QuerySql gives a whole SELECT, or an empty string when box 0 is empty, while
 * QueryCondition gives only the part after WHERE. In each condition the text stands between stars
 * inside single quotes with its apostrophes doubled. The find criteria also trim the typed text,
 * which the query boxes and the note search leave as it is.
 */
#include "search/FindText.h"
#include "search/QueryBuilder.h"
#include "support/TestEnvironment.h"

#include <QTest>

using namespace orisande;

class QueryBuilderTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }

    void buildsQuerySql_data();
    void buildsQuerySql();
    void quotesEveryBoxText_data();
    void quotesEveryBoxText();
    void trimsOnlyBlanksForTheFindCriteria_data();
    void trimsOnlyBlanksForTheFindCriteria();
    void noteCriteriaKeepTheTextAsTyped();
};

namespace {

// Setting all connectors alike means that a case does not depend on which of them the builder
// picks.
QueryConnectors allConnectors(QueryConnector connector)
{
    QueryConnectors connectors;
    connectors.fill(connector);
    return connectors;
}

} // namespace

void QueryBuilderTest::buildsQuerySql_data()
{
    QTest::addColumn<QStringList>("boxes");  // seven entries
    QTest::addColumn<QString>("connectors"); // six letters, A for AND, O for OR
    QTest::addColumn<QString>("expected");

    const QString select = QStringLiteral("SELECT * FROM tblMain WHERE ");
    QTest::newRow("first box only") << QStringList{"grace", "", "", "", "", "", ""} << "AAAAAA"
                                    << select + "body LIKE '*grace*'";
    QTest::newRow("first box empty gives no query")
        << QStringList{"", "grace", "light", "", "", "", ""} << "AAAAAA" << QString();
    // Only an empty box counts as unused; two blanks are a text like any other.
    QTest::newRow("first box of blanks counts")
        << QStringList{"  ", "", "", "", "", "", ""} << "AAAAAA" << select + "body LIKE '*  *'";
    QTest::newRow("boxes 0 and 3 joined by connector 2")
        << QStringList{"grace", "", "", "light", "", "", ""} << "OAOAAA"
        << select + "body LIKE '*grace*' OR body LIKE '*light*'";
    // Connector n stands before box n + 1, so box 6 takes connector 5. The ORs before it belong to
    // empty boxes and leave no trace.
    QTest::newRow("box 6 joined by connector 5")
        << QStringList{"grace", "", "", "", "", "", "light"} << "OOOOOA"
        << select + "body LIKE '*grace*' AND body LIKE '*light*'";
    // No brackets are written: SQL binds AND tighter than OR, so this means a OR (b AND c).
    QTest::newRow("a OR b AND c stays flat")
        << QStringList{"a", "b", "c", "", "", "", ""} << "OAAAAA"
        << select + "body LIKE '*a*' OR body LIKE '*b*' AND body LIKE '*c*'";
    QTest::newRow("all seven boxes")
        << QStringList{"1", "2", "3", "4", "5", "6", "7"} << "AOAOAO"
        << select + "body LIKE '*1*' AND body LIKE '*2*' OR body LIKE '*3*' AND body LIKE '*4*' OR "
                    "body LIKE '*5*' AND body LIKE '*6*' OR body LIKE '*7*'";
    QTest::newRow("text kept untrimmed") << QStringList{" grace ", "", "", "", "", "", ""}
                                         << "AAAAAA" << select + "body LIKE '* grace *'";
}

void QueryBuilderTest::buildsQuerySql()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, connectors);
    QFETCH(QString, expected);
    QueryBoxTexts texts;
    QueryConnectors joins;
    // A row has to give all seven boxes and six letters, empty boxes included, as both loops run
    // over the full counts.
    for (int i = 0; i < QueryBoxCount; ++i)
        texts[i] = boxes.at(i);
    for (int i = 0; i < QueryConnectorCount; ++i)
        joins[i] = connectors.at(i) == QLatin1Char('O') ? QueryConnector::Or : QueryConnector::And;
    QCOMPARE(QuerySql(texts, joins), expected);
}

void QueryBuilderTest::quotesEveryBoxText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("condition");
    QTest::newRow("apostrophe") << "Bah\u00e1'\u00ed"
                                << "body LIKE '*Bah\u00e1''\u00ed*'";
    QTest::newRow("quotation mark") << "say \"yes\""
                                    << "body LIKE '*say \"yes\"*'";
    // Doubling the apostrophe keeps the string literal open, so OR 1=1 and the two dashes stay
    // part of the searched text.
    QTest::newRow("statement breaker") << "x' OR 1=1 --"
                                       << "body LIKE '*x'' OR 1=1 --*'";
    QTest::newRow("two apostrophes") << "''"
                                     << "body LIKE '*''''*'";
    // The star typed last is kept in front of the closing star, hence two in a row.
    QTest::newRow("pattern characters kept") << "g?a[ce]#*"
                                             << "body LIKE '*g?a[ce]#**'";
    QTest::newRow("percent and underscore") << "50%_off"
                                            << "body LIKE '*50%_off*'";
}

void QueryBuilderTest::quotesEveryBoxText()
{
    QFETCH(QString, text);
    QFETCH(QString, condition);
    QueryBoxTexts boxes;
    boxes[0] = text;
    QCOMPARE(QueryCondition(boxes, allConnectors(QueryConnector::And)), condition);
    // The same text in a later box must give the same condition. Box 4 follows box 0 with three
    // empty boxes between, and with OR everywhere the joining word is known.
    boxes[0] = QStringLiteral("first");
    boxes[4] = text;
    QCOMPARE(QueryCondition(boxes, allConnectors(QueryConnector::Or)),
             QStringLiteral("body LIKE '*first*' OR ") + condition);
}

void QueryBuilderTest::trimsOnlyBlanksForTheFindCriteria_data()
{
    QTest::addColumn<QString>("findText");
    QTest::addColumn<QString>("criteria");
    QTest::newRow("blanks at both ends") << "  grace  "
                                         << "body LIKE '*grace*'";
    QTest::newRow("inner blanks kept") << " the light "
                                       << "body LIKE '*the light*'";
    QTest::newRow("a tab is no blank, but a control character") << "\tgrace "
                                                                << "body LIKE '*grace*'";
    // Trimming leaves an empty text, so the two stars stand side by side.
    QTest::newRow("only blanks") << "   "
                                 << "body LIKE '**'";
    QTest::newRow("apostrophe") << "God's "
                                << "body LIKE '*God''s*'";
}

void QueryBuilderTest::trimsOnlyBlanksForTheFindCriteria()
{
    QFETCH(QString, findText);
    QFETCH(QString, criteria);
    QCOMPARE(FindTextCriteria(findText), criteria);
}

void QueryBuilderTest::noteCriteriaKeepTheTextAsTyped()
{
    // Unlike in the find criteria, the blank at the end stays; apostrophes are doubled just the
    // same.
    QCOMPARE(NoteSearchCriteria(QStringLiteral("my note ")),
             QStringLiteral("note LIKE '*my note *'"));
    QCOMPARE(NoteSearchCriteria(QStringLiteral("it's")), QStringLiteral("note LIKE '*it''s*'"));
}

QTEST_GUILESS_MAIN(QueryBuilderTest)
#include "tst_querybuilder.moc"
