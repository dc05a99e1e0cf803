#include "book/index/DistinctTrigrams.h"

#include "book/sqlite/SqliteStatement.h"

#include <QString>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace orisande {
namespace {

// The trigrams of one text seen so far: those of up to seven bytes (every
// trigram of Latin, Greek and Cyrillic letters), each packed with its length
// into one number. Longer ones are always handed on.
class SeenTrigrams final
{
public:
    // Forgets the last text's trigrams and makes room for those of a text of
    // this many bytes.
    void begin(int bytes)
    {
        for (const std::uint32_t slot : m_used)
            m_slots[slot] = 0;
        m_used.clear();
        std::size_t wanted = 64;
        while (wanted < std::size_t(bytes) * 2 && wanted < MaxSlots)
            wanted *= 2;
        if (wanted > m_slots.size()) {
            m_slots.assign(wanted, 0);
            m_shift = 64;
            for (std::size_t size = wanted; size > 1; size /= 2)
                --m_shift;
        }
    }
    // Whether the trigram is new in this text (when the table is full, every
    // trigram counts as new).
    bool isNew(const char* token, int bytes)
    {
        if (bytes <= 0 || bytes > 7 || m_used.size() * 2 >= m_slots.size())
            return true;
        std::uint64_t key = std::uint64_t(bytes) << 56;
        if (bytes == 3) {
            const auto* b = reinterpret_cast<const unsigned char*>(token);
            key |= std::uint64_t(b[0]) | std::uint64_t(b[1]) << 8 | std::uint64_t(b[2]) << 16;
        } else {
            std::uint64_t packed = 0;
            std::memcpy(&packed, token, std::size_t(bytes));
            key |= packed;
        }
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = std::size_t((key * 0x9E3779B97F4A7C15ull) >> m_shift);;
             slot = (slot + 1) & mask) {
            if (m_slots[slot] == key)
                return false;
            if (m_slots[slot] == 0) {
                m_slots[slot] = key;
                m_used.push_back(std::uint32_t(slot));
                return true;
            }
        }
    }

private:
    static constexpr std::size_t MaxSlots = std::size_t(1) << 16;
    std::vector<std::uint64_t> m_slots;
    std::vector<std::uint32_t> m_used;
    int m_shift = 64;
};

// SQLite's trigram tokenizer, as FTS5 gave it.
struct TrigramTokenizer
{
    fts5_tokenizer methods{};
    void* context = nullptr;
};

// One instance of the tokenizer: the trigram tokenizer's instance it hands
// the texts to, and the trigrams seen in the text at hand.
struct DistinctInstance
{
    const TrigramTokenizer* trigram = nullptr;
    Fts5Tokenizer* inner = nullptr;
    SeenTrigrams seen;
};

// What a call of the trigram tokenizer passes its trigrams back to.
struct Handing
{
    DistinctInstance* instance;
    void* context;
    int (*xToken)(void*, int, const char*, int, int, int);
};

int handOnIfNew(void* handing, int flags, const char* token, int bytes, int start, int end)
{
    auto* to = static_cast<Handing*>(handing);
    if (!to->instance->seen.isNew(token, bytes))
        return SQLITE_OK;
    return to->xToken(to->context, flags, token, bytes, start, end);
}

int createInstance(void* context, const char** arguments, int count, Fts5Tokenizer** made)
{
    auto instance = std::make_unique<DistinctInstance>();
    instance->trigram = static_cast<const TrigramTokenizer*>(context);
    const int rc = instance->trigram->methods.xCreate(instance->trigram->context, arguments, count,
                                                      &instance->inner);
    if (rc != SQLITE_OK)
        return rc;
    *made = reinterpret_cast<Fts5Tokenizer*>(instance.release());
    return SQLITE_OK;
}

void deleteInstance(Fts5Tokenizer* tokenizer)
{
    auto* instance = reinterpret_cast<DistinctInstance*>(tokenizer);
    instance->trigram->methods.xDelete(instance->inner);
    delete instance;
}

int tokenize(Fts5Tokenizer* tokenizer, void* context, int flags, const char* text, int bytes,
             int (*xToken)(void*, int, const char*, int, int, int))
{
    auto* instance = reinterpret_cast<DistinctInstance*>(tokenizer);
    const fts5_tokenizer& trigram = instance->trigram->methods;
    // Queries keep every term; only a text being indexed loses its repeats.
    if ((flags & FTS5_TOKENIZE_DOCUMENT) == 0)
        return trigram.xTokenize(instance->inner, context, flags, text, bytes, xToken);
    instance->seen.begin(bytes);
    Handing handing{instance, context, xToken};
    return trigram.xTokenize(instance->inner, &handing, flags, text, bytes, handOnIfNew);
}

void deleteTrigramTokenizer(void* context)
{
    delete static_cast<TrigramTokenizer*>(context);
}

fts5_api* fts5Of(sqlite3* db)
{
    fts5_api* api = nullptr;
    SqliteStatement statement(db, QStringLiteral("SELECT fts5(?1)"));
    if (!statement.isValid())
        return nullptr;
    sqlite3_bind_pointer(statement.get(), 1, &api, "fts5_api_ptr", nullptr);
    statement.step();
    return api && api->iVersion >= 2 ? api : nullptr;
}

} // namespace

bool HandEachTrigramOnce(sqlite3* db)
{
    fts5_api* api = fts5Of(db);
    if (!api)
        return false;
    auto trigram = std::make_unique<TrigramTokenizer>();
    if (api->xFindTokenizer(api, "trigram", &trigram->context, &trigram->methods) != SQLITE_OK)
        return false;
    fts5_tokenizer distinct{createInstance, deleteInstance, tokenize};
    // FTS5 takes the tokenizer last made under a name: this one, on this connection.
    TrigramTokenizer* context = trigram.release();
    if (api->xCreateTokenizer(api, "trigram", context, &distinct, deleteTrigramTokenizer) !=
        SQLITE_OK) {
        delete context;
        return false;
    }
    return true;
}

} // namespace orisande
