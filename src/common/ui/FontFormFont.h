#pragma once

#include "common/ui/Dialogs.h"

#include <QFont>

namespace orisande {

// The font the font form opens on for a stored choice: the family the stored
// name resolves to on this system (Times New Roman is Liberation Serif where
// the Liberation fonts stand in for it; a family that is not installed is the
// one the system shows instead), in that family's own style for the stored
// boldness and slant ("Regular", "Book", "Bold Italic"), at the stored size.
QFont FontFormStart(const FontChoice& stored);

// The form's answer, given the font it opened on. A font the reader left as it
// opened gives the stored choice back as it was; a family left as it opened
// keeps the stored name it was resolved from. A family named with its foundry
// ("C059 [UKWN]") is stored by its name alone.
FontChoice FontFormAnswer(const FontChoice& stored, const QFont& start, const QFont& chosen);

} // namespace orisande
