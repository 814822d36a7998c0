/*
 * Defines the field layouts of the two translator dictionaries and moves their rows between a
 * TMemTable and its file. The CSV format comes from one small function per dictionary, so loading
 * and saving the program dictionary use the same settings. The program dictionary takes its fields
 * from the file, while the LCA dictionary must have its fields defined before the load.
 */
#include "common/DicoFiles.h"

#include "common/MemTable.h"

#include <QFileInfo>

TMemTableCsvFormat DicoKbmFormat()
{
    return TMemTableCsvFormat::DicoFormat();
}

TMemTableCsvFormat MeDicoFormat()
{
    return TMemTableCsvFormat::ReferenceFormat();
}

namespace
{

// The name doubles as the display label. Types given no length here, such as dates, booleans and
// memos, pass a size of 0.
TMemFieldDef Def(const QString &name, TFieldType type, int size, int width)
{
    TMemFieldDef d;
    d.Name = name;
    d.DataType = type;
    d.Size = size;
    d.DisplayLabel = name;
    d.DisplayWidth = width;
    return d;
}

} // namespace

void DefineDicoFields(TMemTable &dico)
{
    QList<TMemFieldDef> defs{
        Def(QStringLiteral("ident"), TFieldType::ftWideString, 255, 40),
        Def(QStringLiteral("maj"), TFieldType::ftDateTime, 0, 18),
        Def(QStringLiteral("CreateInfo"), TFieldType::ftWideString, 255, 40),
        Def(QStringLiteral("isRTF"), TFieldType::ftBoolean, 0, 5),
    };
    for (int i = 0; i < 4; ++i)
        defs << Def(QStringLiteral("txt%1").arg(i), TFieldType::ftWideMemo, 0, 10);
    dico.SetFieldDefs(defs);
    dico.Open();
}

// Unlike the program dictionary, "maj" is plain text here and the txt fields are strings limited
// to 600.
void DefineLCADicoFields(TMemTable &dico)
{
    QList<TMemFieldDef> defs{Def(QStringLiteral("ident"), TFieldType::ftString, 80, 80)};
    for (int i = 0; i < 4; ++i)
        defs << Def(QStringLiteral("txt%1").arg(i), TFieldType::ftString, 600, 600);
    defs << Def(QStringLiteral("isRTF"), TFieldType::ftBoolean, 0, 5)
         << Def(QStringLiteral("maj"), TFieldType::ftString, 80, 80)
         << Def(QStringLiteral("createInfo"), TFieldType::ftString, 100, 100);
    dico.SetFieldDefs(defs);
    dico.Open();
}

bool LoadDicoKbm(TMemTable &dico, const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return false;
    // Without its definition section the file names no fields, and a
    // dictionary without idents cannot serve a single lookup.
    return dico.LoadFromFile(fileName, DicoKbmFormat()) && dico.FindField(QStringLiteral("ident"));
}

bool SaveDicoKbm(const TMemTable &dico, const QString &fileName)
{
    return dico.SaveToFile(fileName, DicoKbmFormat());
}

bool LoadMeDico(TMemTable &dico, const QString &fileName,
                const std::function<void(const QString &)> &showError)
{
    // Runs before the file check, so even a missing file leaves a table with its fields defined
    // and open for lookups.
    DefineLCADicoFields(dico);
    if (!QFileInfo::exists(fileName)) {
        // showError defaults to an empty function, and calling that would throw
        // std::bad_function_call.
        if (showError)
            showError(rsFileMissing);
        return false;
    }
    return dico.LoadFromFile(fileName, MeDicoFormat());
}
