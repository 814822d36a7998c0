#pragma once

// The project tree and the element commands in the main window: the tree
// goes into the window's tree slot, answers through the window (its guards,
// pages, sorting switch, results) and its Delete key runs the window's
// delete commands.

class QBoxLayout;
class TfmMain;
class IConstructionDialogs;

// Creates vtProject into slot and ElementCommands over it; both are set on
// the window. The window's htmlError and ck__AutoSort must exist.
void CreateProjectTree(TfmMain &form, QBoxLayout *slot);
// After a translation: the header and the folders' texts again.
void RetranslateProjectTree(TfmMain &form);
// Installs the construction browser and editor (not owned); nullptr goes
// back to the stand-in, which cancels.
void SetConstructionDialogs(TfmMain &form, IConstructionDialogs *dialogs);
