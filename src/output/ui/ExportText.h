#pragma once

#include "output/ExportFile.h"

class QWidget;

namespace orisande {

class Dialogs;

// File, Export to Text File: writes the caption, the page, its page reference
// and the note to a text file the reader chooses.
void ExportText(Dialogs& dialogs, QWidget* parent, const ExportInputs& inputs);

} // namespace orisande
