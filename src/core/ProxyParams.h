#pragma once

// The proxy every network access of the program goes through: one set of
// settings per user in "proxy.dat", applied to an HTTP client (HttpClient.h).
// The dialog that edits them is EditProxyParams (core/ui/ProxyParamsDialog.h).
//
// "proxy.dat" is a plain XML document, Windows-1252 without byte-order mark:
// root "ProxyParams" with the attributes server, port, BasicAuthentication
// ("-1"/"0"), username and password, in that order. It is read from the
// user's data folder, else the common one, else the program folder, and
// written to the user's only. The password itself lives in the secret store
// (SecretStore.h, key "proxy"): the file's "password" is written empty. A
// non-empty "password" read from a file (an older file, an administrator's
// common file) is taken as it stands, and moves to the store at the next
// save.
//
// A key text enciphers the whole file (DES under the MD5 digest of the key);
// the program itself passes none.

#include <QString>

class THttpClient;
class QNetworkProxy;

struct TProxyParams {
    bool BasicAuthentication = false;
    int port = 80;
    QString server;
    QString username;
    QString password;
};

// The file's place: the user's or the common data folder + "proxy.dat".
QString GetProxyParamsFilename(bool perUser);

// True when a file was read; otherwise params hold the defaults. Never
// raises.
bool LoadProxyParams(TProxyParams &params, const QString &keyText = QString());
// Writes the user's file (the password to the secret store). A failed write
// keeps the old file; nothing raises.
void SaveProxyParams(const TProxyParams &params, const QString &keyText = QString());

// The proxy of the settings: an HTTP proxy with server, port, user and
// password when a server is set, else none (direct).
QNetworkProxy ProxyOf(const TProxyParams &params);
// Sets the settings' proxy on the client; text receives "server:port", empty
// without a server.
void ApplyProxyParams(THttpClient &client, const TProxyParams &params, QString &text);
