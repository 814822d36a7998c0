// The enciphered reference tables: a file as found on disk (any bytes), or
// a plain table enciphered here, with or without a damaged plain-byte
// count. Any file loads, or leaves the table as it was and answers false;
// every row then answers the lookups of the LCA module.

#include "FuzzSupport.h"

#include "common/GuidUtils.h"
#include "common/MemTable.h"
#include "common/StrUtils.h"
#include "meImpacts/LCAPrefs.h"
#include "meImpacts/dmLCA.h"

#include <QFile>

#include <cstring>

namespace
{
const QString kPhrase = QStringLiteral("fuzzing tables phrase");
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Init();
    if (size == 0)
        return 0;
    // The first byte chooses the form, the rest is the content.
    const int form = data[0] % 3;
    QByteArray body = fuzz::Bytes(data + 1, size - 1);
    const QString file = fuzz::ScratchDir() + QStringLiteral("/table.dat");
    if (form == 0) {
        fuzz::ScratchFile(QStringLiteral("table.dat"), body);
    } else {
        quint32 count = 0;
        if (form == 2 && body.size() >= 4) {
            std::memcpy(&count, body.constData(), 4);
            body.remove(0, 4);
        }
        if (!SaveCipheredFile(kPhrase, file, body))
            return 0;
        if (form == 2) {
            QFile f(file);
            if (f.open(QIODevice::ReadWrite)) {
                f.write(reinterpret_cast<const char *>(&count), 4);
                f.close();
            }
        }
    }

    static TdmLCA *dm = [] {
        auto *m = new TdmLCA;
        m->SetPassPhrase(kPhrase);
        return m;
    }();
    for (TMemTable *t : {dm->mtMaterials(), dm->mtUTransports()}) {
        t->EmptyTable();
        try {
            dm->LoadDatTable(file, t, false, false);
        } catch (const EMemTableError &) {
            continue;
        }
        for (t->First(); !t->Eof(); t->Next())
            for (int i = 0; i < t->FieldCount(); ++i)
                t->Field(i)->AsString();
    }
    // The lookups read the rows' numbers the way the calculation does.
    TMemTable *materials = dm->mtMaterials();
    for (int r = 0; r < materials->TotalRecordCount(); ++r) {
        const QString id = materials->PhysicalRecord(r).AsString(QStringLiteral("uqid"));
        TIMat imat;
        try {
            dm->GetInfos(StrToGUIDLoose(id), TLCAObjectType::LCAmat, imat,
                         TLCATransportType::LCATransportUser);
        } catch (const EMemTableError &) {
        } catch (const EConvertError &) {
        }
    }
    return 0;
}
