// The two dictionary files: the program dictionary (its definition
// section decides the fields) and the LCA dictionary (fixed fields). Any
// file loads or answers false; a loaded program dictionary saves and loads
// again.

#include "FuzzSupport.h"

#include "common/DicoFiles.h"
#include "common/MemTable.h"
#include "common/StrUtils.h"

#include <cstdio>
#include <cstdlib>

namespace
{

void ReadAll(TMemTable &t)
{
    for (t.First(); !t.Eof(); t.Next())
        for (int i = 0; i < t.FieldCount(); ++i) {
            t.Field(i)->AsString();
            try {
                t.Field(i)->AsBoolean();
            } catch (const EMemTableError &) {
            }
        }
    if (t.FindField(QStringLiteral("ident")))
        t.Locate(QStringLiteral("ident"), QStringLiteral("manual_ac__HelpAbout"), loCaseInsensitive);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Init();
    const QString file = fuzz::ScratchFile(QStringLiteral("dico.kbm"), fuzz::Bytes(data, size));
    {
        TMemTable dico;
        bool loaded = false;
        try {
            loaded = LoadDicoKbm(dico, file);
        } catch (const EMemTableError &) {
        }
        ReadAll(dico);
        if (loaded) {
            const QString saved = fuzz::ScratchDir() + QStringLiteral("/saved.kbm");
            if (SaveDicoKbm(dico, saved)) {
                TMemTable again;
                if (!LoadDicoKbm(again, saved) || again.TotalRecordCount() != dico.TotalRecordCount()) {
                    std::fprintf(stderr, "saved dictionary does not load back\n");
                    std::abort();
                }
            }
        }
    }
    {
        TMemTable meDico;
        try {
            LoadMeDico(meDico, file, [](const QString &) {});
        } catch (const EMemTableError &) {
        }
        ReadAll(meDico);
    }
    return 0;
}
