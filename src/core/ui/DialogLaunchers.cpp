/*
 * Starts, steers and closes the secondary windows through free functions that keep their state at
 * file scope: one About box, one running blink and one document opener. The About calls share the
 * box that Showabout creates and FreeAboutBox deletes; without it the others do nothing or answer
 * false or null. Help and the introduction build a path in the program folder, hand it to the
 * opener and turn a failure into a message. The dialogs above the core are reached through the
 * services of the main form, or a substitute set while there is none.
 */
#include "core/ui/DialogLaunchers.h"

#include "core/ui/AboutBox.h"
#include "core/ui/BigMessage.h"
#include "core/ui/MainForm.h"

#include "core/Folders.h"
#include "core/ReportServices.h"
#include "core/dmTormeli.h"

#include "common/Translater.h"
#include "common/UserPrompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariant>

namespace
{
// Goes null by itself when the box is destroyed elsewhere, for instance with its parent fmMain, so
// the tests below see a missing box and not a dangling pointer.
QPointer<TfmAbout> gAbout;

// The program ships no help file; where one is dropped in the program
// folder under the translated name, it opens.
const QString kHelpNotAvailable = QStringLiteral(
    "Aucune aide n'est disponible : le fichier d'aide %s n'est pas installé avec le programme.");

// Asked anew at each launch, so a main form created later is picked up without being registered
// here.
TUpperServices Services()
{
    return fmMain ? fmMain->UpperServices() : StandInUpperServices();
}

int ActiveLang()
{
    return dmTormeli && dmTormeli->dico() ? dmTormeli->dico()->ActiveLang() : 0;
}

bool DesktopOpen(const QString &FileName)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(FileName));
}

// Stays non-null, since SetDocumentOpener puts DesktopOpen back when given nullptr; the callers
// therefore use it without a test.
bool (*gOpener)(const QString &) = DesktopOpen;

// The blink state of the data module.
struct TBlink {
    QPointer<QWidget> control;
    int count = 0;
    QTimer *timer = nullptr;
} gBlink;

// One tick of the blink. Odd counts paint pink, even ones the application's base colour: with
// BlinkCount 2 the count starts at 5 and the ticks see 4, 3, 2, 1 and 0, which makes two pink
// phases and ends in the normal colour as the timer stops.
void tmBlinkControlTimer()
{
    // The control may be destroyed between two ticks; the blink then ends without painting.
    if (!gBlink.control) {
        gBlink.timer->stop();
        gBlink.count = 0;
        return;
    }
    --gBlink.count;
    if (gBlink.count <= 0)
        gBlink.timer->stop();
    QWidget *w = gBlink.control;
    QPalette pal = w->palette();
    const QColor blink(253, 178, 178);
    pal.setColor(QPalette::Base, (gBlink.count % 2) ? blink : QApplication::palette().color(QPalette::Base));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}
} // namespace

// ---- About box -------------------------------------------------------------------

void Showabout(bool autoclose)
{
    if (!gAbout)
        gAbout = new TfmAbout(fmMain);
    // Run at every call, also for a box that already exists, so that it follows a change of
    // language.
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(gAbout);
    if (autoclose) {
        gAbout->setModal(false);
        gAbout->show();
        gAbout->raise();
    } else {
        gAbout->setModal(true);
        gAbout->exec();
    }
}

void CloseAbout()
{
    // A box last shown modally is left alone: Showabout is waiting in exec() for it to end.
    if (gAbout && !gAbout->isModal())
        gAbout->CloseAbout();
}

void AboutProgress(const QString &txt)
{
    if (gAbout)
        gAbout->ShowProgress(txt, 0, 0);
}

bool AboutIsVisible()
{
    return gAbout && gAbout->isVisible();
}

void AboutCloseDelayed(int ElapsedTime)
{
    if (gAbout)
        gAbout->closeDelayed(ElapsedTime);
}

TfmAbout *AboutBox()
{
    return gAbout.data();
}

void FreeAboutBox()
{
    delete gAbout.data();
    gAbout = nullptr;
}

// ---- waiting window ------------------------------------------------------------------

void showWaitingForm(QWidget *OwnerForm)
{
    OpenWaitingForm(OwnerForm, QString());
}

void HideWaitingForm()
{
    CloseWaitingForm();
}

// ---- help -------------------------------------------------------------------------------

