/*
 * Runs the upgrade as a dialog of three pages: introduction, choice of a package, conclusion. The
 * constructor builds the widgets, the caller then fills the settings, texts and package files
 * (SetUpProgramUpgrade does so for the program), and the first show picks up what was set
 * meanwhile. ShowPage is the one way from page to page, and reaching the choice page starts a
 * fetch of the index. The fetch and the download are handed to FClient with a callback: FBusy is
 * set before the call and cleared in the callback, and meanwhile the buttons are disabled and the
 * steps refuse to run. FModalResult gathers the outcome that DoFinish returns to the caller.
 */
#include "core/ui/UpgradeWizard.h"

#include "core/ui/PrepareUpgrade.h"
#include "core/ui/ProxyParamsDialog.h"

#include "core/Folders.h"
#include "core/HttpClient.h"
#include "core/NetworkSettings.h"
#include "core/ProxyParams.h"
#include "core/dmTormeli.h"

#include "common/AppTexts.h"
#include "common/FileUtils.h"
#include "common/UserPrompts.h"
#include "common/widgets/Guarded.h"
#include "project/PathCase.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextDocument>
#include <QVBoxLayout>

namespace
{

// Indexed by the page number. A name serves both as the page's object name and as the stem of its
// text idents: page 1 takes its title from "wpVerifUpgrade_Htitle", so renaming an entry loses
// those texts.
const char *const kPageNames[] = {"wpWelcomeUpgrade", "wpVerifUpgrade", "wpFinishUpgrade"};

// Compares a bare file name, without its folder, with a wildcard mask.
bool MatchesMask(const QString &name, const QString &mask)
{
    // An empty mask matches nothing, so that a call without an exclusion mask excludes no file.
    if (mask.isEmpty())
        return false;
    // The converted expression is anchored at both ends, so the whole name has to match: "*.dat"
    // takes "METEO.DAT" but not "meteo.dat.bak".
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(mask),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

} // namespace

// The client is a child of the dialog and is deleted with it, so its callbacks may use the
// dialog's members. The widgets are created here once and stay for the dialog's life, except the
// radio buttons of the choice page, which are rebuilt after a fetch.
TfmUpgrade::TfmUpgrade(QWidget *parent) : QDialog(parent), FClient(new TUpgradeClient(this))
{
    setObjectName(QStringLiteral("fmUpgrade"));
    resize(620, 460);
    OpenFolder = [](const QString &folder) { ShellOpen(folder); };

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(9, 9, 9, 0);
    outer->addLayout(body, 1);

    pnRouteMap = new QFrame(this);
    pnRouteMap->setObjectName(QStringLiteral("pnRouteMap"));
    // The member is declared as a plain QWidget; the cast holds because the object was created as
    // a QFrame just above.
    static_cast<QFrame *>(pnRouteMap)->setFrameShape(QFrame::StyledPanel);
    pnRouteMap->setFixedWidth(150);
    auto *route = new QVBoxLayout(pnRouteMap);
    const auto routeLabel = [this](const char *name) {
        auto *l = new QLabel(pnRouteMap);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        // Plain text also keeps the line break that ShowRouteMap puts between the heading and the
        // step's name.
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    laPreviousStep = routeLabel("laPreviousStep");
    laCurrentStep = routeLabel("laCurrentStep");
    QFont currentFont = laCurrentStep->font();
    currentFont.setBold(true);
    laCurrentStep->setFont(currentFont);
    laPageNOfN = routeLabel("laPageNOfN");
    laNextStep = routeLabel("laNextStep");
    // Disabled only to grey out the neighbouring steps beside the current one.
    laPreviousStep->setEnabled(false);
    laNextStep->setEnabled(false);
    route->addWidget(laPreviousStep);
    route->addStretch(1);
    route->addWidget(laCurrentStep);
    route->addWidget(laPageNOfN);
    route->addStretch(1);
    route->addWidget(laNextStep);
    body->addWidget(pnRouteMap);

    auto *root = new QVBoxLayout;
    body->addLayout(root, 1);
    laTitle = new QLabel(this);
    laTitle->setObjectName(QStringLiteral("laTitle"));
    QFont titleFont = laTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    laTitle->setFont(titleFont);
    laSubtitle = new QLabel(this);
    laSubtitle->setObjectName(QStringLiteral("laSubtitle"));
    laSubtitle->setWordWrap(true);
    root->addWidget(laTitle);
    root->addWidget(laSubtitle);

    Pages = new QStackedWidget(this);
    root->addWidget(Pages, 1);

    // Introduction.
    wpWelcomeUpgrade = new QWidget(Pages);
    wpWelcomeUpgrade->setObjectName(QString::fromLatin1(kPageNames[0]));
    auto *welcome = new QVBoxLayout(wpWelcomeUpgrade);
    meIntroUpgrade = new QPlainTextEdit(wpWelcomeUpgrade);
    meIntroUpgrade->setObjectName(QStringLiteral("meIntroUpgrade"));
    meIntroUpgrade->setReadOnly(true);
    welcome->addWidget(meIntroUpgrade, 1);
    ckShowBeta = new QCheckBox(wpWelcomeUpgrade);
    ckShowBeta->setObjectName(QStringLiteral("ckShowBeta"));
    ckShowAllUpgrades = new QCheckBox(wpWelcomeUpgrade);
    ckShowAllUpgrades->setObjectName(QStringLiteral("ckShowAllUpgrades"));
    welcome->addWidget(ckShowBeta);
    welcome->addWidget(ckShowAllUpgrades);
    auto *proxyRow = new QHBoxLayout;
    btProxy = new QPushButton(wpWelcomeUpgrade);
    btProxy->setObjectName(QStringLiteral("btProxy"));
    laProxy = new QLabel(wpWelcomeUpgrade);
    laProxy->setObjectName(QStringLiteral("laProxy"));
    proxyRow->addWidget(btProxy);
    proxyRow->addWidget(laProxy, 1);
    welcome->addLayout(proxyRow);
    pnDeveloper = new QWidget(wpWelcomeUpgrade);
    pnDeveloper->setObjectName(QStringLiteral("pnDeveloper"));
    auto *dev = new QHBoxLayout(pnDeveloper);
    dev->setContentsMargins(0, 0, 0, 0);
    edUpgradeDestination = new QLineEdit(pnDeveloper);
    edUpgradeDestination->setObjectName(QStringLiteral("edUpgradeDestination"));
    edUpgradeDestination->setReadOnly(true);
    btCreateUpgrade = new QPushButton(pnDeveloper);
    btCreateUpgrade->setObjectName(QStringLiteral("btCreateUpgrade"));
    dev->addWidget(edUpgradeDestination, 1);
    dev->addWidget(btCreateUpgrade);
    // Stays hidden until SetUpgradeDestinationPath gets a folder that exists.
    pnDeveloper->setVisible(false);
    welcome->addWidget(pnDeveloper);
    Pages->addWidget(wpWelcomeUpgrade);

    // Choice.
    wpVerifUpgrade = new QWidget(Pages);
    wpVerifUpgrade->setObjectName(QString::fromLatin1(kPageNames[1]));
    auto *verif = new QVBoxLayout(wpVerifUpgrade);
    pbDownload = new QProgressBar(wpVerifUpgrade);
    pbDownload->setObjectName(QStringLiteral("pbDownload"));
    pbDownload->setVisible(false);
    verif->addWidget(pbDownload);
    laNews = new QLabel(wpVerifUpgrade);
    laNews->setObjectName(QStringLiteral("laNews"));
    laNews->setVisible(false);
    verif->addWidget(laNews);
    auto *scroll = new QScrollArea(wpVerifUpgrade);
    scroll->setObjectName(QStringLiteral("sbChoicesScroll"));
    scroll->setWidgetResizable(true);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    sbChoices = new QWidget;
    sbChoices->setObjectName(QStringLiteral("sbChoices"));
    FChoicesLayout = new QVBoxLayout(sbChoices);
    // This stretch must stay the last item: ShowChoices inserts its buttons just before it, which
    // keeps them together at the top.
    FChoicesLayout->addStretch(1);
    scroll->setWidget(sbChoices);
    verif->addWidget(scroll, 1);
    laInfo = new QLabel(wpVerifUpgrade);
    laInfo->setObjectName(QStringLiteral("laInfo"));
    laInfo->setWordWrap(true);
    // It may quote the server (entry names, status texts): never markup.
    laInfo->setTextFormat(Qt::PlainText);
    laInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    laInfo->setVisible(false);
    verif->addWidget(laInfo);
    Pages->addWidget(wpVerifUpgrade);

    // Conclusion.
    wpFinishUpgrade = new QWidget(Pages);
    wpFinishUpgrade->setObjectName(QString::fromLatin1(kPageNames[2]));
    auto *finish = new QVBoxLayout(wpFinishUpgrade);
    reConclusion = new QLabel(wpFinishUpgrade);
    reConclusion->setObjectName(QStringLiteral("reConclusion"));
    reConclusion->setWordWrap(true);
    reConclusion->setTextFormat(Qt::PlainText);
    reConclusion->setTextInteractionFlags(Qt::TextSelectableByMouse);
    finish->addWidget(reConclusion);
    btOpenDownloadFolder = new QPushButton(wpFinishUpgrade);
    btOpenDownloadFolder->setObjectName(QStringLiteral("btOpenDownloadFolder"));
    btOpenDownloadFolder->setVisible(false);
    finish->addWidget(btOpenDownloadFolder, 0, Qt::AlignLeft);
    finish->addStretch(1);
    Pages->addWidget(wpFinishUpgrade);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bbBack = new QPushButton(this);
    bbBack->setObjectName(QStringLiteral("bbBack"));
    bbNext = new QPushButton(this);
    bbNext->setObjectName(QStringLiteral("bbNext"));
    bbFinish = new QPushButton(this);
    bbFinish->setObjectName(QStringLiteral("bbFinish"));
    bbCancel = new QPushButton(this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    for (QPushButton *b : {bbBack, bbNext, bbFinish, bbCancel}) {
        // Buttons in a QDialog are auto-default unless told otherwise, and the one with the focus
        // would then take Return from bbNext.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // Return goes on to the next step, as in the library update; the buttons
    // of a page (the proxy, a folder) answer only to their own click.
    for (QPushButton *b : {btProxy, btCreateUpgrade, btOpenDownloadFolder})
        b->setAutoDefault(false);
    bbNext->setDefault(true);
    root->addLayout(buttons);

    sbStatus = new QStatusBar(this);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    sbStatus->setSizeGripEnabled(false);
    outer->addWidget(sbStatus);

    connect(bbNext, &QPushButton::clicked, this, [this] { Guarded(this, [this] { GoNext(); }); });
    connect(bbBack, &QPushButton::clicked, this, [this] { Guarded(this, [this] { GoBack(); }); });
    connect(bbFinish, &QPushButton::clicked, this, [this] { Guarded(this, [this] { DoFinish(); }); });
    // Cancel bypasses DoFinish: the dialog returns Rejected whatever FModalResult holds, and the
    // updater isn't started.
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btProxy, &QPushButton::clicked, this, [this] { Guarded(this, [this] { EditProxy(); }); });
    connect(btCreateUpgrade, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { CreateUpgrade(); }); });
    // OpenFolder and the download folder are read at the click, so values set after construction
    // count.
    connect(btOpenDownloadFolder, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { OpenFolder(Settings().DownloadFolder); }); });
    connect(laNews, &QLabel::linkActivated, this, [](const QString &link) { ShellOpen(link); });
    // The bar counts in KiB so that large sizes fit an int: 5,242,880 bytes give a maximum of
    // 5120. With a negative total, the length being unknown, the maximum is 0, which Qt draws as a
    // moving busy bar. It hides once received reaches a known total; for an unknown one the
    // callbacks of the fetch and the download hide it.
    connect(&FClient->Http(), &THttpClient::Progress, this, [this](qint64 received, qint64 total) {
        pbDownload->setVisible(received < total || total < 0);
        pbDownload->setMaximum(total > 0 ? int(total / 1024) : 0);
        pbDownload->setValue(int(received / 1024));
    });

    // Needs all the widgets above, since it writes to them without a null check.
    ApplyTexts();
    // Page 0 sends nothing; the first request goes out when ShowPage reaches page 1.
    ShowPage(0);
}

