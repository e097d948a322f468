#pragma once

// Edit fields whose text is stored inside a separated list (a positional comma list, a pair
// list, the bar lists that hold names) refuse the separators of that list as they are typed,
// pasted, dropped or composed: such an edit is undone whole, the cursor goes back to where it
// was, and once the edit event is over a message names the character ("A value may not contain
// the character ,."). Text set by the program is not checked, so a stored value shows as it
// is; an edit that brings in no further separator is let through, so that a value already
// holding one can still be corrected.

#include "store/StoredForms.h"

#include <QString>

#include <functional>

class QLineEdit;

namespace Separators {

// The characters a value of a positional comma list may not hold: "," separates its elements,
// and "|" the entries of every other stored list.
inline QString commaList()
{
    return StoredForms::commaValueBreakers();
}
// The characters a value of a pair list (name=value|) may not hold.
inline QString pairList()
{
    return StoredForms::pairValueBreakers();
}

// The message for a refused character; what names the text ("value", "name").
QString message(const QString &what, QChar character);

// Makes the field refuse the characters; characters is asked at each edit, so that it may
// follow options set after the field is made.
void refuse(QLineEdit *field, const QString &what, std::function<QString()> characters);
void refuse(QLineEdit *field, const QString &what, const QString &characters);

} // namespace Separators
