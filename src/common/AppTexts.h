#pragma once

// The program's texts as every library sees them: the translation of an
// ident into the active interface language.
//
// The core installs the program's dictionary; tests install fakes. While
// nothing is installed the French default texts stand and the active
// language is French. The texts of the LCA reference data have a dictionary
// of their own (meImpacts/LCAIndicatorSource.h).

#include "common/HostSlot.h"

#include <QString>

class IAppTexts
{
  public:
    virtual ~IAppTexts() = default;
    static THostSlot<IAppTexts> &Slot();

    // The text of a manual ident (the dictionary row "manual_" + Ident) in
    // the active language; Default when the dictionary has none.
    virtual QString Translate(const QString &Ident, const QString &Default) const = 0;
    // The text of Ident as it stands (a component or model ident).
    virtual QString TranslateNM(const QString &Ident, const QString &Default) const = 0;
    // The active interface language: 0 French, 1 German, 2 English,
    // 3 Italian.
    virtual int ActiveLang() const = 0;
};

// The installed texts, else the neutral ones. Never null.
IAppTexts &AppTexts();

// Shorthand for the idents used as they stand.
inline QString TranslateNM(const QString &Ident, const QString &Default)
{
    return AppTexts().TranslateNM(Ident, Default);
}

// A filter of a file dialog: the file type named in the active language by
// its manual ident, and its patterns ("*.pird").
QString FileTypeFilter(const QString &Ident, const QString &French, const QString &Patterns);
// The filter that takes every file, named in the active language.
QString AllFilesFilter();