TfmUpgrade::~TfmUpgrade() = default;

// Replaces the routine but doesn't touch captions already on the widgets. They change at the next
// ApplyTexts, which the first show runs, so call this before showing the dialog.
void TfmUpgrade::SetTranslate(TUpgradeTranslate translate)
{
    FClient->Texts.SetTranslate(std::move(translate));
}

void TfmUpgrade::SetUpgradeDestinationPath(const QString &path)
{
    // An empty path stays empty rather than getting a delimiter, and so counts as "no folder"
    // below.
    FDestinationPath = path.isEmpty() ? QString() : IncludeTrailingPathDelimiter(path);
    const bool exists = !FDestinationPath.isEmpty() && QFileInfo(FDestinationPath).isDir();
    pnDeveloper->setVisible(exists);
    edUpgradeDestination->setText(FDestinationPath);
}

// Neither checks that the source exists nor looks for duplicates: calling it twice lists the file
// twice. CreateUpgrade passes the pairs on in this order.
void TfmUpgrade::AutoAddFile(const QString &source, const QString &destination)
{
    FFiles.append({source, destination});
}

void TfmUpgrade::AutoAddMultipleFile(const QString &mask, const QString &exclusionMask)
{
    const QFileInfo maskInfo(mask);
    const QString folder = ResolvePathIgnoringCase(maskInfo.path());
    const QDir dir(folder);
    // Masks are written for a case-blind file system: match them so here.
    const QStringList all = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : all) {
        // The exclusion wins when a name fits both masks.
        if (!MatchesMask(name, maskInfo.fileName()) || MatchesMask(name, exclusionMask))
            continue;
        FFiles.append({dir.filePath(name), QString()});
    }
}

