// The user's transport legs file of the LCA module: any document loads or
// raises one of the program's errors, and a document that does not load
// leaves the legs loaded before as they were.

#include "FuzzSupport.h"

#include "common/MemTable.h"
#include "meImpacts/dmLCA.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Init();
    static TdmLCA *lca = new TdmLCA;
    const QString known = QStringLiteral(
        "<userTransports><transport id_mat=\"{A}\" id_vehicle=\"{B}\" no=\"2\" distance=\"25\" loss=\"3\"/>"
        "</userTransports>");
    lca->LoadUserTransportsFromStr(known);
    const QByteArray before = lca->SaveUserTransportsToStr().toUtf8();
    const QString text = fuzz::Utf8(data, size);
    if (!fuzz::Expected([&] { lca->LoadUserTransportsFromStr(text); })) {
        if (lca->SaveUserTransportsToStr().toUtf8() != before)
            std::abort(); // the legs loaded before were touched
        return 0;
    }
    // What loaded writes back into a document that loads into the same legs.
    const QString saved = lca->SaveUserTransportsToStr();
    lca->LoadUserTransportsFromStr(saved);
    if (lca->SaveUserTransportsToStr() != saved)
        std::abort();
    return 0;
}
