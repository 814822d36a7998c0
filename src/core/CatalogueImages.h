#pragma once

// The pictures of building-element catalogue entries, kept in the image
// cache folder (GetLibraryFolder(libfolder_cacheMCT)) under a name made from
// the digest of their address: 32 hexadecimal digits (MD5OfString of the
// address in Windows-1252, form 1) and the extension the link's MIME type
// gives (".gif", ".jpg", ".png"). So a name is never a path, and the catalogue
// page, the element command and the download of every picture use the same
// file for the same address.
//
// The downloads themselves: one picture here (DownloadCatalogueImage), many
// through the progress window (DownloadImages, ui/materials/LoadImages.h).

#include <QString>
#include <QStringList>

#include <functional>

class TBTKMaterialDB;
class TMaterialList;
class THttpClient;

// The identification every picture request carries.
inline const QString CatalogueImageUserAgent = QStringLiteral(
    "Mozilla/5.0 (Windows; U; Windows NT 5.1; fr; rv:1.9.1.2) Gecko/20090729 Indy/10 (.NET CLR 3.5.30729)");

// The cache file name (without folder) of a picture address; extension with
// its dot.
QString CatalogueImageFileName(const QString &address, const QString &extension);

// The picture links of an entry in a language (links without a language
// included), in order: their addresses and, for each, its cache file name.
void CatalogueImageLinks(const TBTKMaterialDB &entry, const QString &lang, QStringList &urls,
                         QStringList &fileNames);
// The same for every catalogue entry of every library, in order; an address
// with the same file name comes once.
void CollectCatalogueImages(const TMaterialList &list, const QString &lang, QStringList &urls,
                            QStringList &fileNames);

// The user's proxy settings and the fixed identification on the client.
void PrepareCatalogueClient(THttpClient &client);

// Fetches one picture into cacheFile (its folder created when missing). The
// new picture replaces the old one at once, only when it came whole; a
// failed fetch or write keeps the old one and is shown to the user. done
// tells whether the picture is there to be shown; it does not come when the
// client is destroyed first.
void DownloadCatalogueImage(THttpClient &client, const QString &address, const QString &cacheFile,
                            std::function<void(bool)> done);