// Finishes what the constructor can't do, because the settings, the translation and the addresses
// are set between construction and the first show.
void TfmUpgrade::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog hidden and shown again keeps its state; the proxy and the folders aren't read a
    // second time.
    if (FPrepared)
        return;
    FPrepared = true;
    // Passes the stored path through the setter again, so that the developer panel reflects
    // whether the folder exists now.
    SetUpgradeDestinationPath(FDestinationPath);
    TUpgradeSettings &s = Settings();
    if (!s.DataFolder.isEmpty()) {
        s.DataFolder = IncludeTrailingPathDelimiter(s.DataFolder);
        // Creates missing parent folders too and does no harm when the folder is already there.
        QDir().mkpath(s.DataFolder);
    }
    TProxyParams params;
    // Without stored parameters the HTTP client keeps its own setting and the label stays empty.
    if (LoadProxyParams(params)) {
        QString text;
        ApplyProxyParams(FClient->Http(), params, text);
        laProxy->setText(text);
    }
    laNews->setVisible(!URLwebnews.isEmpty());
    // Repeated after the constructor's call, since the translation and URLwebnews may have been
    // set since.
    ApplyTexts();
}

// Can be run at any time to redo the captions. The title and subtitle depend on the page, which is
// why ShowPage calls it after switching.
void TfmUpgrade::ApplyTexts()
{
    const TUpgradeTexts &t = FClient->Texts;
    setWindowTitle(t.Text(QStringLiteral("fmUpgrade_caption")));
    meIntroUpgrade->setPlainText(t.Text(QStringLiteral("meIntroUpgrade")));
    ckShowBeta->setText(t.Text(QStringLiteral("ckShowBeta")));
    ckShowAllUpgrades->setText(t.Text(QStringLiteral("ckShowAllUpgrades")));
    btProxy->setText(t.Text(QStringLiteral("ProxyParams")));
    btCreateUpgrade->setText(t.Text(QStringLiteral("CreateUpgrade")));
    btOpenDownloadFolder->setText(t.Text(QStringLiteral("OpenDownloadFolder")));
    bbBack->setText(t.Text(QStringLiteral("Back")));
    bbNext->setText(t.Text(QStringLiteral("Next")));
    bbFinish->setText(t.Text(QStringLiteral("Finish")));
    bbCancel->setText(t.Text(QStringLiteral("Cancel")));
    // The address is escaped because it stands inside markup: a bare quote or "&" would spoil the
    // link. Both places are filled by one arg call, so a "%20" in the address isn't taken for a
    // place marker, as it could be with two calls in a row.
    if (!URLwebnews.isEmpty())
        laNews->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                            .arg(URLwebnews.toHtmlEscaped(), URLwebnews.toHtmlEscaped()));
    // A stacked widget without a current page reports -1, which would read before the start of
    // kPageNames.
    const QString page = QString::fromLatin1(kPageNames[PageIndex() < 0 ? 0 : PageIndex()]);
    laTitle->setText(t.Text(page + QStringLiteral("_Htitle")));
    laSubtitle->setText(t.Text(page + QStringLiteral("_Hsubtitle")));
    ShowRouteMap();
}

