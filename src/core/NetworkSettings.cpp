/*
 * Turns the server settings of the options files into https addresses and builds the texts shown
 * around them. ServerAddress takes its host from NetworkHost, which reads the option on each call
 * and rejects a value that would alter the address, so a caller gets either a complete address or
 * false. NoServerConfiguredText goes through NetworkText to name the missing key.
 */
#include "core/NetworkSettings.h"

#include "core/OptionsFiles.h"

#include "common/AppTexts.h"

#include <QUrl>

QString NetworkHost(const QString &key)
{
    const QString host = ReadOptionString(NetworkSection, key, QString(), optMaskAll).trimmed();
    if (host.isEmpty())
        return {};
    // Whatever the value holds must not change which server or path an
    // address names.
    const QUrl url(QStringLiteral("https://") + host + QLatin1Char('/'), QUrl::StrictMode);
    // With "host:8080" the path stays "/" and the value passes; "host/a" gives the path "/a/" and
    // "user@host" gives user information, so both count as not set.
    if (!url.isValid() || url.host().isEmpty() || url.path() != QLatin1String("/") ||
        !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return {};
    return host;
}

bool ServerAddress(const QString &key, const QString &path, QString &address)
{
    address.clear();
    const QString host = NetworkHost(key);
    if (host.isEmpty())
        return false;
    QString p = path;
    while (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    address = QStringLiteral("https://") + host + QLatin1Char('/') + p;
    return true;
}

QString NetworkText(const QString &ident, const QString &french, const QString &arg)
{
    QString text = AppTexts().Translate(ident, french);
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    // Only the first "%s" is filled, by position, so a "%s" inside arg stays as it is.
    if (at >= 0)
        text.replace(at, 2, arg);
    return text;
}

QString NoServerConfiguredText(const QString &key)
{
    return NetworkText(
        QStringLiteral("NoServerConfigured"),
        QStringLiteral("Aucun serveur n'est configuré : réglage [Network] %s du fichier Varnok.opt."), key);
}

bool HasControlCharacters(const QString &name)
{
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

QString ShownName(const QString &name)
{
    QString shown = name;
    for (QChar &c : shown)
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    return shown;
}
