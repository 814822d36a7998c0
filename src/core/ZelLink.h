#pragma once

// The link to the element-replacement library (zelLib.h): loaded from the
// program folder for one command, given the program folder, the language,
// the element's XML text, the default replacement options and the LCA
// settings of the open project, then unloaded. Nothing is read back: the
// library shows its own window.

#include "core/zelLib.h"

#include "meImpacts/LCATypes.h"

#include <QString>

#include <functional>

// The library's file name in the program folder.
inline const QString ZelLibraryName = QStringLiteral("zelLib.so");

// Every field of options set to its default. The texts point to constant
// strings of the program; there are no material prices.
void InitZelOptionsDefaults(TZELoptions &options);

// The C mirror of the LCA calculation options. indStr points into
// options.indStr, which must outlive the result's use.
TZELLCACalcOptions ZelCalcOptions(const TLCACalcOptions &options);

class TZelLink
{
  public:
    // What one call needs of the program around it.
    struct TContext {
        QString Folder;   // the program folder with its trailing '/'
        int Language = 0; // 0 to 3
        TLCANorm Norm = TLCANorm::cnMinergieEco;
        TLCACalcOptions CalcOptions;
        // Shows an error text to the user.
        std::function<void(const QString &)> ShowError;
    };

    // Runs the library once with the element's XML text. A library that is
    // missing or does not load does nothing; a missing entry point shows
    // "Error while loading function "<name>" : <system text>". Answers
    // whether the library was called.
    static bool ShowZEL(const QString &str, const TContext &context);
};