void TfmUpgrade::ShowRouteMap()
{
    const TUpgradeTexts &t = FClient->Texts;
    const int page = qBound(0, PageIndex(), 2);
    const auto caption = [&t](int index) {
        return t.Text(QString::fromLatin1(kPageNames[index]) + QStringLiteral("_caption"));
    };
    laPreviousStep->setText(page > 0 ? t.Text(QStringLiteral("PreviousStep")) + QLatin1Char('\n') +
                                           caption(page - 1)
                                     : QString());
    laCurrentStep->setText(caption(page));
    QString number = t.Text(QStringLiteral("PageNOfN"));
    // Fills the two "%d" from left to right, as each pass replaces the first one left: "%d / %d"
    // on the second page becomes "2 / %d", then "2 / 3". A translation must therefore name the
    // current page before the total; one without "%d" is shown unchanged.
    for (const int n : {page + 1, 3}) {
        const qsizetype at = number.indexOf(QLatin1String("%d"));
        if (at >= 0)
            number.replace(at, 2, QString::number(n));
    }
    laPageNOfN->setText(number);
    laNextStep->setText(page < 2 ? t.Text(QStringLiteral("NextStep")) + QLatin1Char('\n') + caption(page + 1)
                                 : QString());
}

void TfmUpgrade::ShowStatus()
{
    sbStatus->showMessage(FClient->StatusText());
}

