#include "book/jet/JetLike.h"

#include "book/jet/JetPattern.h"

#include <memory>
#include <sqlite3.h>

namespace orisande {
namespace {

QString valueText(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

using SharedPattern = std::shared_ptr<const JetPattern>;

// What a form of the function keeps between its calls on the connection: the
// buffer a text is decoded into, and the last pattern it compiled, which the
// next statement with the same pattern (the next find for the same text)
// takes instead of compiling it again.
struct LikeState
{
    QString buffer;
    QByteArray source; // the pattern argument's bytes
    std::optional<char32_t> escape;
    SharedPattern pattern;
};

void deleteSharedPattern(void* pattern)
{
    delete static_cast<SharedPattern*>(pattern);
}

void deleteState(void* state)
{
    delete static_cast<LikeState*>(state);
}

// The pattern compiled from this argument: the state's when it was compiled
// from the same bytes with the same escape, else compiled now.
SharedPattern compiledPattern(LikeState& state, sqlite3_value* argument,
                              std::optional<char32_t> escape)
{
    const QByteArrayView source(reinterpret_cast<const char*>(sqlite3_value_text(argument)),
                                sqlite3_value_bytes(argument));
    if (!state.pattern || state.escape != escape || QByteArrayView(state.source) != source) {
        state.pattern = std::make_shared<const JetPattern>(QString::fromUtf8(source), escape);
        state.source = source.toByteArray();
        state.escape = escape;
    }
    return state.pattern;
}

// like(pattern, text [, escape]): SQLite calls it for `text LIKE pattern`.
void jetLikeFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    std::optional<char32_t> escape;
    if (argc == 3) {
        const QList<uint> escapeText = valueText(argv[2]).toUcs4();
        if (escapeText.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = escapeText.first();
    }

    LikeState& state = *static_cast<LikeState*>(sqlite3_user_data(context));
    const auto* kept = static_cast<const SharedPattern*>(sqlite3_get_auxdata(context, 0));
    SharedPattern local;
    const JetPattern* pattern = kept ? kept->get() : nullptr;
    if (!pattern || pattern->escape() != escape) {
        // SQLite keeps the compiled pattern while the pattern argument stays
        // the same, as it does for a constant pattern over a whole table.
        local = compiledPattern(state, argv[0], escape);
        sqlite3_set_auxdata(context, 0, new SharedPattern(local), deleteSharedPattern);
        pattern = local.get();
    }

    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const int bytes = sqlite3_value_bytes(argv[1]);
    if (!text && bytes > 0) {
        sqlite3_result_error_nomem(context);
        return;
    }
    // Every row of a search passes through here: a text that must be decoded
    // goes into the buffer the connection keeps for the function.
    sqlite3_result_int(context,
                       pattern->matchesStored(QByteArrayView(text, bytes), state.buffer) ? 1 : 0);
}

} // namespace

bool JetLikeMatch(QStringView pattern, QStringView text)
{
    return JetPattern(pattern).matches(text);
}

bool RegisterJetLike(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Each form of the function owns its state; SQLite deletes it with the
    // function (when the connection closes, or at once on failure).
    const auto registerForm = [db, flags](int arguments) {
        return sqlite3_create_function_v2(db, "like", arguments, flags, new LikeState,
                                          jetLikeFunction, nullptr, nullptr,
                                          deleteState) == SQLITE_OK;
    };
    return registerForm(2) && registerForm(3);
}

QString SqlQuote(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace orisande
