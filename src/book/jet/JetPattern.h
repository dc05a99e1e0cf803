#pragma once

#include "common/TextSpan.h"

#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace orisande {

// A Jet LIKE pattern compiled once, so a query that tests every row of the
// book parses its pattern only once.
class JetPattern final
{
public:
    // escape: an optional character that makes the next one literal (SQL's
    // ESCAPE clause; Jet itself has none).
    explicit JetPattern(QStringView pattern, std::optional<char32_t> escape = std::nullopt);

    bool matches(QStringView text) const;
    // The same test on UTF-8 text without decoding it, for the patterns where
    // that gives the same answer (literals and stars only, all ASCII); no
    // value when the text must be decoded and given to matches().
    std::optional<bool> matchesUtf8(QByteArrayView text) const;
    // The test of SQLite's LIKE on a stored value, given as SQLite hands it
    // over (UTF-8 bytes, not always valid ones): matchesUtf8() where it
    // answers, else matches() on the text decoded into `buffer` (kept by the
    // caller for all the values of a search).
    bool matchesStored(QByteArrayView utf8, QString& buffer) const;
    // The runs of text that the pattern matches as a whole: from the left,
    // each as short as it can be and each after the one before. Stars at
    // either end of the pattern are left out, as a run needs nothing around
    // it; a pattern of stars alone has no runs. So a text that has a run
    // matches "*" + pattern + "*", and every run is part of why.
    TextSpans spans(QStringView text) const;
    // Whether the pattern is stars alone (or sets that take nothing, "[]"):
    // then every text matches "*" + pattern + "*" and has no runs.
    bool takesNoCharacter() const { return m_runs.isEmpty(); }
    // The stretches of literal characters in the pattern, between its
    // wildcards, sets and ends: each matches exactly as many characters of a
    // matching text, one by one, letter case ignored.
    QList<QList<char32_t>> literalRuns() const;
    const QString& source() const { return m_source; }
    std::optional<char32_t> escape() const { return m_escape; }

private:
    enum class Kind
    {
        Literal,
        AnyOne,
        Digit,
        Set,
        Star
    };
    struct Range
    {
        char32_t low;
        char32_t high;
        char32_t foldedLow = QChar::toCaseFolded(low);
        char32_t foldedHigh = QChar::toCaseFolded(high);
    };
    struct Token
    {
        Kind kind;
        char32_t character = 0;   // Literal
        bool negated = false;     // Set
        QList<Range> ranges = {}; // Set
    };

    void append(Token token);
    bool matchesToken(const Token& token, char32_t c) const;
    bool matchesTokens(QStringView text) const;
    bool matchesSegments(QStringView text) const;
    // The tokens between two stars (or an end of the pattern), one character
    // each: [first, last). The anchor, its longest stretch of literals, is
    // searched for fast; anchorOffset tokens come before it.
    struct Run
    {
        qsizetype first;
        qsizetype last;
        QString anchor;
        qsizetype anchorOffset = 0;
    };
    void prepareRuns();
    // Where the tokens [first, last) end when they match text from `at`; -1
    // when they do not.
    qsizetype runEndAt(QStringView text, qsizetype at, qsizetype first, qsizetype last) const;
    // The first place from `from` on where the run matches.
    std::optional<TextSpan> findRun(QStringView text, qsizetype from, const Run& run) const;
    void prepareUtf8Search();

    // A literal run in small ASCII letters with its Horspool skip table. Two
    // other characters fold to ASCII letters, U+017F to "s" and U+212A to
    // "k": the search takes their UTF-8 bytes for those letters as it goes,
    // so a match may be longer in bytes than the run.
    struct AsciiSegment
    {
        QByteArray lower;
        std::array<quint8, 256> skip;
    };
    // Where a match of the segment in text[from, end) ends, matched from
    // `from` on (-1 when the text there does not match); where one ends
    // at `end`, matched backwards (its start, -1 when none).
    static qsizetype matchForward(const uchar* text, qsizetype from, qsizetype end,
                                  const AsciiSegment& segment);
    static qsizetype matchBackward(const uchar* text, qsizetype begin, qsizetype end,
                                   const AsciiSegment& segment);
    // The match within text[from, end) that ends first: its end, -1 when
    // there is none.
    static qsizetype findAscii(const uchar* text, qsizetype from, qsizetype end,
                               const AsciiSegment& segment);

    QString m_source;
    std::optional<char32_t> m_escape;
    QList<Token> m_tokens;
    QList<Run> m_runs; // the pattern without its end stars, cut at its stars
    // When the pattern is only literals and stars: the literal runs between
    // the stars, matched with case-insensitive searches.
    bool m_literalsOnly = true;
    bool m_leadingStar = false;
    bool m_trailingStar = false;
    QStringList m_segments;
    bool m_utf8Search = false;
    QList<AsciiSegment> m_asciiSegments;
};

} // namespace orisande