int TfmUpgrade::PageIndex() const
{
    return Pages->currentIndex();
}

// The index is switched first because ApplyTexts, ShowRouteMap and UpdateButtons all read it back
// through PageIndex. Arriving on page 1 fetches the list anew, so check boxes changed after going
// back take effect.
void TfmUpgrade::ShowPage(int index)
{
    Pages->setCurrentIndex(index);
    ApplyTexts();
    if (index == 1)
        FetchList();
    // Also needed after FetchList, which returns without updating the buttons when no site is
    // configured.
    UpdateButtons();
}

// Derives the state of the four buttons from the page, the choice and FBusy; call it after
// changing any of these.
void TfmUpgrade::UpdateButtons()
{
    const int page = PageIndex();
    bool checked = false;
    for (const QRadioButton *b : Choices)
        checked = checked || b->isChecked();
    // Next and Finish take turns. The choice page offers Next only while a package is checked;
    // with an empty list, or with all packages disabled, it offers Finish so that the user can
    // leave.
    const bool next = page == 0 || (page == 1 && checked);
    bbBack->setVisible(page > 0);
    // On the last page Back is still visible but disabled, in line with the test in GoBack.
    bbBack->setEnabled(!FBusy && page == 1);
    bbNext->setVisible(next);
    bbNext->setEnabled(!FBusy);
    bbFinish->setVisible(!next);
    bbFinish->setEnabled(!FBusy);
    bbCancel->setEnabled(!FBusy);
}

void TfmUpgrade::GoBack()
{
    if (FBusy || PageIndex() != 1)
        return;
    ShowPage(0);
}

// Tests its state itself rather than relying on the disabled button, as it can also be called
// directly.
void TfmUpgrade::GoNext()
{
    if (FBusy)
        return;
    if (PageIndex() == 0) {
        ShowPage(1);
        return;
    }
    if (PageIndex() != 1)
        return;
    const QRadioButton *chosen = nullptr;
    // The radio buttons share one parent, which makes them exclusive: at most one is checked.
    for (const QRadioButton *b : Choices)
        if (b->isChecked())
            chosen = b;
    if (chosen == nullptr)
        return;
    // The package's position in Packages(), not the button's in Choices, whose order is reversed:
    // of three packages the top button carries 2.
    const int index = chosen->property("packageIndex").toInt();
    if (index < 0 || index >= FClient->Packages().size())
        return;
    // Set before the download starts: set afterwards, it would undo the reset of a callback that
    // had already run.
    FBusy = true;
    UpdateButtons();
    sbStatus->showMessage(FClient->BinaryAddress());
    FClient->Download(FClient->Packages().at(index).info,
                      [this](const TUpgradeDownload &result) { Guarded(this, [&] { Downloaded(result); }); });
}

