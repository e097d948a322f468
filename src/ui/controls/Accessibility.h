#pragma once

// What screen readers and accessibility automation see of the program's own controls, installed
// once for the whole application (install may be called by every window; it acts once).
//
// - A list box (ListBox) is a table of its text columns; its check-box columns are no cells of
//   their own: the tick belongs to the row's named cell, which reports itself checkable and
//   checked, and whose toggle action ticks the box as a click does (CellAction is told).
//   Choosing a row through the accessibility interfaces selects it as a click does.
// - A pop-up menu is named by its caption or accessible name (not by the item it shows, which is
//   its value), and commits an item chosen through the accessibility interfaces (an item of its
//   list selected while the list is not on screen, or its value set) as the user's choice: the
//   pop-up shows it and tells currentIndexChanged and activated.
// - A tab bar's tabs report the one whose page is shown as selected; pressing a tab shows its page.
// - A window that is a plain widget (a record editor) is a window, not a pane.

class QComboBox;

namespace Accessibility {

void install();

// The pop-up commits choices made through the accessibility interfaces (install does this for
// every pop-up whose list a client asks for, through the pop-up's interface or directly).
void followAccessibleChoices(QComboBox *box);

} // namespace Accessibility
