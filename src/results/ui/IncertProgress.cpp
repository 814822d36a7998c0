/*
 * Shows how far a calculation loop on the user-interface thread has come and tells that loop when
 * to stop. The loop calls setPosition or stepIt as it advances, and both return false once
 * FWantCancel is set by the button, Escape or the window's close button. Ending the loop and
 * taking the window away are left to the caller.
 */
#include "results/ui/IncertProgress.h"

#include "core/dmTormeli.h"

#include "common/Translater.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfmIncertProgress::TfmIncertProgress(QWidget *parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fmIncertProgress"));
    setWindowTitle(QStringLiteral("Calcul"));
    setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(this);
    laValue = new QLabel(this);
    laValue->setObjectName(QStringLiteral("laValue"));
    laValue->setWordWrap(true);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    bb__Cancel = new QPushButton(QStringLiteral("&Annuler"), this);
    bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
    layout->addWidget(laValue);
    layout->addWidget(ProgressBar);
    layout->addWidget(bb__Cancel, 0, Qt::AlignHCenter);
    setMinimumWidth(320);
    // Only sets the flag; the loop learns of it from the result of its next step.
    connect(bb__Cancel, &QPushButton::clicked, this, [this] { FWantCancel = true; });
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(this);
    reset();
}

void TfmIncertProgress::reset()
{
    // The maximum goes back to 1000, so SetMaximum has to come after reset. The choice between
    // position and captions is not touched here.
    FWantCancel = false;
    ProgressBar->setMaximum(1000);
    ProgressBar->setValue(0);
    laValue->clear();
    RefereshEvt();
}

void TfmIncertProgress::SetMaximum(int maximum, bool showPosition)
{
    ProgressBar->setMaximum(maximum);
    FShowPositionProgress = showPosition;
    laValue->clear();
    RefereshEvt();
}

void TfmIncertProgress::ShowPosition()
{
    laValue->setText(QString::number(ProgressBar->value()) + QLatin1Char('/') +
                     QString::number(ProgressBar->maximum()));
}

bool TfmIncertProgress::setPosition(int position, const QString &caption)
{
    ProgressBar->setValue(position);
    if (FShowPositionProgress)
        ShowPosition();
    else
        laValue->setText(caption);
    RefereshEvt();
    return !FWantCancel;
}

bool TfmIncertProgress::stepIt()
{
    // QProgressBar ignores a value beyond its maximum, so extra steps leave the bar full.
    ProgressBar->setValue(ProgressBar->value() + 1);
    if (FShowPositionProgress)
        ShowPosition();
    RefereshEvt();
    return !FWantCancel;
}

void TfmIncertProgress::RefereshEvt()
{
    // Runs a waiting click on cancel before the callers read FWantCancel, which is why they test
    // the flag after this call and not before.
    QApplication::processEvents();
}

void TfmIncertProgress::reject()
{
    // Escape cancels; the caller closes the window.
    FWantCancel = true;
}

void TfmIncertProgress::closeEvent(QCloseEvent *event)
{
    // The loop still runs: its window button asks to stop like cancel.
    if (isVisible() && event->spontaneous()) {
        FWantCancel = true;
        // Ignoring the event keeps the window up until the loop has seen the request.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
