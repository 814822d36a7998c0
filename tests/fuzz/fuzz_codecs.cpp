// Base64 and hexadecimal decoding of outside texts: the Base64 of blobs and
// caches, the "%"/"\" hexadecimal escapes of table, library and project
// values, and the key and signature texts of signed libraries.

#include "FuzzSupport.h"

#include "common/Digests.h"
#include "common/GuidUtils.h"
#include "common/StrUtils.h"
#include "materials/MaterialsDB.h"
#include "materials/RsaSign.h"

#include <QFile>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Init();
    const QString text = fuzz::Utf8(data, size);

    const QByteArray decoded = DecodeBase64(text);
    // Whatever was decoded encodes into a text that decodes to it again.
    if (DecodeBase64(EncodeBase64(decoded)) != decoded)
        std::abort();

    for (QChar esc : {QLatin1Char('%'), QLatin1Char('\\'), QLatin1Char('&')})
        UnescapeString(text, esc);
    for (QChar c : text)
        HexDigitValue(c);

    const QByteArray key = RsaKeyTextToBytes(text);
    if (!key.isEmpty() && key[0] != 0 && RsaKeyTextToBytes(RsaBytesToKeyText(key)) != key)
        std::abort();
    // A library's signature is checked against the public key of the
    // settings; the signature and the signed text come from the file.
    static const QString publicKey = [] {
        QFile f(QStringLiteral(VARNOK_TEST_DATA "/keys/test_only_rsa_key.txt"));
        f.open(QIODevice::ReadOnly);
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("public="))
                return QString::fromLatin1(line.mid(7)).trimmed();
        return QString();
    }();
    VerifyTextSignature(publicKey, TMaterialsDBSettings::PublicExponent(), text, text);

    TGUID guid;
    if (TryStrToGUIDLoose(text, guid))
        GUIDToBase64(guid);
    IsValidGUIDString(text, true);
    return 0;
}
