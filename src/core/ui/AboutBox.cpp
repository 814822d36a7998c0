/*
 * Builds a box with product, version and credits that serves both as a dialog and as a start-up
 * splash. Texts that depend on the language are filled in at each show, which also starts an
 * application-wide watch for clicks. A click, the delay timer or the dialog's own closing each end
 * that watch, and FWatching records whether it is running. The start-up code sends messages
 * through ShowProgress and then calls closeDelayed.
 */
#include "core/ui/AboutBox.h"

#include "common/Translater.h"
#include "core/dmTormeli.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

TfmAbout::TfmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmAbout"));
    setWindowTitle(QStringLiteral("About"));
    auto *lay = new QVBoxLayout(this);
    laProduct = new QLabel(TdmTormeli::ApplicationFullName(), this);
    laProduct->setObjectName(QStringLiteral("laProduct"));
    QFont big = laProduct->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    laProduct->setFont(big);
    lay->addWidget(laProduct);
    laPrgVer = new QLabel(QStringLiteral("Prg Ver:"), this);
    laPrgVer->setObjectName(QStringLiteral("laPrgVer"));
    lay->addWidget(laPrgVer);
    laWinVersion = new QLabel(this);
    laWinVersion->setObjectName(QStringLiteral("laWinVersion"));
    lay->addWidget(laWinVersion);
    laCredits = new QLabel(this);
    laCredits->setObjectName(QStringLiteral("laCredits"));
    // The label shows rich text, so the name is escaped: a "&" or "<" in it would otherwise be
    // read as markup.
    laCredits->setText(QStringLiteral("%1<br>Halvix").arg(TdmTormeli::ApplicationName().toHtmlEscaped()));
    laCredits->setTextFormat(Qt::RichText);
    connect(laCredits, &QLabel::linkActivated, this,
            [](const QString &link) { QDesktopServices::openUrl(QUrl(link)); });
    lay->addWidget(laCredits);
    laLoading = new QLabel(this);
    laLoading->setObjectName(QStringLiteral("laLoading"));
    laLoading->setVisible(false);
    lay->addWidget(laLoading);

    tmCloseDelayed = new QTimer(this);
    tmCloseDelayed->setSingleShot(true);
    connect(tmCloseDelayed, &QTimer::timeout, this, &TfmAbout::CloseAbout);
    // The designed caption is the prefix of the version text.
    FPrgVer = laPrgVer->text();
    // Translation comes after FPrgVer was taken, so the stored prefix stays the designed one and
    // can serve as fallback at each show.
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(this);
}

TfmAbout::~TfmAbout()
{
    StopWatching();
}

void TfmAbout::StopWatching()
{
    // May be called repeatedly: CloseAbout, done and the destructor all come here, and only the
    // first call removes the filter.
    if (FWatching) {
        qApp->removeEventFilter(this);
        FWatching = false;
    }
}

void TfmAbout::showEvent(QShowEvent *event)
{
    // The box outlives a switch of language: its words are looked up each
    // time it shows.
    const QString prefix = dmTormeli ? dmTormeli->Translate(QStringLiteral("PrgVer"), FPrgVer) : FPrgVer;
    laPrgVer->setText(prefix + QLatin1Char(' ') + TdmTormeli::ApplicationVersion());
    // A pointer size of 8 bytes gives "Version 64 bits". This text is the fallback for the
    // translation.
    const QString words = QStringLiteral("Version %1 bits").arg(QT_POINTER_SIZE * 8);
    laWinVersion->setText(dmTormeli ? dmTormeli->Translate(QStringLiteral("Version64bits"), words) : words);
    laLoading->setVisible(false);
    if (!FWatching) {
        // Clicks on a label go to the label and not to the box, so the filter sits on the
        // application.
        qApp->installEventFilter(this);
        FWatching = true;
    }
    QDialog::showEvent(event);
}

void TfmAbout::ShowProgress(const QString &txt, int /*position*/, int /*maxposition*/)
{
    laLoading->setText(txt);
    laLoading->setVisible(true);
    laLoading->repaint();
    // Pending events run here, a click included, so the box may already be hidden when this
    // returns.
    QCoreApplication::processEvents();
}

void TfmAbout::closeDelayed(int ElapsedTime)
{
    if (ElapsedTime > 3000) {
        CloseAbout();
        return;
    }
    // After 1200 ms the timer runs for another 1800. At exactly 3000 it gets 0 and fires on the
    // next pass of the event loop.
    tmCloseDelayed->start(3000 - ElapsedTime);
}

void TfmAbout::CloseAbout()
{
    StopWatching();
    tmCloseDelayed->stop();
    laLoading->setVisible(false);
    // A modal box must end its exec loop with a result, while the splash is merely hidden.
    if (isModal() && isVisible())
        QDialog::done(QDialog::Accepted);
    else
        hide();
}

void TfmAbout::done(int r)
{
    // Escape and the window's close button come through here without CloseAbout, so the watch has
    // to end here too.
    StopWatching();
    laLoading->setVisible(false);
    QDialog::done(r);
}

bool TfmAbout::eventFilter(QObject *obj, QEvent *event)
{
    // Any left click on the box, its frame included, dismisses it.
    const QEvent::Type t = event->type();
    if ((t == QEvent::MouseButtonPress || t == QEvent::NonClientAreaMouseButtonPress) &&
        obj->isWidgetType()) {
        auto *w = static_cast<QWidget *>(obj);
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && (w == this || isAncestorOf(w))) {
            // Queued, so the box closes only after this event has been delivered. Returning false
            // lets the click still reach its target, such as a link in the credits.
            QMetaObject::invokeMethod(
                this, [this] { CloseAbout(); }, Qt::QueuedConnection);
            return false;
        }
    }
    return QDialog::eventFilter(obj, event);
}
