/*
 * Checks which stretches of a page get highlighted, as (start, length) pairs that pairs() makes
 * from the spans. FindTextSpans() is tried on plain text and held against the hits of the page
 * search, QueryHighlights on single bodies, and PageHighlightSpans() on whole pages, where both
 * kinds are joined. makeQuery() and composePage() build the inputs, so the expected offsets can be
 * counted by hand. QueryInForce() decides whether there is a query to highlight at all.
 */
#include "SpanPairs.h"
#include "book/records/PageComposition.h"
#include "book/reference/SampleBook.h"
#include "search/FindText.h"
#include "search/PageHighlights.h"
#include "search/QueryInForce.h"
#include "support/TestEnvironment.h"

#include <QTest>

using namespace orisande;
using namespace orisande::test;

using Boxes = QStringList;

namespace {

// boxes from box 0 on; connectors "A" for AND, "O" for OR, from connector 0 on.
ParagraphQuery makeQuery(const Boxes& boxes, const QString& connectors = QString())
{
    // Connector i stands between box i and box i + 1. The index is not checked here, so a test
    // must not give more boxes or connectors than a query has room for.
    ParagraphQuery query;
    for (qsizetype i = 0; i < boxes.size(); ++i)
        query.boxes[std::size_t(i)] = boxes.at(i);
    query.connectors.fill(QueryConnector::And);
    for (qsizetype i = 0; i < connectors.size(); ++i)
        query.connectors[std::size_t(i)] =
            connectors.at(i) == QLatin1Char('O') ? QueryConnector::Or : QueryConnector::And;
    return query;
}

// A page of these (numeral, body) sections, laid out as the page display
// composes it.
struct Page
{
    QString text;
    QList<PageSection> sections;
};

Page composePage(const QList<QPair<QString, QString>>& paragraphs)
{
    Page page;
    for (const auto& [roman, body] : paragraphs) {
        const QString paragraph = ComposeSection(roman, body);
        // The body starts after the numeral, a full stop and a blank, hence the 2. For "L" and
        // "All light." that is 3; the paragraph with its two line breaks is 17 long, so the body
        // after "LI" starts at 17 + 2 + 2 = 21. The page must be measured before the paragraph is
        // added.
        page.sections.append({body, int(page.text.size() + roman.size() + 2), int(body.size())});
        page.text += paragraph;
    }
    return page;
}

} // namespace

class PageHighlightsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }

    void findTextSpans_data();
    void findTextSpans();
    void findSpansAreTheHitsThePageSearchWalks();
    void queryBoxSpans_data();
    void queryBoxSpans();
    void querySpansLieInTheBodiesOnThePage();
    void findAndQuerySpansAreJoined();
    void querySpansStopWhereThePageIsCut();
    void queryInForce_data();
    void queryInForce();
};

void PageHighlightsTest::findTextSpans_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("find");
    QTest::addColumn<Spans>("spans");

    QTest::newRow("hit at offset 0") << "Grace opens the book. Light and grace."
                                     << "grace" << Spans{{0, 5}, {32, 5}};
    QTest::newRow("two on one line") << "I. Light and light.\r\n\r\n"
                                     << "light" << Spans{{3, 5}, {13, 5}};
    // Case is ignored for accented letters too, and each of them counts as one place, which puts
    // the hits at 2 and 17.
    QTest::newRow("accented capitals") << "L'\u00c9TERNEL dit: l'\u00e9ternel."
                                       << "\u00e9ternel" << Spans{{2, 7}, {17, 7}};
    QTest::newRow("capitals in the find box") << "a light"
                                              << "LIGHT" << Spans{{2, 5}};
    QTest::newRow("one character shows nothing") << "a light"
                                                 << "a" << Spans{};
    QTest::newRow("two characters show") << "an ant"
                                         << "an" << Spans{{0, 2}, {3, 2}};
    QTest::newRow("blanks count as typed") << "and light"
                                           << "d " << Spans{{2, 2}};
    QTest::newRow("across a line break") << "one\r\ntwo"
                                         << "e\r\nt" << Spans{{2, 4}};
    // The search goes on behind a hit, not one character further: from 0 to 2 to 4, where a single
    // letter is left. Otherwise there would be four overlapping hits.
    QTest::newRow("hits follow one another") << "aaaaa"
                                             << "aa" << Spans{{0, 2}, {2, 2}};
    // Were % a wildcard, the 50% at 11 would be a hit as well.
    QTest::newRow("Jet characters are plain text") << "a 5% and a 50% chance"
                                                   << "5%" << Spans{{2, 2}};
    QTest::newRow("not on the page") << "mercy"
                                     << "grace" << Spans{};
    QTest::newRow("empty find box") << "mercy"
                                    << "" << Spans{};
}

void PageHighlightsTest::findTextSpans()
{
    QFETCH(QString, page);
    QFETCH(QString, find);
    QFETCH(Spans, spans);
    QCOMPARE(pairs(FindTextSpans(page, find)), spans);
}

