#pragma once

// The developer's upload location for upgrade packages: an FTP location
// reached over TLS only ("ftps://" as given, "ftp://" with TLS required on
// both connections), the server's certificate checked.
//
// The location's password is a secret (core/SecretStore.h, key "upload"):
// it is taken out of any location text given with one, and never logged,
// traced or shown.

#include <QObject>
#include <QString>

// A location text with any password taken out and kept in the secret
// store; the text returned (and shown) carries none. stored: whether the
// store holds the password (false also when there was none).
QString TakeUploadPassword(const QString &location, bool *stored = nullptr);
// The same for a location read from an INI file (the developer's dev.ini):
// once the store holds the password, the key's line in the file is written
// again without it, every other byte of the file kept. While no store takes
// it, the file keeps it (the password lives in memory for this run).
QString TakeUploadPasswordFromIni(const QString &iniFile, const QString &section, const QString &key,
                                  const QString &location);
// The location without password, for the screen and the log.
QString UploadLocationForDisplay(const QString &location);

enum class TFtpMode { Upload = 0, Delete = 1 };

// One transfer, run on a worker thread; its signals arrive queued on the
// thread that owns the object. Finished comes exactly once.
class TFtpTransfer : public QObject
{
    Q_OBJECT

  public:
    // location: the folder ("ftps://user@host:port/path/"), without
    // password; the password is read from the secret store.
    TFtpTransfer(const QString &location, const QString &localFile, const QString &remoteName, TFtpMode mode,
                 QObject *parent = nullptr);
    ~TFtpTransfer() override;

    void Start();
    // Waits for the end (running the event loop), for callers that must
    // answer at once; false on a failure.
    bool Run(QString &error);

    // Trusts the authorities of a PEM file for every later transfer, beside
    // the system's. Only tests call it.
    static void SetExtraCaFile(const QString &pemFile);

  signals:
    void Started(qint64 size);
    void Progress(qint64 bytes);
    void Finished(bool ok, const QString &error);

  private:
    struct TWorker;
    QString FLocation;
    QString FLocalFile;
    QString FRemoteName;
    TFtpMode FMode;
    class QThread *FThread = nullptr;
};
