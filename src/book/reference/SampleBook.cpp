/*
 * Generates a book of invented prose for any number of sections. Each body is drawn from a
 * generator seeded with the section's ID alone, so a section reads the same whatever the size of
 * the book, while its page depends on all the sections. Within a body every choice takes the next
 * number of one sequence: length first, then themes, then sentence after sentence from patterns
 * filled with listed words. Adding, dropping or moving a draw therefore changes the text that
 * follows it. Pages are set in a second pass, once the lengths of all bodies are known.
 */
#include "book/reference/SampleBook.h"

#include "book/reference/ReferenceTables.h"

#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <cmath>
#include <iterator>

namespace orisande {
namespace {

// splitmix64: small, fast and the same on every platform and compiler.
class Generator final
{
public:
    explicit Generator(quint64 seed) : m_state(seed) {}

    quint64 next()
    {
        // The state steps by an odd constant and wraps at 64 bits, so it visits every 64-bit value
        // before it repeats; the lines below only mix a copy of it.
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // lowest..highest, both included
    int between(int lowest, int highest)
    {
        // Takes one draw even when both bounds are equal. highest must not be below lowest:
        // between(1, 0) would divide by zero. For 1..100 the remainder 0..99 is shifted up by 1.
        return lowest + int(next() % quint64(highest - lowest + 1));
    }
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <typename List> const auto& pick(const List& list)
    {
        // The list must not be empty, or between gets the bounds 0 and -1 and divides by zero.
        return list[std::size_t(between(0, int(std::size(list)) - 1))];
    }

private:
    quint64 m_state;
};

// Part of every section's seed: another value rewrites the whole book.
constexpr quint64 BookSeed = 0x5EED0F0B00CULL;

// The themes a reader searches for. No other word of the prose holds one of
// them, so a theme is found exactly in the sections it was given to.
constexpr std::array<const char*, 16> Themes = {
    "light",   "unity",  "justice", "mercy", "knowledge", "love",    "patience", "truth",
    "service", "prayer", "wisdom",  "hope",  "faith",     "courage", "joy",      "peace"};

// The size of a word list is the divisor of its draw, so adding a word changes choices throughout
// the book. A new word must not contain a theme either: "delightful" would be found by a search
// for "light".
constexpr std::array<const char*, 20> Adjectives = {
    "quiet",   "steadfast", "humble",   "radiant", "distant", "hidden",   "gentle",
    "ancient", "clear",     "fragrant", "open",    "silent",  "generous", "tender",
    "lasting", "narrow",    "wide",     "green",   "golden",  "patient"};

constexpr std::array<const char*, 26> Nouns = {
    "valley",  "river",   "garden", "city",      "mountain", "road", "harvest",
    "morning", "evening", "season", "threshold", "orchard",  "well", "house",
    "window",  "field",   "gate",   "ship",      "shore",    "tree", "seed",
    "stone",   "star",    "flame",  "cup",       "bread"};

constexpr std::array<const char*, 14> People = {
    "traveller", "seeker",  "gardener", "labourer", "child",  "stranger", "neighbour",
    "friend",    "teacher", "pilgrim",  "watchman", "weaver", "shepherd", "physician"};

// Each verb is followed directly by its object in the patterns, so one that needs a preposition
// carries it, as "sings of" does.
constexpr std::array<const char*, 14> Verbs = {
    "gathers", "kindles", "guards",   "waters",   "crosses", "remembers", "carries",
    "opens",   "mends",   "shelters", "measures", "seeks",   "sings of",  "tends"};

// Sentence patterns. {A} adjective, {N} and {M} nouns, {P} a person, {V} a verb,
// {T} the theme, {U} the theme with a capital.
constexpr std::array<const char*, 16> ThemePatterns = {
    "{U} is a lamp for the {A} {P}, and its flame does not fail in the {N} of the {M}.",
    "Whoever {V} {T} in the {N} will not be a stranger in the {M}.",
    "The {P} asked what {T} is, and was shown a {A} {N} beside a {M}.",
    "As rain to the {A} {N}, so is {T} to the heart of the {P}.",
    "Let {T} be the {N} of your house and the {M} of your road.",
    "No {P} is so poor that {T} cannot make a {N} of his {M}.",
    "In the {A} {N} the {P} learned that {T} grows only where it is shared.",
    "{U} and the {N} are companions; where one is found the other is near.",
    "Ask for {T} as the {P} asks for water at the end of a {A} day.",
    "The {N} that is built on {T} stands when the {M} is shaken.",
    "Without {T} the {A} {N} is only a {M} of stones.",
    "Hold to {T}, for it is the {A} {N} that leads beyond the {M}.",
    "Every {N} has its season, but {T} is the season of every {M}.",
    "The {P} who {V} the {N} with {T} will see the {M} in its first colours.",
    "{U} is not a word to be spoken only; it is a {N} to be walked.",
    "Through {T} the {A} {P} became a {N} for those who had lost the {M}."};

// These are filled with an empty theme, so a {T} or {U} here would leave a gap. A mark that occurs
// twice is drawn twice: the two {P} of one sentence can be different people.
constexpr std::array<const char*, 22> PlainPatterns = {
    "The {P} {V} the {N} before the {M} is awake.",
    "Consider the {A} {N}: it asks nothing of the {M} and gives it shade.",
    "A {A} {P} came down to the {N} and sat there until evening.",
    "Between the {N} and the {M} there is a road that few have measured.",
    "The {N} was {A}, and the {P} did not hurry.",
    "Go out to the {N} and see how the {M} keeps its promise.",
    "What the {P} {V} in secret the {N} makes known in the open.",
    "The {M} bends to the {N}, and the {N} bends to the wind.",
    "So the {P} went on, carrying a {A} {N} through the {M}.",
    "There is no {N} so {A} that a {P} cannot find a door in it.",
    "When the {M} was dark the {P} counted the stars over the {N}.",
    "The old {P} said little, but the {N} remembered his words.",
    "Each {N} is a letter, and the {M} is the page on which it is written.",
    "The {P} and the {P} met at the {N} and shared their bread.",
    "A {A} word at the {N} is worth more than a {M} of silver.",
    "The {N} does not ask whether the {P} deserves its fruit.",
    "Walk slowly by the {N}, for the {M} has much to teach.",
    "Far from the {N} the {P} built a small house of {A} stone.",
    "The {A} {N} waits, and the {M} comes to it in its time.",
    "Night passed over the {N}, and the {P} kept the fire.",
    "Many have crossed the {N}; fewer have stopped to look at the {M}.",
    "The {P} {V} the {M} as one {V} a {A} {N}."};

// Sentences with the characters a Windows-1252 book holds beyond plain ASCII,
// and with the apostrophe and the quotation mark a search must survive.
constexpr std::array<const char*, 10> MarkedSentences = {
    "The gardener's lamp stayed lit until the traveller's return.",
    "\"Do not hurry,\" said the {P}, \"the {N} will wait for you.\"",
    "It's the {A} {N} that the shepherd's children remember.",
    "In the town of Taréna they call the {N} \u201cthe patient one\u201d.",
    "The weaver of Sáloma sang: \u2018come to the {N}\u2019 \u2013 and the {P} came.",
    "The caf\u00e9 by the {N} was open all night \u2013 no one asked why.",
    "He wrote \"{A}\" on the {N} and left the rest to the {P}'s judgement.",
    "The \u00e1rbol of the old songs is a {A} {N} that never falls.",
    "They named the {N} \u201cEl\u00e9a\u201d, and the {P} kept the name.",
    "From the {N} to the {M} \u2013 three days\u2019 walk \u2013 the road is {A}."};

const QString UniqueWord = QStringLiteral("kingfisher");
// Compared with the ID, not with the place in the book of 165, so a longer book does not repeat
// the word in section 242. A book of fewer than 77 sections does not hold it.
constexpr int UniqueWordSection = 77;
// The vowel is only looked at, not consumed, so the replacement puts back just the article and its
// blank: "a ancient gate" becomes "an ancient gate". The word boundary keeps the last letter of a
// longer word from matching.
const QRegularExpression ArticleBeforeVowel(QStringLiteral("\\b([Aa]) (?=[aeiou])"));

QString capitalised(const QString& word)
{
    return word.left(1).toUpper() + word.mid(1);
}

// Replaces one kind of mark after the other, all {A} first, then {N} and so on, each from left to
// right. That order is also the order of the draws, so swapping two of the calls gives other
// sentences.
QString fillPattern(Generator& random, const char* pattern, const QString& theme)
{
    // Patterns can hold letters beyond ASCII and are read as UTF-8; the listed words are plain
    // ASCII, for which Latin-1 does.
    QString sentence = QString::fromUtf8(pattern);
    const auto replaceAll = [&sentence](const QString& mark, const auto& fill) {
        qsizetype at = 0;
        while ((at = sentence.indexOf(mark, at)) >= 0) {
            const QString word = fill();
            sentence.replace(at, mark.size(), word);
            // Goes on behind the inserted word, so the filling is not searched for marks itself.
            at += word.size();
        }
    };
    replaceAll(QStringLiteral("{A}"), [&] { return QString::fromLatin1(random.pick(Adjectives)); });
    replaceAll(QStringLiteral("{N}"), [&] { return QString::fromLatin1(random.pick(Nouns)); });
    replaceAll(QStringLiteral("{M}"), [&] { return QString::fromLatin1(random.pick(Nouns)); });
    replaceAll(QStringLiteral("{P}"), [&] { return QString::fromLatin1(random.pick(People)); });
    replaceAll(QStringLiteral("{V}"), [&] { return QString::fromLatin1(random.pick(Verbs)); });
    replaceAll(QStringLiteral("{T}"), [&] { return theme; });
    replaceAll(QStringLiteral("{U}"), [&] { return capitalised(theme); });
    // Has to follow the filling, since only then is it known which word comes after the article.
    sentence.replace(ArticleBeforeVowel, QStringLiteral("\\1n "));
    return capitalised(sentence);
}

// How long section n (1-based, its place in the book of 165) is meant to be.
int targetLength(Generator& random, int place)
{
    // The order of the tests decides where they overlap: place 48 has remainder 4 by 11 but stays
    // in the long run, and place 26 fits both rules below (4 by 11, 9 by 17) and is short.
    if (place >= 41 && place <= 50)
        return random.between(3600, 5400); // a run of long sections
    if (place % 11 == 4)
        return random.between(180, 380); // short ones, which share a page
    if (place % 17 == 9)
        return random.between(5000, 7500);
    return random.between(450, 3200);
}

QString sectionBody(qint64 id)
{
    // Multiplying by an odd constant maps no two IDs to the same 64-bit value, and the exclusive
    // or keeps them apart, so each section has a seed of its own.
    Generator random(BookSeed ^ (quint64(id) * 0x2545F4914F6CDD1Dull));
    // Lengths follow a cycle of 165: ID 165 has place 165 and ID 166 has place 1 again, with other
    // text because the seed differs. IDs start at 1.
    const int place = int((id - 1) % SectionCount) + 1;
    const int target = targetLength(random, place);

    QStringList themes;
    // Three themes in 20 of 100 sections, two in 60 (75 percent of the other 80), one in 20. The
    // second draw is made only when the first fails.
    const int themeCount = random.chance(20) ? 3 : (random.chance(75) ? 2 : 1);
    // A theme drawn twice is drawn again, so the count must not exceed the number of themes or the
    // loop would not end.
    while (themes.size() < themeCount) {
        const QString theme = QString::fromLatin1(random.pick(Themes));
        if (!themes.contains(theme))
            themes.append(theme);
    }
    const bool marked = random.chance(30);

    QStringList paragraphs;
    QStringList sentences;
    int length = 0;
    int paragraphSize = random.between(2, 6);
    bool themeUsed = false;
    bool markUsed = false;
    // The target is a lower bound: the loop runs on past it until a theme sentence and, in a
    // marked section, the marked sentence are in.
    while (length < target || !themeUsed || (marked && !markUsed)) {
        QString sentence;
        // Once the target is reached the marked sentence is forced, so the loop does not wait for
        // a lucky draw.
        if (marked && !markUsed && (random.chance(25) || length >= target)) {
            sentence = fillPattern(random, random.pick(MarkedSentences), {});
            // Does not count as a theme sentence, as it was filled without a theme.
            markUsed = true;
        } else if (!themeUsed || random.chance(35)) {
            // With no theme sentence yet this branch is taken without a draw, so one is among the
            // first two sentences of every section.
            sentence = fillPattern(random, random.pick(ThemePatterns),
                                   themes.at(random.between(0, themes.size() - 1)));
            themeUsed = true;
        } else {
            sentence = fillPattern(random, random.pick(PlainPatterns), {});
        }
        sentences.append(sentence);
        // The 1 stands for the blank that joins sentences; the second character of a paragraph
        // break is not counted, so the length is slightly low.
        length += int(sentence.size()) + 1;
        if (sentences.size() >= paragraphSize) {
            paragraphs.append(sentences.join(QLatin1Char(' ')));
            sentences.clear();
            paragraphSize = random.between(2, 6);
        }
    }
    // Added after the loop and without a draw, so the rest of the section is unaffected. It joins
    // the open paragraph, or forms one alone if the last was just closed.
    if (id == UniqueWordSection)
        sentences.append(
            QStringLiteral("A %1 waited on the reed and did not move.").arg(UniqueWord));
    if (!sentences.isEmpty())
        paragraphs.append(sentences.join(QLatin1Char(' ')));
    return paragraphs.join(QStringLiteral("\r\n"));
}

// Numerals for books longer than the standard forms reach: thousands as M's.
QString numeralFor(qint64 id)
{
    if (id <= 3999)
        return ToRoman(int(id));
    // 4321 gives MMMM and CCCXXI. For 4000 the remainder is 0, for which ToRoman returns an empty
    // string, leaving MMMM.
    return QString(qsizetype(id / 1000), QLatin1Char('M')) + ToRoman(int(id % 1000));
}

constexpr int FirstPage = 3;
constexpr int LastPage = 346;

} // namespace

QVector<BookRow> GeneratedBookRows(int count)
{
    QVector<BookRow> rows;
    if (count <= 0)
        return rows;
    rows.reserve(count);
    QVector<qint64> lengths;
    lengths.reserve(count);
    for (int i = 0; i < count; ++i) {
        BookRow row;
        row.id = i + 1;
        row.roman = numeralFor(row.id);
        const QString body = sectionBody(row.id);
        lengths.append(body.size());
        row.body = body;
        rows.append(row);
    }
    // A section begins as many pages after the one before as that one's text
    // fills, scaled so the book of 165 runs from page 3 to page 346.
    const double lastPage = count > 1
                                ? FirstPage + std::round(double(LastPage - FirstPage) *
                                                         (count - 1) / double(SectionCount - 1))
                                : FirstPage;
    // The last section's length is left out, since nothing begins after it. Its share below is
    // thus exactly 1 and it begins on lastPage: 3 + 343 * 164 / 164 = 346 for 165 sections.
    qint64 total = 0;
    for (int i = 0; i + 1 < count; ++i)
        total += lengths[i];
    qint64 before = 0;
    for (int i = 0; i < count; ++i) {
        // A book of one section has a total of 0; the test avoids 0 / 0 and puts it on page 3.
        const double share = total > 0 ? double(before) / double(total) : 0.0;
        // before only grows, so pages never go down, and sections after a short one can begin on
        // the same page.
        rows[i].page = qint64(FirstPage + std::llround((lastPage - FirstPage) * share));
        before += lengths[i];
    }
    return rows;
}

QVector<BookRow> SampleBookRows()
{
    return GeneratedBookRows(SectionCount);
}

} // namespace orisande
