/*
 * Passes picture downloads on to the global download function, adding the parent widget given at
 * construction.
 */
#include "app/ImageDownloadDialogs.h"

#include "ui/materials/LoadImages.h"

void TImageDownloadDialogs::DownloadImages(const QStringList &urls, const QStringList &fileNames,
                                           const QString &folder, bool closeWhenNoError)
{
    ::DownloadImages(urls, fileNames, folder, closeWhenNoError, FParent);
}
