/*
 * Loads and saves the proxy settings as an XML document, optionally enciphered, and turns them
 * into a proxy for an HTTP client. The password takes its own way: SaveProxyParams hands it to the
 * secret store and LoadProxyParams fetches it from there when the file has none. PlainText decides
 * whether the bytes need deciphering before the XML is parsed. ProxyOf and ApplyProxyParams work
 * on the loaded values alone and touch neither the file nor the store.
 */
#include "core/ProxyParams.h"

#include "core/Folders.h"
#include "core/HttpClient.h"
#include "core/SecretStore.h"

#include "common/Ciphers.h"
#include "common/Digests.h"
#include "common/FileUtils.h"
#include "common/SimpleXml.h"
#include "common/StrUtils.h"
#include "common/Win1252.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkProxy>

namespace
{
const QString ProxyFileName = QStringLiteral("proxy.dat");
const QString RootName = QStringLiteral("ProxyParams");

bool LooksLikeXml(const QString &text)
{
    return text.startsWith(QLatin1String("<?xml"), Qt::CaseInsensitive);
}

// A Boolean as any of its texts reads: true/false in any case, or a number
// (0 false, anything else true).
bool BoolText(const QString &text, bool def)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Numbers are compared with zero, so the "-1" written by SaveProxyParams reads as true and "0"
    // as false; empty or other text gives def.
    double value = 0;
    if (TryStrToFloatInv(t, value))
        return value != 0;
    return def;
}

// The file's text, deciphered under the key text when there is one; empty
// when the file is not a settings document.
QString PlainText(const QByteArray &bytes, const QString &keyText)
{
    if (keyText.isEmpty()) {
        const QString text = DecodeTextBytes(bytes);
        return LooksLikeXml(text) ? text : QString();
    }
    // SaveProxyParams enciphers under this digest, so it is tried first; the "<?xml" start of the
    // result tells whether the key form was the right one.
    const QByteArray digestKey = MD5OfString(keyText, 0);
    QString text = Win1252::toUnicode(DESDecryptString(bytes, digestKey, true, false));
    if (!LooksLikeXml(text))
        // The older form: enciphered under the key text itself.
        text = Win1252::toUnicode(DESDecryptString(bytes, keyText, true, false));
    return text;
}
} // namespace

QString GetProxyParamsFilename(bool perUser)
{
    const QString folder = perUser ? GetUserDataFolder(false) : GetCommonDataFolder(false);
    return folder.isEmpty() ? QString() : IncludeTrailingPathDelimiter(folder) + ProxyFileName;
}

bool LoadProxyParams(TProxyParams &params, const QString &keyText)
{
    params = TProxyParams();
    QString fileName;
    // The first file that exists is the only one used. If it then fails to open or parse, loading
    // ends with false and the later places are not tried.
    for (const QString &candidate :
         {GetProxyParamsFilename(true), GetProxyParamsFilename(false), AppFolder() + ProxyFileName})
        if (!candidate.isEmpty() && QFileInfo(candidate).isFile()) {
            fileName = candidate;
            break;
        }
    if (fileName.isEmpty())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = PlainText(file.readAll(), keyText);
    if (text.isEmpty())
        return false;

    // Filled apart from params, so that a failure halfway through the document leaves the caller
    // with pure defaults and no mix of both.
    TProxyParams read;
    try {
        XmlDocument doc;
        doc.loadFromString(text);
        const XmlElement *root = doc.root();
        if (root->name().compare(RootName, Qt::CaseInsensitive) != 0)
            return false;
        read.server = root->attributeValue(u"server");
        bool isInt = false;
        const int port = root->attributeValue(u"port").trimmed().toInt(&isInt);
        // A missing or non-numeric port becomes 80; a number is kept even when out of range, as
        // ProxyOf limits it.
        read.port = isInt ? port : 80;
        read.BasicAuthentication = BoolText(root->attributeValue(u"BasicAuthentication"), false);
        read.username = root->attributeValue(u"username");
        read.password = root->attributeValue(u"password");
    } catch (const EAppError &) {
        return false;
    }
    // A password in the file is taken as it stands; otherwise the store
    // keeps it (asked only when there is a user to go with it).
    if (read.password.isEmpty() && !read.username.isEmpty())
        read.password = ReadSecret(SecretKeyProxy);
    params = read;
    return true;
}

void SaveProxyParams(const TProxyParams &params, const QString &keyText)
{
    XmlDocument doc;
    doc.setEncoding(QStringLiteral("windows-1252"));
    XmlElement *root = doc.resetRoot(RootName);
    root->addAttribute(QStringLiteral("server"), params.server);
    root->addAttribute(QStringLiteral("port"), QString::number(params.port));
    root->addAttribute(QStringLiteral("BasicAuthentication"),
                       params.BasicAuthentication ? QStringLiteral("-1") : QStringLiteral("0"));
    root->addAttribute(QStringLiteral("username"), params.username);
    // The password goes to the secret store, never into the file.
    root->addAttribute(QStringLiteral("password"), QString());
    QByteArray bytes = doc.saveToBytes();
    // The finished bytes are enciphered as a whole, including the XML header that PlainText looks
    // for after deciphering. The same key text is therefore needed to load the file again.
    if (!keyText.isEmpty())
        bytes = DESEncryptString(bytes, MD5OfString(keyText, 0), false);

    const QString folder = GetUserDataFolder(true);
    if (folder.isEmpty())
        return;
    // The file goes first: when it cannot be written, the store keeps its earlier password, which
    // still belongs to the user name in the old file.
    if (!WriteFileAtomically(IncludeTrailingPathDelimiter(folder) + ProxyFileName, bytes))
        return;
    KeepSecret(SecretKeyProxy, params.password);
}

QNetworkProxy ProxyOf(const TProxyParams &params)
{
    // A server of blanks counts as none. NoProxy is stated explicitly, because a
    // default-constructed QNetworkProxy would follow the application's proxy instead.
    if (params.server.trimmed().isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    // The port is limited before the cast to 16 bits, which would otherwise wrap: 70000 becomes
    // 65535 and not 4464, and -1 becomes 0.
    return QNetworkProxy(QNetworkProxy::HttpProxy, params.server.trimmed(),
                         quint16(qBound(0, params.port, 65535)), params.username, params.password);
}

void ApplyProxyParams(THttpClient &client, const TProxyParams &params, QString &text)
{
    client.SetProxy(ProxyOf(params));
    text =
        params.server.isEmpty() ? QString() : params.server + QLatin1Char(':') + QString::number(params.port);
}
