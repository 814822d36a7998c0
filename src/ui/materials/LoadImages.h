#pragma once

// The progress window that fetches catalogue pictures into a folder, one
// address after the other once it is shown: the count of addresses, the
// address being fetched and the bytes of the current one. A picture already
// there is asked for with its date (If-Modified-Since): a "not modified"
// answer keeps it and is no error. Each picture replaces its file at once
// and only when it came whole; a failed one keeps the old file, counts as an
// error and the next address follows.
//
// The close button stops after the current picture (which is finished
// first) and the window then closes at once; otherwise the window refuses to
// close while it works. At the end it closes at once when closeWhenNoError
// is set and nothing failed; else the button counts down ten seconds before
// the window closes by itself (a click closes it at once).

#include <QDialog>
#include <QStringList>

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class THttpClient;

class TfmLoadImages : public QDialog
{
    Q_OBJECT

  public:
    explicit TfmLoadImages(QWidget *parent = nullptr);
    ~TfmLoadImages() override;

    // The addresses, the file names within the folder (one per address) and
    // the folder (a trailing '/' is added).
    void SetDownloads(const QStringList &urls, const QStringList &fileNames, const QString &folder,
                      bool closeWhenNoError);

    // Seconds left before the automatic close (10 at creation).
    int FCloseCount = 10;
    bool FError = false;
    bool FCancel = false;
    bool FWorking = false;
    QString FCloseCaption;
    bool FcloseFormWhenNoError = false;
    QStringList FUrls;
    QStringList FHashes;
    QString FPath;

    QProgressBar *pb;
    QLabel *laCurrentFile;
    QProgressBar *pb2;
    QPushButton *bb__close;
    QTimer *tmClose;
    QStatusBar *StatusBar;

    // The client of the downloads (tests point it at their servers).
    THttpClient &Client() { return *FClient; }

    void bb__closeClick();
    // One tick of the countdown.
    void tmCloseTimer();
    // Whether the window may close now.
    bool CanClose() const { return !FWorking || FCancel; }

  public slots:
    void reject() override;

  protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void WMStartDownload();
    void DownloadNext();
    void FinishDownload();

    THttpClient *FClient;
    int FIndex = 0;
    bool FStarted = false;
};

// Creates the folder with its parents when missing (an empty name or a
// folder that cannot be made raises EFileError), then shows the window
// modally until the downloads are over.
void DownloadImages(const QStringList &urls, const QStringList &fileNames, const QString &folder,
                    bool closeWhenNoError, QWidget *parent = nullptr);
