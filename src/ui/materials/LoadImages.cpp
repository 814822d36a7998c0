/*
 * Downloads a list of addresses into one folder behind a modal progress window. DownloadImages
 * makes the folder, hands the lists over and runs the window; the first show event queues
 * WMStartDownload, and from then on DownloadNext takes one address per pass through the event loop
 * until the list ends or FCancel is set. FinishDownload then closes the window or starts the
 * countdown. FWorking and FCancel together decide, through CanClose, whether a request to close is
 * honoured. SetDownloads has to run before the window is shown.
 */
#include "ui/materials/LoadImages.h"

#include "core/CatalogueImages.h"
#include "core/HttpClient.h"
#include "core/dmTormeli.h"

#include "common/FileUtils.h"
#include "common/Translater.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

TfmLoadImages::TfmLoadImages(QWidget *parent) : QDialog(parent), FClient(new THttpClient(this))
{
    setObjectName(QStringLiteral("fmLoadImages"));
    setWindowTitle(QStringLiteral("Téléchargement des images"));
    setMinimumWidth(520);
    auto *main = new QVBoxLayout(this);
    pb = new QProgressBar(this);
    pb->setObjectName(QStringLiteral("pb"));
    main->addWidget(pb);
    laCurrentFile = new QLabel(this);
    laCurrentFile->setObjectName(QStringLiteral("laCurrentFile"));
    laCurrentFile->setWordWrap(true);
    laCurrentFile->setMinimumHeight(2 * fontMetrics().height());
    main->addWidget(laCurrentFile);
    pb2 = new QProgressBar(this);
    pb2->setObjectName(QStringLiteral("pb2"));
    pb2->hide();
    main->addWidget(pb2);
    main->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bb__close = new QPushButton(QStringLiteral("&Fermer"), this);
    bb__close->setObjectName(QStringLiteral("bb__close"));
    buttons->addWidget(bb__close);
    main->addLayout(buttons);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    main->addWidget(StatusBar);

    tmClose = new QTimer(this);
    tmClose->setObjectName(QStringLiteral("tmClose"));
    tmClose->setInterval(1000);
    connect(tmClose, &QTimer::timeout, this, [this] { tmCloseTimer(); });
    connect(bb__close, &QPushButton::clicked, this, [this] { bb__closeClick(); });
    connect(FClient, &THttpClient::Progress, this, [this](qint64 received, qint64 total) {
        // Counted in kilobytes past what the bar holds.
        const qint64 scale = total > INT_MAX ? 1024 : 1;
        // An unknown total (0 or less) gives the range 0 to 0, which Qt draws as a busy bar. For
        // 3221225472 bytes the scale is 1024 and the range ends at 3145728.
        pb2->setRange(0, total > 0 ? int(total / scale) : 0);
        pb2->setValue(int(qMin<qint64>(received / scale, INT_MAX)));
        pb2->show();
    });
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(this);
}

TfmLoadImages::~TfmLoadImages() = default;

void TfmLoadImages::SetDownloads(const QStringList &urls, const QStringList &fileNames, const QString &folder,
                                 bool closeWhenNoError)
{
    FUrls = urls;
    FHashes = fileNames;
    FPath = IncludeTrailingPathDelimiter(folder);
    FcloseFormWhenNoError = closeWhenNoError;
}

void TfmLoadImages::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window gets a new show event whenever it is hidden and shown again; the downloads must
    // start only once.
    if (FStarted)
        return;
    FStarted = true;
    // At least 1, since an empty list would otherwise give the range 0 to 0 and a busy bar.
    pb->setRange(0, qMax<int>(1, int(FUrls.size())));
    pb->setValue(0);
    // Read after the constructor has translated the button: each tick of the countdown appends to
    // this text.
    FCloseCaption = bb__close->text();
    PrepareCatalogueClient(*FClient);
    // The downloads start once the window is on screen.
    QMetaObject::invokeMethod(
        this, [this] { WMStartDownload(); }, Qt::QueuedConnection);
}

void TfmLoadImages::WMStartDownload()
{
    FWorking = true;
    FIndex = 0;
    DownloadNext();
}

void TfmLoadImages::DownloadNext()
{
    // FCancel is looked at only here, between two pictures. FWorking has to drop before
    // FinishDownload, so that a click during the countdown closes the window instead of asking for
    // a cancel.
    if (FIndex >= FUrls.size() || FCancel) {
        FWorking = false;
        FinishDownload();
        return;
    }
    const int i = FIndex;
    pb->setValue(i + 1);
    laCurrentFile->setText(FUrls[i]);
    StatusBar->showMessage(QStringLiteral("%1 / %2").arg(i + 1).arg(FUrls.size()));
    // A refused name and a finished request both go on through here, so FIndex moves by one per
    // address. The queued call also keeps a long run of refused names from nesting DownloadNext in
    // itself.
    auto next = [this] {
        pb2->hide();
        ++FIndex;
        // Through the event loop: a click on the close button comes first.
        QMetaObject::invokeMethod(
            this, [this] { DownloadNext(); }, Qt::QueuedConnection);
    };
    QString target;
    // A name is a plain file of the folder, never a path.
    if (!ResolveNameInFolder(QDir::cleanPath(FPath), FHashes.value(i), target)) {
        FError = true;
        next();
        return;
    }
    THttpGetOptions options;
    options.Kind = THttpKind::Picture;
    const QFileInfo existing(target);
    if (existing.isFile())
        options.IfModifiedSince = existing.lastModified();
    pb2->setRange(0, 0);
    pb2->setValue(0);
    FClient->GetToFile(
        FUrls[i], target,
        [this, next](const THttpResult &result) {
            // A "not modified" answer keeps the picture and is no error.
            if (!result.ok)
                FError = true;
            next();
        },
        options);
}

void TfmLoadImages::FinishDownload()
{
    if (FCancel || (FcloseFormWhenNoError && !FError)) {
        accept();
        return;
    }
    tmClose->start();
}

void TfmLoadImages::tmCloseTimer()
{
    // From 10, the first tick shows 9 and the tenth reaches 0 and closes the window.
    --FCloseCount;
    if (FCloseCount > 0) {
        bb__close->setText(FCloseCaption + QStringLiteral(" [") + QString::number(FCloseCount) +
                           QStringLiteral("s]"));
        return;
    }
    tmClose->stop();
    accept();
}

void TfmLoadImages::bb__closeClick()
{
    if (FWorking) {
        // The current picture is finished first.
        FCancel = true;
        return;
    }
    tmClose->stop();
    accept();
}

// QDialog sends the Escape key here without a close event, so the test of closeEvent is needed
// here too.
void TfmLoadImages::reject()
{
    if (CanClose())
        QDialog::reject();
}

void TfmLoadImages::closeEvent(QCloseEvent *event)
{
    if (!CanClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void DownloadImages(const QStringList &urls, const QStringList &fileNames, const QString &folder,
                    bool closeWhenNoError, QWidget *parent)
{
    // A name made only of blanks is refused before mkpath can be asked to create it.
    if (folder.trimmed().isEmpty())
        throw EFileError(QStringLiteral("Cannot create folder \"\""));
    if (!QDir().mkpath(folder))
        throw EFileError(QStringLiteral("Cannot create folder \"%1\"").arg(folder));
    TfmLoadImages window(parent);
    window.SetDownloads(urls, fileNames, folder, closeWhenNoError);
    window.exec();
}
