#pragma once

#include <QtGlobal>
#include <memory>

class QPrinter;

namespace orisande {

// The program's one printer object, made when it is first used and kept for
// the run, so the print dialog opens on the reader's last choice. The main
// window holds it; the windows that print are handed it.
class ProgramPrinter final
{
public:
    ProgramPrinter();
    ~ProgramPrinter();
    Q_DISABLE_COPY_MOVE(ProgramPrinter)

    QPrinter& printer();

private:
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace orisande
