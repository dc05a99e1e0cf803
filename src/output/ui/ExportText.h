#pragma once

#include "output/ExportFile.h"

class QWidget;

namespace orisande {

// File, Export to Text File: writes the caption, the page, its page reference
// and the note to a text file the reader chooses.
void ExportText(QWidget* parent, const ExportInputs& inputs);

} // namespace orisande