// Ends the download begun in GoNext. After a failure the wizard stays on the choice page with the
// same package checked, so Next can try again; the two successful outcomes lead to the last page
// with their own text.
void TfmUpgrade::Downloaded(const TUpgradeDownload &result)
{
    // The busy state is cleared and the buttons are restored before an error is reported, so the
    // page is usable again whichever branch follows.
    FBusy = false;
    pbDownload->setVisible(false);
    ShowStatus();
    UpdateButtons();
    switch (result.Outcome) {
    case TUpgradeOutcome::Failed:
        if (result.NetworkError)
            AskUser(result.Error, mtError, mbAbort);
        else
            ShowUserError(result.Error);
        return;
    case TUpgradeOutcome::Saved:
        reConclusion->setText(FClient->Texts.Text(QStringLiteral("UpgradeSavedIn"), FClient->SavedFile()));
        btOpenDownloadFolder->setVisible(true);
        break;
    case TUpgradeOutcome::Restart:
        reConclusion->setText(FClient->Texts.Text(QStringLiteral("UpgradeConclusion")));
        btOpenDownloadFolder->setVisible(false);
        break;
    }
    FModalResult = QDialog::Accepted;
    ShowPage(2);
}

// From the choice page it closes with the result of the fetch: Accepted when the index was read,
// even if it held nothing to install, otherwise Rejected.
bool TfmUpgrade::DoFinish()
{
    if (FBusy)
        return false;
    // StartUpdater comes last in the condition because it acts: it runs only on the last page and
    // in restart mode. If it fails, the dialog stays open and Finish can be pressed again.
    if (PageIndex() == 2 && FClient->RestartMode() && !FClient->StartUpdater()) {
        ShowUserError(FClient->Texts.Text(QStringLiteral("UnableToUpgrade")) + QStringLiteral(" (3)"));
        return false;
    }
    done(FModalResult);
    return true;
}

// Starts from a clean page: the old choices go before the request, so no package of an earlier
// list can be picked while the new one is on its way.
void TfmUpgrade::FetchList()
{
    // Deleting a button also takes it out of its layout; the list must be cleared right after, as
    // UpdateButtons follows its pointers.
    qDeleteAll(Choices);
    Choices.clear();
    laInfo->setVisible(false);
    // Forgets an earlier success, so that a later fetch that fails isn't reported as Accepted.
    FModalResult = QDialog::Rejected;
    if (Settings().UpgradeURL.isEmpty()) {
        // No site configured: nothing is sent.
        laInfo->setText(NoServerConfiguredText(NetworkKeyWebSite));
        laInfo->setVisible(true);
        return;
    }
    FBusy = true;
    UpdateButtons();
    sbStatus->showMessage(FClient->IndexAddress());
    FClient->FetchIndex(ckShowBeta->isChecked(), ckShowAllUpgrades->isChecked(), [this]() {
        // Cleared before ShowChoices, whose UpdateButtons would otherwise leave the buttons
        // disabled.
        FBusy = false;
        pbDownload->setVisible(false);
        if (FClient->IndexRead())
            FModalResult = QDialog::Accepted;
        ShowStatus();
        ShowChoices();
    });
}