// The highlighted hits are those that the page display selects first and
// "&Next" then walks on the page, one after the other.
void PageHighlightsTest::findSpansAreTheHitsThePageSearchWalks()
{
    const QVector<BookRow> rows = SampleBookRows();
    QString page;
    for (int i = 40; i < 50; ++i)
        page += ComposeSection(rows.at(i).roman, rows.at(i).body);
    for (const QString& find : {QStringLiteral("light"), QStringLiteral("THE"),
                                QStringLiteral("e "), QStringLiteral("\u00e9")}) {
        Spans walked;
        int hit = FindInPage(page, find);
        // A find text of one character does have hits, but none are highlighted, so walked stays
        // empty for it. The walk also ends at offset 0, which loses nothing here because the page
        // opens with a numeral.
        while (hit > 0 && find.size() > 1) {
            walked.append({hit, int(find.size())});
            hit = NextHitInPage(page, hit, find).value_or(-1);
        }
        // Asks for two hits or more, since otherwise two empty lists could agree, or the step to
        // the next hit would go untested.
        QVERIFY2(walked.size() > 1 || find.size() < 2, qPrintable(find));
        QCOMPARE(pairs(FindTextSpans(page, find)), walked);
    }
}

void PageHighlightsTest::queryBoxSpans_data()
{
    QTest::addColumn<Boxes>("boxes");
    QTest::addColumn<QString>("connectors");
    QTest::addColumn<QString>("body");
    QTest::addColumn<Spans>("spans");

    const QString body = QStringLiteral("Grace opens the book. Light and grace.");
    QTest::newRow("one word") << Boxes{"grace"} << "" << body << Spans{{0, 5}, {32, 5}};
    QTest::newRow("? one character") << Boxes{"l?ght"} << ""
                                     << "light, LIGHT, lght" << Spans{{0, 5}, {7, 5}};
    // In "10 days" the # takes the 0 at 9 alone; the 1 before it stays outside the span.
    QTest::newRow("# one digit") << Boxes{"# days"} << ""
                                 << "7 days, 10 days, x days" << Spans{{0, 6}, {9, 6}};
    QTest::newRow("[...] a set") << Boxes{"[gm]race"} << ""
                                 << "Grace, mrace, trace" << Spans{{0, 5}, {7, 5}};
    QTest::newRow("[a-c] a range") << Boxes{"[a-c]at"} << ""
                                   << "bat, cat, rat" << Spans{{0, 3}, {5, 3}};
    QTest::newRow("[!...] the complement") << Boxes{"[!c]at"} << ""
                                           << "cat, bat" << Spans{{5, 3}};
    // The star's share is highlighted too: one span from the o at 6 to the k at 19, 14 characters.
    QTest::newRow("* inside: from a word to the next")
        << Boxes{"opens*book"} << "" << body << Spans{{6, 14}};
    QTest::newRow("* at the ends adds nothing") << Boxes{"*light*"} << "" << body << Spans{{22, 5}};

    // a OR b AND c: (a) OR (b AND c).
    const Boxes three{"light", "mercy", "truth"};
    // A box is shown when its AND group holds. Light is a group of its own, while mercy needs
    // truth beside it, so mercy stays plain although the body has it.
    QTest::newRow("a OR b AND c: a alone made it match") << three << "OA"
                                                         << "light and mercy" << Spans{{0, 5}};
    QTest::newRow("a OR b AND c: b and c made it match")
        << three << "OA"
        << "mercy and truth" << Spans{{0, 5}, {10, 5}};
    QTest::newRow("a OR b AND c: both groups")
        << three << "OA"
        << "truth, light, mercy" << Spans{{0, 5}, {7, 5}, {14, 5}};
    // The groups are now (light AND mercy) and truth. Mercy is missing, so light is not shown.
    QTest::newRow("a AND b OR c: c alone") << three << "AO"
                                           << "light and truth" << Spans{{10, 5}};
    QTest::newRow("a AND b OR c: a and b") << three << "AO"
                                           << "mercy, then light" << Spans{{0, 5}, {12, 5}};
    QTest::newRow("no group holds") << Boxes{"light", "mercy"} << "A"
                                    << "light alone" << Spans{};
    QTest::newRow("empty boxes between play no part")
        << Boxes{"grace", "", "", "light"} << "AAO" << body << Spans{{0, 5}, {22, 5}, {32, 5}};
    QTest::newRow("a box of stars alone holds and shows nothing")
        << Boxes{"light", "*"} << "A" << body << Spans{{22, 5}};
    // The first box covers 0 to 4 and the second 1 to 6, which makes 7 characters from 0. The
    // later grace is followed by a full stop, so its span keeps its 5.
    QTest::newRow("overlapping boxes are joined")
        << Boxes{"grace", "race o"} << "O" << body << Spans{{0, 7}, {32, 5}};
}

void PageHighlightsTest::queryBoxSpans()
{
    QFETCH(Boxes, boxes);
    QFETCH(QString, connectors);
    QFETCH(QString, body);
    QFETCH(Spans, spans);
    QCOMPARE(pairs(QueryHighlights(makeQuery(boxes, connectors)).spans(body)), spans);
}

