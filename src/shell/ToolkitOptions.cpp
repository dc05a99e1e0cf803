/*
 * Walks the argument list once and copies what its three tables do not claim, leaving out an
 * option together with the separate value that follows it.
 */
#include "shell/ToolkitOptions.h"

#include <QLatin1StringView>
#include <array>

namespace orisande {
namespace {

// Qt's options, each with one dash; Qt takes them with two as well.
constexpr std::array OptionsWithValue = {
    QLatin1StringView("-platform"),        QLatin1StringView("-platformpluginpath"),
    QLatin1StringView("-platformtheme"),   QLatin1StringView("-plugin"),
    QLatin1StringView("-qwindowgeometry"), QLatin1StringView("-qwindowicon"),
    QLatin1StringView("-qwindowtitle"),    QLatin1StringView("-session"),
    QLatin1StringView("-display"),         QLatin1StringView("-geometry"),
    QLatin1StringView("-style"),           QLatin1StringView("-stylesheet"),
};
constexpr std::array OptionsAlone = {
    QLatin1StringView("-reverse"),
    QLatin1StringView("-widgetcount"),
};
// Options Qt takes as -name=value only.
constexpr std::array OptionsJoined = {
    QLatin1StringView("-style="),
    QLatin1StringView("-stylesheet="),
    QLatin1StringView("-qmljsdebugger="),
};

template <std::size_t N>
bool isOneOf(const QString& option, const std::array<QLatin1StringView, N>& options)
{
    for (const QLatin1StringView known : options) {
        if (option == known)
            return true;
    }
    return false;
}

template <std::size_t N>
bool startsWithOneOf(const QString& option, const std::array<QLatin1StringView, N>& options)
{
    for (const QLatin1StringView known : options) {
        if (option.startsWith(known))
            return true;
    }
    return false;
}

} // namespace

QStringList WithoutToolkitOptions(const QStringList& arguments)
{
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // The tables hold the one-dash form, so "--style" is compared as "-style"; an argument
        // that stays is kept as it came.
        const QString option =
            argument.startsWith(QLatin1String("--")) ? argument.mid(1) : argument;
        // From "-platform", "offscreen", "book", the match skips "offscreen" too and only "book"
        // is kept. An option of this table that comes last has no value to take: it falls to the
        // second branch, matches neither other table and is kept.
        if (isOneOf(option, OptionsWithValue) && i + 1 < arguments.size())
            ++i;
        else if (!isOneOf(option, OptionsAlone) && !startsWithOneOf(option, OptionsJoined))
            rest << argument;
    }
    return rest;
}

} // namespace orisande