// Rebuilds the radio buttons from the client's packages, checks one and sets the message below
// them. It clears the old buttons itself, so it doesn't depend on FetchList having done so.
void TfmUpgrade::ShowChoices()
{
    qDeleteAll(Choices);
    Choices.clear();
    const TAUpgradeInfo2 &packages = FClient->Packages();
    const int build = Settings().AppBuild;
    // The list's last package on top.
    for (qsizetype i = packages.size() - 1; i >= 0; --i) {
        const TUpgradeInfo2 &p = packages.at(i);
        auto *button = new QRadioButton(sbChoices);
        button->setObjectName(QStringLiteral("rbUpgrade%1").arg(i));
        button->setProperty("packageIndex", int(i));
        // The description is the server's text: shown as it stands.
        if (!p.textinfo.isEmpty())
            button->setToolTip(Qt::convertFromPlainText(p.textinfo, Qt::WhiteSpaceNormal));
        QString caption = p.display;
        // The package needs a newer program than the running one: with build 120, a minimum of 130
        // is listed but can't be chosen, while a minimum of 120 can.
        if (p.info.minBld > build) {
            button->setEnabled(false);
            caption += QStringLiteral(" (") + FClient->Texts.Text(QStringLiteral("UpdateDisableBuild")) +
                       QLatin1Char(')');
        }
        button->setText(caption);
        connect(button, &QRadioButton::toggled, this, [this] { UpdateButtons(); });
        // The last item is the stretch: with it alone the count is 1 and the button goes in at 0,
        // the next one at 1, and so on downwards.
        FChoicesLayout->insertWidget(FChoicesLayout->count() - 1, button);
        Choices.append(button);
    }
    // Checks the topmost button that may be chosen, the latest in the list that this build
    // accepts. If the last of three packages is disabled, the second is checked; if all are, none
    // is and Finish appears.
    for (QRadioButton *b : Choices)
        if (b->isEnabled()) {
            b->setChecked(true);
            break;
        }
    // Stays empty, and the label hidden, when there are packages and no bad entries. An empty list
    // is explained by whether the index was read: nothing available, or the network error.
    QString info;
    if (packages.isEmpty())
        info = FClient->IndexRead() ? FClient->Texts.Text(QStringLiteral("NoUpdateAvaible"))
                                    : FClient->NetworkErrorText();
    if (!FClient->BadEntries().isEmpty()) {
        const QString bad = FClient->Texts.Text(QStringLiteral("UpgradeBadEntries"),
                                                FClient->BadEntries().join(QStringLiteral(", ")));
        // Below the choices, or in place of "nothing available".
        info = bad;
    }
    laInfo->setText(info);
    laInfo->setVisible(!info.isEmpty());
    UpdateButtons();
}

// When EditProxyParams returns false, the HTTP client and the label are left as they are.
// Otherwise the new parameters are applied to the same client that fetches and downloads, without
// restarting the wizard.
void TfmUpgrade::EditProxy()
{
    TProxyParams params;
    TUpgradeTexts &texts = FClient->Texts;
    if (EditProxyParams(
            params, QString(), [&texts](const QString &ident, const QString &) { return texts.Text(ident); },
            this)) {
        QString text;
        ApplyProxyParams(FClient->Http(), params, text);
        laProxy->setText(text);
    }
}

// Fills the packaging tool with the program's data and the collected files, then runs it modally;
// the tool lives only for this call.
void TfmUpgrade::CreateUpgrade()
{
    TfmPrepareUpgrade tool(this);
    tool.SetDestination(FDestinationPath);
    tool.SetUpgradeInformation(Settings().AppName, Settings().AppV1, Settings().AppV2, Settings().AppBuild,
                               NBLang);
    tool.SetRelativePath(QFileInfo(Settings().ProgramFile).absolutePath());
    tool.SetFTPUrl(FTPURL);
    bool listed = false;
    // Comparing QFileInfo objects rather than strings recognises the same file under another
    // spelling of its path, so the program isn't added twice. If it's missing from the list, it
    // goes in first.
    for (const auto &f : FFiles)
        listed = listed || QFileInfo(f.first) == QFileInfo(Settings().ProgramFile);
    if (!listed)
        tool.AddFile(Settings().ProgramFile, QString());
    for (const auto &f : FFiles)
        tool.AddFile(f.first, f.second);
    tool.exec();
}

// A name listed here is a candidate: SetUpProgramUpgrade leaves out those it doesn't find.
QStringList UpgradeSingleFiles()
{
    return {QStringLiteral("dico.kbm"),
            QStringLiteral("update"),
            QStringLiteral("Varnok_help_fr.chm"),
            QStringLiteral("Varnok_help_de.chm"),
            QStringLiteral("Varnok_help_it.chm"),
            QStringLiteral("mct/CEN.cel"),
            QStringLiteral("mct/CEN2008.cel"),
            QStringLiteral("mct/Gebaudeprogram.cel"),
            QStringLiteral("mct/TormeliBTK.cel"),
            QStringLiteral("mct/MaterialsDB.cel"),
            QStringLiteral("mct/MinergieECO.cel"),
            QStringLiteral("mct/SIA 381-1.cel"),
            QStringLiteral("mct/Wizard.cel"),
            QStringLiteral("mct/SIA 279.cel"),
            QStringLiteral("mct/quar.ads"),
            QStringLiteral("eccc/ecccbat2020.ecc"),
            QStringLiteral("lca/meDico.dat"),
            QStringLiteral("lca/indicators.dat"),
            QStringLiteral("lca/transports.dat"),
            QStringLiteral("lca/transportsUser.dat"),
            QStringLiteral("lca/kbob_convert.dat")};
}

