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

void deletePattern(void* pattern)
{
    delete static_cast<JetPattern*>(pattern);
}

void deleteBuffer(void* buffer)
{
    delete static_cast<QString*>(buffer);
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

    const JetPattern* pattern = static_cast<const JetPattern*>(sqlite3_get_auxdata(context, 0));
    std::unique_ptr<JetPattern> local;
    if (!pattern || pattern->escape() != escape) {
        // SQLite keeps the compiled pattern while the pattern argument stays
        // the same, as it does for a constant pattern over a whole table.
        sqlite3_set_auxdata(context, 0, new JetPattern(valueText(argv[0]), escape), deletePattern);
        pattern = static_cast<const JetPattern*>(sqlite3_get_auxdata(context, 0));
        if (!pattern) {
            local = std::make_unique<JetPattern>(valueText(argv[0]), escape);
            pattern = local.get();
        }
    }

    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const int bytes = sqlite3_value_bytes(argv[1]);
    if (!text && bytes > 0) {
        sqlite3_result_error_nomem(context);
        return;
    }
    // Every row of a search passes through here: a text that must be decoded
    // goes into the buffer the connection keeps for the function.
    QString& buffer = *static_cast<QString*>(sqlite3_user_data(context));
    sqlite3_result_int(context,
                       pattern->matchesStored(QByteArrayView(text, bytes), buffer) ? 1 : 0);
}

} // namespace

bool JetLikeMatch(QStringView pattern, QStringView text)
{
    return JetPattern(pattern).matches(text);
}

bool RegisterJetLike(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Each form of the function owns its decoding buffer; SQLite deletes it
    // with the function (when the connection closes, or at once on failure).
    const auto registerForm = [db, flags](int arguments) {
        return sqlite3_create_function_v2(db, "like", arguments, flags, new QString,
                                          jetLikeFunction, nullptr, nullptr,
                                          deleteBuffer) == SQLITE_OK;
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