QString GetHelpFileName()
{
    const QString def = QStringLiteral("Varnok_help_fr.chm");
    return AppFolder() + (dmTormeli ? dmTormeli->Translate(QStringLiteral("HelpFileNameVarnok"), def) : def);
}

bool doCallHelp(int /*Command*/)
{
    const QString file = GetHelpFileName();
    bool opened = false;
    try {
        // The file is tested first, so the opener is not asked for one that is missing.
        opened = QFileInfo(file).isFile() && gOpener(file);
    } catch (const std::exception &) {
        // An opener that fails opens nothing: the message below says so.
        opened = false;
    }
    if (!opened) {
        QString text = dmTormeli ? dmTormeli->Translate(QStringLiteral("HelpNotAvailable"), kHelpNotAvailable)
                                 : kHelpNotAvailable;
        ShowUserError(text.replace(QStringLiteral("%s"), QFileInfo(file).fileName()));
    }
    return opened;
}

void doOpenHelpCHM()
{
    doCallHelp(0);
}

QString IntroPirdFileName(int Lang)
{
    static const char *const names[] = {"PirdFr.pdf", "PirdDe.pdf", "PirdFr.pdf", "PirdDe.pdf"};
    // A number outside 0 to 3 reads as 0, which keeps the index inside the table: 3 gives
    // PirdDe.pdf, 5 gives PirdFr.pdf.
    const int l = (Lang >= 0 && Lang <= 3) ? Lang : 0;
    return AppFolder() + QStringLiteral("pdf/") + QString::fromLatin1(names[l]);
}

void OpenIntroPird()
{
    bool ok = false;
    try {
        ok = gOpener(IntroPirdFileName(ActiveLang()));
    } catch (const std::exception &) {
        // An opener that fails is no reader: the message below says so.
        ok = false;
    }
    if (!ok && dmTormeli)
        ShowUserError(
            dmTormeli->Translate(QStringLiteral("CatErrFlash"), QStringLiteral("Flash reader nécessaire")));
}

void SetDocumentOpener(bool (*Opener)(const QString &FileName))
{
    gOpener = Opener ? Opener : DesktopOpen;
}

// ---- blinking ------------------------------------------------------------------------------

void BlinkControl(QWidget *control, int BlinkCount)
{
    if (!control)
        return;
    if (!gBlink.timer) {
        gBlink.timer = new QTimer(qApp);
        gBlink.timer->setInterval(70);
        QObject::connect(gBlink.timer, &QTimer::timeout, qApp, [] { tmBlinkControlTimer(); });
    }
    // All blinks share one timer, so a new call replaces the control and the count of a blink
    // still running.
    gBlink.control = control;
    gBlink.count = BlinkCount * 2 + 1;
    gBlink.timer->start();
}

int BlinkCountLeft()
{
    return gBlink.timer && gBlink.timer->isActive() ? gBlink.count : 0;
}

// ---- dialogs of the upper parts ------------------------------------------------------------

void ShowMeteos()
{
    Services().Pages->ShowMeteos();
}

void ShowMaterials()
{
    Services().Dialogs->ShowMaterialsDatabase();
}

void ShowConstructions()
{
    if (!dmTormeli) {
        return;
    }
    // The dialog works on a local copy of the default options, which is handed back to the data
    // module once it returns.
    TPirdCalcOptions opts = dmTormeli->DefaultPIRDopts();
    Services().Dialogs->ShowConstructionsDatabase(opts);
    dmTormeli->updateDefaultPirdOptions(opts);
}

TGlazing *ShowGlazings(TGlazing *aGlazing)
{
    return Services().Pages->ShowGlazings(aGlazing);
}

void ShowConcretes()
{
    Services().Dialogs->ShowConcretes();
}

void MatDBExport()
{
    Services().Dialogs->MatDBExport();
}

void ExportForWinDB()
{
    Services().Dialogs->ExportForWinDB();
}

void ShowTestForm(const QString &ConsStr)
{
    Services().Dialogs->ShowTestForm(ConsStr);
}

void ShowWinDBResellers(const QString &idProducer)
{
    Services().Dialogs->ShowProducerResellers(idProducer, ActiveLang());
}

void ImportCustBMP(const QString &FileName)
{
    if (dmTormeli)
        dmTormeli->ReportServices().ImportCustBMP(FileName);
}