// Call it once, after construction and before the first show: the files are appended, so a second
// call would list them twice.
void SetUpProgramUpgrade(TfmUpgrade &wizard)
{
    const QString programFolder = AppFolder();
    TUpgradeSettings &s = wizard.Settings();
    s.AppName = QStringLiteral("Varnok");
    s.ProgramFile = GetExeFileName();
    // Needs ProgramFile from the line above. The build it yields decides in ShowChoices which
    // packages can be chosen.
    GetFileVersion(s.ProgramFile, s.AppV1, s.AppV2, s.AppBuild);
    s.ActiveLang = AppTexts().ActiveLang();
    s.DataFolder = GetUserDataFolder(true);
    s.DownloadFolder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Qt returns an empty string when the system has no such folder; the lock folder below has a
    // fallback for the same reason.
    if (s.DownloadFolder.isEmpty())
        s.DownloadFolder = QDir::homePath();
    s.LockFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (s.LockFolder.isEmpty())
        s.LockFolder = QDir::tempPath();

    // The package files.
    wizard.AutoAddFile(s.ProgramFile, QString());
    const auto single = [&](const QString &name) {
        // The name is joined without a separator, so programFolder has to end with one; the masks
        // below rely on this too.
        const QString path = ResolvePathIgnoringCase(programFolder + name);
        // A missing file is skipped silently, so a partial installation still gives a list.
        if (QFileInfo(path).isFile())
            wizard.AutoAddFile(path, QString());
    };
    for (const QString &name : UpgradeSingleFiles())
        single(name);
    for (const char *mask :
         {"lca/KBOB2011/*.dat", "lca/KBOB2012/*.dat", "lca/KBOB2014/*.dat", "lca/KBOB2016/*.dat",
          "lca/KBOB2022/*.dat", "lca/KBOB2022v3/*.dat", "lca/KBOB2022v4/*.dat", "lca/KBOB2022v5/*.dat",
          "lca/KBOB2022v6/*.dat", "lca/KBOB2022v62/*.dat", "lca/Lux/*.dat", "lca/Oko/*.dat"})
        wizard.AutoAddMultipleFile(programFolder + QLatin1String(mask));
    for (const char *name : {"lca/Oko/okoCateg.xml", "lca/concrete/concreteDefault.dat", "predim/equip.dat",
                             "predim/link.dat", "predim/ouvrages.dat", "predim/meteo.dat"})
        single(QLatin1String(name));
    for (const char *mask : {"clm/*.met", "clm/*.dat", "WinDB/*.wdb", "GLZ/*.gl4", "GLZ/*.gl5",
                             "meteonorm/*.bin", "meteonorm/*.dll"})
        wizard.AutoAddMultipleFile(programFolder + QLatin1String(mask), QStringLiteral("*.scc"));

    // Outside developer mode the path stays empty, which keeps the packaging panel hidden.
    if (dmTormeli != nullptr && dmTormeli->devVersion()) {
        wizard.SetUpgradeDestinationPath(dmTormeli->UpgradePath());
        wizard.FTPURL = dmTormeli->FTPUpgradeInfo();
    }
    wizard.NBLang = 4;
    wizard.SetTranslate(
        [](const QString &ident, const QString &french) { return AppTexts().Translate(ident, french); });
    // Shared by the three calls below, and copied only when a call succeeds, so that a failed one
    // can't pass on the address of the one before. Without a web site UpgradeURL isn't set here,
    // and when it's empty FetchList shows a message instead of sending a request.
    QString address;
    if (ServerAddress(NetworkKeyWebSite, QStringLiteral("download/upgrades-Varnok/"), address))
        s.UpgradeURL = address;
    if (ServerAddress(NetworkKeyDownloadHost, QStringLiteral("files/"), address))
        s.BinaryUpgradeURL = address;
    // The dictionary names the news page of each language; the site stays
    // the user's setting (a whole address there would override it, and a
    // language without a row would link to the ident).
    if (ServerAddress(NetworkKeyWebSite,
                      AppTexts().Translate(QStringLiteral("VarnokWebNews"), QStringLiteral("nouveautes.htm")),
                      address))
        wizard.URLwebnews = address;
}
