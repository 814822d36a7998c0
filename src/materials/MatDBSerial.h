#pragma once

// The one-line form of a single materials-database entry, as project files
// carry it and as entries are copied: "V4;<kind>;<material element XML>".

#include "materials/MatDBEntries.h"

#include <QString>

#include <memory>

class QTextStream;

// "V4;" + kind name + ";" + the entry's material element on one line.
QString SaveToXMLString(const TBasicMaterialDB &entry);
// A new entry of the kind the text names; null for an unknown kind. Raises
// EXmlError when the XML part is not well-formed; errors inside the entry
// are swallowed (the entry as far as it loaded is answered). A version that
// is not a number loads as XML version 1.
std::unique_ptr<TBasicMaterialDB> createFromString(const QString &src, bool unCEscapeSrc);
std::unique_ptr<TBasicMaterialDB> CreateCopyFrom(const TBasicMaterialDB &aMat);
inline std::unique_ptr<TBasicMaterialDB> CreateCopy(const TBasicMaterialDB &entry)
{
    return CreateCopyFrom(entry);
}
// Loads a serialised text into the entry when it names the entry's own
// kind; otherwise (or when loading fails) restores the entry and answers
// false. Raises EXmlError for XML that is not well-formed.
bool updateFromString(TBasicMaterialDB &entry, const QString &src, bool unCEscapeSrc);
// The three-line block of a project file; the value stays on one line.
void SaveToProjectFile(const TBasicMaterialDB &entry, QTextStream &file);
// The material element indented with one tab per level (thermal-bridge
// program form), trimmed.
QString SaveToXMLFlixo(const TBasicMaterialDB &entry);
