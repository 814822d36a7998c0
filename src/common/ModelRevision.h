#pragma once

// One count of the changes of what the program computes from: the project
// model, the material libraries, the LCA reference data connected. An answer
// computed from them (whether an element is computed, and why not) is kept
// with the count it was computed at and is computed again once the count
// moved, so that the views asking it between two changes share one
// calculation.
//
// Whatever changes such data notes it: an element marked modified, a library
// entry added, removed or saved, the reference data connected again, the
// main window's refresh after an edit it cannot see. Read and noted on the
// main thread.

#include <QtGlobal>

quint64 ModelRevision();
void NoteModelChange();
