#pragma once

#include <QtGlobal>
#include <optional>

namespace orisande {

// The change counter of the book file's header, which every commit to the
// book moves (the book's noted rows, BookNotes, keep it): the index asks it
// whether the book is still the one it was made from. No value when it cannot
// be trusted to move with every commit (a write lock is held, the header
// cannot be read, WAL mode).
class BookChangeCounter
{
public:
    virtual std::optional<quint32> changeCounter() const = 0;

protected:
    BookChangeCounter() = default;
    BookChangeCounter(const BookChangeCounter&) = default;
    BookChangeCounter& operator=(const BookChangeCounter&) = default;
    ~BookChangeCounter() = default;
};

} // namespace orisande
