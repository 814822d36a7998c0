/*
 * Turns the picture links of catalogue entries into addresses with matching cache file names, and
 * fetches single pictures into the cache. Both collecting functions clear their output lists and
 * then use one link parser, which appends to the two lists together, so that an index means the
 * same picture in both. A download makes the folder first, then sets up the client, and ends in a
 * callback that reports errors before it tells the caller the outcome.
 */
#include "core/CatalogueImages.h"

#include "core/HttpClient.h"
#include "core/NetworkSettings.h"
#include "core/ProxyParams.h"

#include "common/Digests.h"
#include "common/UserPrompts.h"
#include "materials/MatDBEntries.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsDB.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QSet>

namespace
{
// Kind 2 of the links: pictures.
constexpr int PictureLink = 2;

// With seen null an entry's repeated links are kept; with a set, shared over several calls,
// repeats are dropped across entries and libraries.
void AddLinks(const TBTKMaterialDB &entry, const QString &lang, QStringList &urls, QStringList &fileNames,
              QSet<QString> *seen)
{
    QStringList lines;
    entry.FindURLS(PictureLink, lang, &lines);
    for (const QString &line : lines) {
        // "extension=address"; the address may hold '=' itself.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Only the first '=' separates: ".png=a?b=c" gives the extension ".png" and the address
        // "a?b=c". A line without '=' is skipped.
        if (eq < 0)
            continue;
        const QString address = line.mid(eq + 1);
        const QString name = CatalogueImageFileName(address, line.left(eq));
        if (seen) {
            // The name includes the extension, so one address listed with two extensions stays in
            // the lists twice, once for each file.
            const QString key = name + QLatin1Char('\n') + address;
            if (seen->contains(key))
                continue;
            seen->insert(key);
        }
        urls << address;
        fileNames << name;
    }
}

QString WriteFailedText(const QString &why)
{
    return NetworkText(QStringLiteral("ImageCacheWriteFailed"),
                       QStringLiteral("L'image n'a pas pu être enregistrée dans le cache : %s"), why);
}
} // namespace

QString CatalogueImageFileName(const QString &address, const QString &extension)
{
    return QString::fromLatin1(MD5OfString(address, 1)) + extension;
}

void CatalogueImageLinks(const TBTKMaterialDB &entry, const QString &lang, QStringList &urls,
                         QStringList &fileNames)
{
    urls.clear();
    fileNames.clear();
    AddLinks(entry, lang, urls, fileNames, nullptr);
}

void CollectCatalogueImages(const TMaterialList &list, const QString &lang, QStringList &urls,
                            QStringList &fileNames)
{
    urls.clear();
    fileNames.clear();
    QSet<QString> seen;
    for (int i = 0; i < list.MaterialsDBCount(); ++i) {
        const TMaterialsDB *db = list.MaterialsDBFromIndex(i);
        // A null library is passed over, and the cast gives null for materials that are not
        // catalogue entries.
        for (int j = 0; db && j < db->Count(); ++j)
            if (const auto *entry = dynamic_cast<const TBTKMaterialDB *>(db->GetMaterials(j)))
                AddLinks(*entry, lang, urls, fileNames, &seen);
    }
}

void PrepareCatalogueClient(THttpClient &client)
{
    // The settings are loaded again at each call, so a download follows the proxy settings as they
    // are when it starts.
    TProxyParams params;
    LoadProxyParams(params);
    QString shown;
    ApplyProxyParams(client, params, shown);
    client.SetUserAgent(CatalogueImageUserAgent);
}

void DownloadCatalogueImage(THttpClient &client, const QString &address, const QString &cacheFile,
                            std::function<void(bool)> done)
{
    const QString folder = QFileInfo(cacheFile).absolutePath();
    // In this case done is called before the function returns, so the caller must be ready for it
    // during the call.
    if (!QDir().mkpath(folder)) {
        ShowUserError(WriteFailedText(folder));
        done(false);
        return;
    }
    PrepareCatalogueClient(client);
    THttpGetOptions options;
    options.Kind = THttpKind::Picture;
    client.GetToFile(
        address, cacheFile,
        [done = std::move(done)](const THttpResult &result) {
            // A cancelled request is no error to the user: it gives done(false) without a message.
            // Status holds the network error code negated, hence the minus sign.
            if (!result.ok && result.value.Status != -int(QNetworkReply::OperationCanceledError))
                ShowUserError(result.value.WriteFailed ? WriteFailedText(result.error) : result.error);
            done(result.ok);
        },
        options);
}
