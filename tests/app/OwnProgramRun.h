#pragma once

// A test run again in a test program of its own: for a start of the program
// of its own (the start-up runs once in a process), over a fresh home or the
// home of the program that runs it, or on a screen of a given size.

#include <QString>

#include <utility>
#include <vector>

using TRunVariables = std::vector<std::pair<QString, QString>>;

// Whether this test program is such a run.
bool InProgramOfItsOwn();

// Runs the tests the gtest filter names in a new test program, with the
// environment variables added, and fails with its output when they fail.
void RunInProgramOfItsOwn(const QString &filter, const TRunVariables &variables = {});

// The same for the test that is running.
void RunThisTestInProgramOfItsOwn(const TRunVariables &variables = {});
