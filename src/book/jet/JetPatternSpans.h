#pragma once

#include "common/TextSpan.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace orisande {

class JetPattern;

// Finds the runs of text a Jet pattern matches, to show what made a text
// match. Built once per pattern from its tokens; the pattern it was built
// from is handed to every search, so copies of a pattern share nothing.
class JetPatternSpans final
{
public:
    JetPatternSpans() = default;
    explicit JetPatternSpans(const JetPattern& pattern);

    // Whether the pattern takes no character outside its end stars.
    bool isEmpty() const { return m_runs.isEmpty(); }
    // The runs in `text` of `pattern` (the one these were built from): from
    // the left, each as short as it can be and each after the one before.
    TextSpans in(const JetPattern& pattern, QStringView text) const;

private:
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

    // Where the tokens [first, last) end when they match text from `at`; -1
    // when they do not.
    static qsizetype runEndAt(const JetPattern& pattern, QStringView text, qsizetype at,
                              qsizetype first, qsizetype last);
    // The first place from `from` on where the run matches.
    static std::optional<TextSpan> findRun(const JetPattern& pattern, QStringView text,
                                           qsizetype from, const Run& run);

    QList<Run> m_runs; // the pattern without its end stars, cut at its stars
};

} // namespace orisande