// Only bodies are searched, each at its place on the page: a numeral that
// holds the letters is not highlighted.
void PageHighlightsTest::querySpansLieInTheBodiesOnThePage()
{
    const Page page = composePage({{QStringLiteral("L"), QStringLiteral("All light.")},
                                   {QStringLiteral("LI"), QStringLiteral("Line\r\nof light")}});
    // "L. All light.\r\n\r\nLI. Line\r\nof light\r\n\r\n"
    const TextSpans spans =
        PageHighlightSpans(page.text, page.sections, QString(), makeQuery({"l?ght"}));
    QCOMPARE(pairs(spans), (Spans{{7, 5}, {30, 5}}));
    for (const TextSpan& span : spans)
        QCOMPARE(page.text.mid(span.start, span.length), QStringLiteral("light"));
    // The two l of "All" touch and become one span at 4. The numerals' L at 0 and 17 are left out,
    // although case is ignored and the L of "Line" at 21 is found.
    QCOMPARE(pairs(PageHighlightSpans(page.text, page.sections, QString(), makeQuery({"l"}))),
             (Spans{{4, 2}, {7, 1}, {21, 1}, {30, 1}}));
}

void PageHighlightsTest::findAndQuerySpansAreJoined()
{
    // The find text and the query's "mer" both hit at 13 and at 27; each pair has to come out as
    // one span of 5.
    const Page page = composePage({{QStringLiteral("I"), QStringLiteral("Grace and mercy.")},
                                   {QStringLiteral("II"), QStringLiteral("Mercy, grace.")}});
    // "I. Grace and mercy.\r\n\r\nII. Mercy, grace.\r\n\r\n"
    QCOMPARE(pairs(PageHighlightSpans(page.text, page.sections, QStringLiteral("mercy"),
                                      makeQuery({"grace", "mer"}, "O"))),
             (Spans{{3, 5}, {13, 5}, {27, 5}, {34, 5}}));
    // Without a query the find text alone counts, so both graces drop out.
    QCOMPARE(
        pairs(PageHighlightSpans(page.text, page.sections, QStringLiteral("mercy"), std::nullopt)),
        (Spans{{13, 5}, {27, 5}}));
}

void PageHighlightsTest::querySpansStopWhereThePageIsCut()
{
    // "I. " + first + CR LF CR LF + "II. ": the second body starts 12
    // characters before the display limit.
    const QString first = QString(PageDisplayLimit - 3 - 8 - 12, QLatin1Char('x'));
    // Of these 15 characters 12 fit on the page. The second grace starts at 10, so two of its
    // letters remain.
    const QString second = QStringLiteral("grace and grace");
    const QString whole = ComposeSection(QStringLiteral("I"), first) +
                          ComposeSection(QStringLiteral("II"), second) +
                          ComposeSection(QStringLiteral("III"), QStringLiteral("grace"));
    const QString text = LimitPageText(whole);
    const int secondStart = PageDisplayLimit - 12;
    const int thirdStart = secondStart + int(second.size()) + 4 + 5;
    // A section has its full body, its start on the page and the length that shows there. The
    // match needs the full body, as a bare "gr" would not match grace; the length then trims the
    // span. The third section starts 12 characters past the limit and shows nothing.
    const QList<PageSection> sections{{first, 3, int(first.size())},
                                      {second, secondStart, 12},
                                      {QStringLiteral("grace"), thirdStart, 0}};
    QCOMPARE(text.mid(secondStart, 12), QStringLiteral("grace and gr"));
    // The cut grace shows as far as the page shows it; the warning holds no body.
    QCOMPARE(pairs(PageHighlightSpans(text, sections, QString(), makeQuery({"grace"}))),
             (Spans{{secondStart, 5}, {secondStart + 10, 2}}));
}

void PageHighlightsTest::queryInForce_data()
{
    QTest::addColumn<bool>("queryActive");
    QTest::addColumn<bool>("sameSource");
    QTest::addColumn<bool>("inForce");
    QTest::newRow("query active on its own record source") << true << true << true;
    QTest::newRow("query not active") << false << true << false;
    QTest::newRow("record source of another query") << true << false << false;
}

void PageHighlightsTest::queryInForce()
{
    QFETCH(bool, queryActive);
    QFETCH(bool, sameSource);
    QFETCH(bool, inForce);
    QueryState state;
    state.AppliedQuery = makeQuery({"light", "mercy"}, "O");
    const ParagraphQuery& applied = state.AppliedQuery;
    // A query is in force when the flag is set and the record source is the very SQL its boxes and
    // connectors give. The other source comes from a single box, as if a different query had
    // filled the window.
    const QString source = sameSource ? QuerySql(applied.boxes, applied.connectors)
                                      : QuerySql(makeQuery({"light"}).boxes, {});
    const std::optional<ParagraphQuery> query = QueryInForce(state, queryActive, source);
    QCOMPARE(query.has_value(), inForce);
    if (query)
        QCOMPARE(query->boxes, applied.boxes);
    // The plain table is no query result, so it rules a query out even with the flag set.
    QVERIFY(!QueryInForce(state, queryActive, QStringLiteral("tblMain")));
}

QTEST_GUILESS_MAIN(PageHighlightsTest)
#include "tst_pagehighlights.moc"
