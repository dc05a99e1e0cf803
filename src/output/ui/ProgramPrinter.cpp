/*
 * Creates the printer on the first request. The destructor is defined here because unique_ptr
 * needs the complete QPrinter type to delete it.
 */
#include "output/ui/ProgramPrinter.h"

#include <QPrinter>

namespace orisande {

ProgramPrinter::ProgramPrinter() = default;

ProgramPrinter::~ProgramPrinter() = default;

QPrinter& ProgramPrinter::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

} // namespace orisande
