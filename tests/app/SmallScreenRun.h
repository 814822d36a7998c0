#pragma once

// A test run again in a test program of its own whose offscreen screen has
// a given size, for what the program does on a screen of that size.

#include <QSize>

// Whether the primary screen has that size.
bool OnScreenOfSize(const QSize &size);

// Whether this test program is such a run (its screen may still not have
// the size asked for when the platform refused it).
bool InScreenRun();

// Runs the tests the gtest filter names in a new test program whose only
// screen, offscreen, has that size, and fails with its output when they
// fail. startLanguage (0 French, 1 German, 2 English, 3 Italian): the
// program of that run starts in that language, as the user left it at an
// earlier run.
void RunOnScreenOfSize(const QSize &size, const char *filter, int startLanguage = -1);

// The language the program of this run starts in, -1 when the run leaves
// it to the program (French).
int StartLanguageOfRun();
