/*
 * Registers itself as desktop URL handler per scheme, collecting links until the destructor
 * unregisters.
 */
#include "OpenedUrls.h"

#include <QDesktopServices>
#include <QUrl>

TOpenedUrls::TOpenedUrls(const QStringList &schemes) : FSchemes(schemes)
{
    // Qt finds the slot by this string, so renaming open() compiles but stops the recording.
    for (const QString &scheme : FSchemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

TOpenedUrls::~TOpenedUrls()
{
    for (const QString &scheme : FSchemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void TOpenedUrls::open(const QUrl &url)
{
    urls << url.toString();
}
