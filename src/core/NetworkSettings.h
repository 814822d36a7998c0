#pragma once

// The servers the program talks to, each a setting of the options files
// (section [Network] of Varnok.opt, read user, common, program folder):
//   WebSite         the maker's site: news, the upgrades index
//   DownloadHost    upgrade packages
//   MaterialsDBSite the material library indexes
// A value is a host name with an optional ":port". Addresses are "https://"
// + host + "/" + path. An empty key means no server: nothing is sent.

#include <QString>

inline const QString NetworkSection = QStringLiteral("Network");
inline const QString NetworkKeyWebSite = QStringLiteral("WebSite");
inline const QString NetworkKeyDownloadHost = QStringLiteral("DownloadHost");
inline const QString NetworkKeyMaterialsDBSite = QStringLiteral("MaterialsDBSite");

// The host of a key, trimmed; empty when not set, and when it is not a plain
// host with an optional port (a path, a scheme or user information in it).
QString NetworkHost(const QString &key);

// "https://" + the key's host + "/" + path (path without its leading '/');
// false, with address empty, when no host is set.
bool ServerAddress(const QString &key, const QString &path, QString &address);

// "NoServerConfigured" for the key, what a command the user gave shows when
// its server is not set.
QString NoServerConfiguredText(const QString &key);

// The translated text of a manual ident with its "%s" replaced by arg.
QString NetworkText(const QString &ident, const QString &french, const QString &arg);

// Whether a name read from a server holds a control character (C0, DEL or
// C1: line breaks, escapes). Every index reader refuses such names: they
// would end up in file names, commands and lines of text.
bool HasControlCharacters(const QString &name);
// The name with each control character shown as U+FFFD, for a message.
QString ShownName(const QString &name);
