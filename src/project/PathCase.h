#pragma once

// The station files carry names written on a case-blind file system
// ("custom.CLM", "CLM/", "*.MET"). On a case-sensitive one the same files
// are found through this one lookup.

#include <QString>

// Path with each folder and file name replaced by the existing entry that
// matches it when case is ignored (an exact match wins). Parts that match
// nothing are kept as given, so the result also names a file to create.
QString ResolvePathIgnoringCase(const QString &Path);
