#pragma once

#include <QList>
#include <QString>
#include <QStringView>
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

    QString m_source;
    std::optional<char32_t> m_escape;
    QList<Token> m_tokens;
    // When the pattern is only literals and stars: the literal runs between
    // the stars, matched with case-insensitive searches.
    bool m_literalsOnly = true;
    bool m_leadingStar = false;
    bool m_trailingStar = false;
    QStringList m_segments;
};

} // namespace orisande
