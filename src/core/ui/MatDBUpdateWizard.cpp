/*
 * Drives a three-page dialog that fetches library indexes, lets the user tick rows and then shows
 * the state of each download, while FUpdater holds the rows and does the work. GoToPage enters a
 * page and starts its job; results come back through the DownloadIndexes callback and the
 * Progress, RowChanged and Finished signals. Both lists are views: an item keeps its index into
 * the updater's Files() or Downloads() in RowRole, which survives sorting, but a change in the
 * number or order of rows needs a refill. Pages must be switched before ShowPageTexts runs, since
 * it sets texts and buttons from the current index.
 */
#include "core/ui/MatDBUpdateWizard.h"

#include "core/ui/DialogLaunchers.h"
#include "core/ui/ProxyParamsDialog.h"

#include "core/MatDBUpdate.h"
#include "core/NetworkSettings.h"
#include "core/ProxyParams.h"
#include "core/dmTormeli.h"

#include "common/AppTexts.h"
#include "common/UserPrompts.h"
#include "common/widgets/Guarded.h"

#include "materials/MaterialList.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace
{
// Also handed to EditProxyParams as its translation function, so the signature has to keep
// matching that parameter.
QString tr_(const QString &ident, const QString &french)
{
    return AppTexts().Translate(ident, french);
}

// Index of the item's row in the updater's list, stored in column 0. The item's position in the
// tree can't serve, because a click on a header reorders the tree.
constexpr int RowRole = Qt::UserRole + 1;
// Numeric sort key, set on date columns only: 1 and 2 in vtFiles, 2 in vtFiles2. Column 1 of
// vtFiles2 holds a state text and has no key.
constexpr int SortRole = Qt::UserRole + 2;

// Names and states sort as texts without case, dates as numbers.
class TFileItem : public QTreeWidgetItem
{
  public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Compares by SortRole when both items have one, else by the displayed text. With keys 9 and
    // 10 the numeric branch puts 9 first; compared as texts, "10" would come before "9".
    bool operator<(const QTreeWidgetItem &other) const override
    {
        // An item outside a tree has no sort column to ask for, so column 0 is used.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant a = data(column, SortRole);
        const QVariant b = other.data(column, SortRole);
        if (a.isValid() && b.isValid())
            return a.toDouble() < b.toDouble();
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

// Both lists share this setup and start sorted by name, ascending. Sorting is left on, so code
// that fills a list has to switch it off first and back on afterwards.
QTreeWidget *fileList(QWidget *parent, const QString &name)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setColumnCount(4);
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setSortingEnabled(true);
    tree->sortByColumn(0, Qt::AscendingOrder);
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tree->header()->setStretchLastSection(false);
    return tree;
}

QLabel *wrapped(const QString &name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}
} // namespace

// Builds all three pages at once with their translated labels still blank, then connects the
// signals. AfterTranslate comes last because it writes to widgets of every page. No index is
// fetched here: that waits until page 1 is entered.
TfmMatDBUpdate::TfmMatDBUpdate(QWidget *parent, TMaterialList *list, const QString &downloadFolder,
                               const QString &dataFolder)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fmMatDBUpdate"));
    TMaterialList &materials = list ? *list : *dmTormeli->MaterialList();
    FUpdater = new TMatDBUpdater(materials, this, downloadFolder, dataFolder);

    auto *main = new QVBoxLayout(this);
    laRoute = new QLabel(this);
    laRoute->setObjectName(QStringLiteral("laRoute"));
    laTitle = new QLabel(this);
    laTitle->setObjectName(QStringLiteral("laTitle"));
    QFont bold = laTitle->font();
    bold.setBold(true);
    // A font sized in pixels reports -1 points, and scaling that would be invalid, so such a font
    // only turns bold. A 10 pt font becomes 12 pt.
    if (bold.pointSizeF() > 0)
        bold.setPointSizeF(bold.pointSizeF() * 1.2);
    laTitle->setFont(bold);
    laSubtitle = wrapped(QStringLiteral("laSubtitle"), this);
    main->addWidget(laRoute);
    main->addWidget(laTitle);
    main->addWidget(laSubtitle);

    Pages = new QStackedWidget(this);
    main->addWidget(Pages, 1);

    // Introduction.
    paIntro = new QWidget(Pages);
    paIntro->setObjectName(QStringLiteral("paIntro"));
    auto *intro = new QVBoxLayout(paIntro);
    me_Hsubtitle = wrapped(QStringLiteral("me_Hsubtitle"), paIntro);
    // QLabel has no double-click signal, so the dialog watches the label's events itself, in
    // eventFilter.
    me_Hsubtitle->installEventFilter(this);
    laProxyParams = new QLabel(paIntro);
    laProxyParams->setObjectName(QStringLiteral("laProxyParams"));
    laProxyParams->hide();
    bb__ProxyParams = new QPushButton(paIntro);
    bb__ProxyParams->setObjectName(QStringLiteral("bb__ProxyParams"));
    intro->addWidget(me_Hsubtitle);
    intro->addStretch(1);
    auto *proxyRow = new QHBoxLayout;
    proxyRow->addWidget(laProxyParams, 1);
    proxyRow->addWidget(bb__ProxyParams);
    intro->addLayout(proxyRow);
    Pages->addWidget(paIntro);

    // Index and choice.
    paDownloadIndex = new QWidget(Pages);
    paDownloadIndex->setObjectName(QStringLiteral("paDownloadIndex"));
    auto *index = new QVBoxLayout(paDownloadIndex);
    laIndex = new QLabel(paDownloadIndex);
    laIndex->setObjectName(QStringLiteral("laIndex"));
    pbIndex = new QProgressBar(paDownloadIndex);
    pbIndex->setObjectName(QStringLiteral("pbIndex"));
    // Matches the permille value of the Progress signal: 250 fills a quarter of the bar.
    pbIndex->setRange(0, 1000);
    laConnexionInfo = wrapped(QStringLiteral("laConnexionInfo"), paDownloadIndex);
    // It quotes the server's status text: never markup.
    laConnexionInfo->setTextFormat(Qt::PlainText);
    laConnexionInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    laConnexionInfo->hide();
    laSelect = new QLabel(paDownloadIndex);
    laSelect->setObjectName(QStringLiteral("laSelect"));
    vtFiles = fileList(paDownloadIndex, QStringLiteral("vtFiles"));
    vtFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    pmFiles = new QMenu(this);
    pmFiles->setObjectName(QStringLiteral("pmFiles"));
    meDelLibraryName = pmFiles->addAction(QString());
    meDelLibraryName->setObjectName(QStringLiteral("meDelLibraryName"));
    laAddLink = wrapped(QStringLiteral("laAddLink"), paDownloadIndex);
    edFileName = new QLineEdit(paDownloadIndex);
    edFileName->setObjectName(QStringLiteral("edFileName"));
    bbBrowse = new QPushButton(QStringLiteral("..."), paDownloadIndex);
    bbBrowse->setObjectName(QStringLiteral("bbBrowse"));
    bb__Add = new QPushButton(paDownloadIndex);
    bb__Add->setObjectName(QStringLiteral("bb__Add"));
    index->addWidget(laIndex);
    index->addWidget(pbIndex);
    index->addWidget(laConnexionInfo);
    index->addWidget(laSelect);
    index->addWidget(vtFiles, 1);
    index->addWidget(laAddLink);
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(edFileName, 1);
    addRow->addWidget(bbBrowse);
    addRow->addWidget(bb__Add);
    index->addLayout(addRow);
    Pages->addWidget(paDownloadIndex);

    // Download.
    paDownloadMat = new QWidget(Pages);
    paDownloadMat->setObjectName(QStringLiteral("paDownloadMat"));
    auto *mat = new QVBoxLayout(paDownloadMat);
    pbMat = new QProgressBar(paDownloadMat);
    pbMat->setObjectName(QStringLiteral("pbMat"));
    pbMat->setRange(0, 1000);
    laSelected = new QLabel(paDownloadMat);
    laSelected->setObjectName(QStringLiteral("laSelected"));
    vtFiles2 = fileList(paDownloadMat, QStringLiteral("vtFiles2"));
    mat->addWidget(pbMat);
    mat->addWidget(laSelected);
    mat->addWidget(vtFiles2, 1);
    Pages->addWidget(paDownloadMat);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bbBack = new QPushButton(this);
    bbBack->setObjectName(QStringLiteral("bbBack"));
    bbNext = new QPushButton(this);
    bbNext->setObjectName(QStringLiteral("bbNext"));
    bbNext->setDefault(true);
    bbCancel = new QPushButton(this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    bbFinish = new QPushButton(this);
    bbFinish->setObjectName(QStringLiteral("bbFinish"));
    for (QPushButton *b : {bbBack, bbNext, bbCancel, bbFinish})
        buttons->addWidget(b);
    main->addLayout(buttons);

    connect(bbNext, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { GoToPage(CurrentPage() + 1); }); });
    connect(bbBack, &QPushButton::clicked, this, [this] {
        // Goes round GoToPage on purpose: entering page 1 that way would fetch the indexes again
        // and hide the list. From page 0 the qMax keeps the index at 0.
        Guarded(this, [this] {
            // Back from the download page shows the list as it was.
            Pages->setCurrentIndex(qMax(0, CurrentPage() - 1));
            ShowPageTexts();
            UpdateNextButton();
        });
    });
    connect(bbCancel, &QPushButton::clicked, this, &TfmMatDBUpdate::reject);
    connect(bbFinish, &QPushButton::clicked, this, &TfmMatDBUpdate::accept);
    connect(bb__ProxyParams, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { ProxyParamsClick(); }); });
    connect(bb__Add, &QPushButton::clicked, this, [this] { Guarded(this, [this] { AddClick(); }); });
    connect(bbBrowse, &QPushButton::clicked, this, [this] {
        // The translated filters have the form "label|pattern", while Qt wants labels with the
        // pattern in brackets, joined by ";;". The default first becomes "Librairie de
        // constructions (*.cel)|*.cel", and section 0 keeps "Librairie de constructions (*.cel)".
        // The second filter is cut at its bar in the same way.
        const QString file = QFileDialog::getOpenFileName(
            this, QString(), QString(),
            tr_(QStringLiteral("FilesFilter_MaterialsDB"),
                QStringLiteral("Librairie de constructions (%MatDB%)|%MatDB%"))
                    .replace(QStringLiteral("%MatDB%"), QStringLiteral("*.cel"))
                    .section(u'|', 0, 0) +
                QStringLiteral(";;") +
                tr_(QStringLiteral("FilesFilter_AllFiles"), QStringLiteral("Tous les fichiers (*.*)|*.*"))
                    .section(u'|', 0, 0));
        // An empty name means the file dialog was cancelled; what the user had typed then stays.
        if (!file.isEmpty())
            edFileName->setText(file);
    });
    connect(vtFiles, &QTreeWidget::customContextMenuRequested, this, &TfmMatDBUpdate::FilesPopup);
    connect(meDelLibraryName, &QAction::triggered, this,
            [this] { Guarded(this, [this] { DelLibraryNameClick(); }); });
    connect(vtFiles, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        // FillFiles triggers this signal too. Its first setText runs before RowRole is set, when
        // the role would read as 0, so without the FFilling test the checked flag of row 0 would
        // be overwritten. Check boxes exist in column 0 only.
        if (FFilling || column != 0)
            return;
        const int row = RowOfItem(item);
        if (row >= 0)
            FUpdater->Files()[row].checked = item->checkState(0) == Qt::Checked;
        UpdateNextButton();
    });
    // One signal serves both jobs, so the current page decides which bar moves: pbMat on page 2,
    // pbIndex otherwise.
    connect(FUpdater, &TMatDBUpdater::Progress, this,
            [this](int permille) { (CurrentPage() == 2 ? pbMat : pbIndex)->setValue(permille); });
    connect(FUpdater, &TMatDBUpdater::RowChanged, this, &TfmMatDBUpdate::UpdateDownloadRow);
    // Replaces Cancel, which has nothing left to stop, with Back and Finish. ShowPageTexts
    // restores the usual buttons if the user then goes back to the list.
    connect(FUpdater, &TMatDBUpdater::Finished, this, [this] {
        bbCancel->hide();
        bbBack->show();
        bbBack->setEnabled(true);
        bbFinish->show();
        bbFinish->setEnabled(true);
    });

    resize(640, 480);
    AfterTranslate();
    Pages->setCurrentIndex(0);
    ShowPageTexts();
}

TfmMatDBUpdate::~TfmMatDBUpdate() = default;

bool TfmMatDBUpdate::FUpdated() const
{
    return FUpdater->Updated();
}

int TfmMatDBUpdate::CurrentPage() const
{
    return Pages->currentIndex();
}

// Sets the captions and headers and then refreshes the page texts. The rows of the lists are not
// rewritten here; FillFiles and EnterDownloadPage do that.
void TfmMatDBUpdate::AfterTranslate()
{
    setWindowTitle(tr_(QStringLiteral("fmMatDBUpdate_caption"),
                       QStringLiteral("Mise à jour des base de donnée de materiaux")));
    me_Hsubtitle->setText(
        tr_(QStringLiteral("paIntro_Hsubtitle"),
            QStringLiteral("Vous pouvez dans cet écrans mettre a jour les base de donnée de materiaux de ce "
                           "logiciel. Il faut être connecter a internet pour pouvoir continuer")));
    bb__ProxyParams->setText(
        tr_(QStringLiteral("MatDBUpdate_ProxyParams"), QStringLiteral("Paramètres proxy")));
    laIndex->setText(tr_(QStringLiteral("MatDBUpdate_Index"), QStringLiteral("Téléchargement de l'index")));
    laSelect->setText(
        tr_(QStringLiteral("MatDBUpdate_Select"), QStringLiteral("Selection des fournisseurs")));
    laAddLink->setText(
        tr_(QStringLiteral("MatDBUpdate_AddLink"),
            QStringLiteral("Ajouter un lien vers un fichier partagé de librairie MaterialsDB pour "
                           "mise à jour:")));
    bb__Add->setText(tr_(QStringLiteral("MatDBUpdate_Add"), QStringLiteral("&Ajouter")));
    laSelected->setText(
        tr_(QStringLiteral("MatDBUpdate_Selected"), QStringLiteral("Fournisseurs sélectionnés")));
    bbBack->setText(tr_(QStringLiteral("Back"), QStringLiteral("< &Précédent")));
    bbNext->setText(tr_(QStringLiteral("Next"), QStringLiteral("&Suivant >")));
    bbCancel->setText(tr_(QStringLiteral("Cancel"), QStringLiteral("&Annuler")));
    bbFinish->setText(tr_(QStringLiteral("Finish"), QStringLiteral("&Terminer")));
    const QString supplier = tr_(QStringLiteral("Supplier"), QStringLiteral("Fournisseur"));
    const QString yours = tr_(QStringLiteral("MatDBYourVersion"), QStringLiteral("Votre version"));
    const QString location = tr_(QStringLiteral("Loacation"), QStringLiteral("Emplacement"));
    vtFiles->setHeaderLabels(
        {supplier, tr_(QStringLiteral("MatDBFileUpdate"), QStringLiteral("Mise à jour")), yours, location});
    vtFiles2->setHeaderLabels(
        {supplier, tr_(QStringLiteral("MatDBFileState"), QStringLiteral("Etat")), yours, location});
    ShowPageTexts();
}

// Sets the title, subtitle, page counter and buttons for the current page. Translation keys are
// built from the page name, so page 1 looks up "paDownloadIndex_Htitle" and
// "paDownloadIndex_Hsubtitle". Page 0 shows the site's host instead of a translated subtitle, and
// an empty subtitle hides its label.
void TfmMatDBUpdate::ShowPageTexts()
{
    struct TPageTexts {
        const char *name;
        QString title;
        QString subtitle;
    };
    QString site = NetworkHost(NetworkKeyMaterialsDBSite);
    const TPageTexts texts[] = {
        {"paIntro", QStringLiteral("Mise à jour des base de donnée de materiaux"), site},
        {"paDownloadIndex", QStringLiteral("Téléchargement de l'index"),
         QStringLiteral("Téléchargement de l'index et choix des fournisseurs")},
        {"paDownloadMat", QStringLiteral("Téléchargement de votre sélection"),
         QStringLiteral("Le logiciel met a jours vos base de données de materiels")},
    };
    const int page = qBound(0, CurrentPage(), 2);
    const QString name = QString::fromLatin1(texts[page].name);
    laTitle->setText(tr_(name + QStringLiteral("_Htitle"), texts[page].title));
    laSubtitle->setText(page == 0 ? site : tr_(name + QStringLiteral("_Hsubtitle"), texts[page].subtitle));
    laSubtitle->setVisible(!laSubtitle->text().isEmpty());
    QString route = tr_(QStringLiteral("PageNOfN"), QStringLiteral("Page %d sur %d"));
    // Each pass replaces the first "%d" still present. On page 1, "Page %d sur %d" becomes "Page 2
    // sur %d", then "Page 2 sur 3". A translation with a single "%d" shows the page number alone,
    // as the second pass finds nothing.
    for (const int n : {page + 1, 3}) {
        const qsizetype at = route.indexOf(QStringLiteral("%d"));
        if (at >= 0)
            route.replace(at, 2, QString::number(n));
    }
    laRoute->setText(route);
    // Back works from page 1 only; on page 2 it stays disabled until Finished enables it. Finish
    // is hidden on every page here, as Finished is what reveals it.
    bbBack->setVisible(page > 0);
    bbBack->setEnabled(page == 1);
    bbNext->setVisible(page < 2);
    bbFinish->setVisible(false);
    bbCancel->setVisible(true);
    // Needed after a return from page 1, where Next may have been left disabled. On page 1 its
    // state belongs to EnterIndexPage and UpdateNextButton.
    if (page == 0)
        bbNext->setEnabled(true);
}

// Applies the proxy on the first show only. A dialog that is hidden and shown again keeps the
// proxy text set since by ProxyParamsClick.
void TfmMatDBUpdate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (FProxyShown)
        return;
    FProxyShown = true;
    const QString text = FUpdater->ApplyProxy();
    laProxyParams->setText(text);
    laProxyParams->setVisible(!text.isEmpty());
}

// A double click on the introduction text opens a local index file instead of fetching one.
// Returning true ends the event's handling there; other events take the normal route.
bool TfmMatDBUpdate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == me_Hsubtitle && event->type() == QEvent::MouseButtonDblClick) {
        Guarded(this, [this] { OpenLocalIndex(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Esc and the window's close button arrive here as well as Cancel, because QDialog turns both into
// reject(). During a run each of them therefore asks the updater to stop and leaves the window
// open.
void TfmMatDBUpdate::reject()
{
    if (FUpdater->Running()) {
        // Stops after the current row; the wizard stays.
        FUpdater->Abort();
        return;
    }
    QDialog::reject();
}

// Entering page 1 or 2 starts its job each time, so a repeated call repeats the fetch or the
// download. Any other number leads to the introduction.
void TfmMatDBUpdate::GoToPage(int page)
{
    if (page == 1)
        EnterIndexPage();
    else if (page == 2)
        EnterDownloadPage();
    else {
        Pages->setCurrentIndex(0);
        ShowPageTexts();
    }
}

// Clears what an earlier visit left, then fetches the indexes. Next stays disabled until
// ShowIndexes finds something to download. After a failure, Back followed by Next tries again,
// since page 0 enables Next and GoToPage(1) comes back here.
void TfmMatDBUpdate::EnterIndexPage()
{
    Pages->setCurrentIndex(1);
    ShowPageTexts();
    vtFiles->hide();
    laSelect->hide();
    laConnexionInfo->hide();
    laIndex->show();
    pbIndex->setValue(0);
    bbNext->setEnabled(false);
    if (!FUpdater->HasAddresses()) {
        laIndex->hide();
        laConnexionInfo->setText(NoServerConfiguredText(NetworkKeyMaterialsDBSite));
        laConnexionInfo->show();
        return;
    }
    // The callback can outlive the dialog; the QPointer then reads null and the result is dropped.
    QPointer<TfmMatDBUpdate> self(this);
    FUpdater->DownloadIndexes([self](bool ok) {
        if (!self)
            return;
        if (ok) {
            self->ShowIndexes(self->FUpdater->ProducerText(), self->FUpdater->OtherText());
            return;
        }
        self->laIndex->hide();
        self->laConnexionInfo->setText(self->FUpdater->NetworkErrorText());
        self->laConnexionInfo->show();
    });
}

// Common end of both routes, the network fetch and OpenLocalIndex. If ProcessIndexes throws, the
// rest of the guarded block is skipped, so the list is neither refilled nor shown and no question
// about inactive libraries appears.
void TfmMatDBUpdate::ShowIndexes(const QByteArray &producer, const QByteArray &other)
{
    // OpenLocalIndex comes from page 0 and has not passed through EnterIndexPage, so the page is
    // switched here without starting a fetch.
    if (CurrentPage() != 1) {
        Pages->setCurrentIndex(1);
        ShowPageTexts();
    }
    laConnexionInfo->hide();
    Guarded(this, [&] {
        {
            showWaitingForm(this);
            // Hides the waiting form at the end of the scope, also when ProcessIndexes throws, and
            // before any question is asked. The pointer is "this" only because a unique_ptr skips
            // its deleter when null; the deleter ignores it and deletes nothing.
            const std::unique_ptr<void, void (*)(void *)> hide(this, [](void *) { HideWaitingForm(); });
            FUpdater->ProcessIndexes(producer, other);
        }
        vtFiles->show();
        laSelect->show();
        FillFiles();
        AskInactiveLibraries();
    });
    UpdateNextButton();
}

// Lists the files by name without their folders, one per line, and deletes them only on an
// explicit Yes. With no inactive library, no question appears.
void TfmMatDBUpdate::AskInactiveLibraries()
{
    const QStringList files = FUpdater->InactiveLibraries();
    if (files.isEmpty())
        return;
    QString text = tr_(QStringLiteral("DeleteInactiveLibraries"),
                       QStringLiteral("Ces fournisseurs ne sont plus proposés. Voulez-vous effacer leurs "
                                      "librairies installées ?"));
    for (const QString &f : files)
        text += QLatin1Char('\n') + QFileInfo(f).fileName();
    if (AskUser(text, mtConfirmation, mbYesNo) == mrYes)
        FUpdater->DeleteInactiveLibraries();
}

// Rebuilds the list from scratch, with one item for each row of Files(), hidden ones included, so
// that RowRole equals the row's index. It must run after rows are added or removed, or the stored
// indexes would point at other rows.
void TfmMatDBUpdate::FillFiles()
{
    FFilling = true;
    // With sorting on, items would move about while their cells are being filled. Switching it on
    // again below sorts once, by the column the user last chose.
    vtFiles->setSortingEnabled(false);
    vtFiles->clear();
    const QList<TFileInfo> &rows = FUpdater->Files();
    for (int i = 0; i < rows.size(); ++i) {
        const TFileInfo &f = rows[i];
        auto *item = new TFileItem(vtFiles);
        item->setText(0, f.name);
        item->setText(1, FormatIndexDate(f.KnownCRD));
        item->setData(1, SortRole, f.KnownCRD);
        item->setText(2, FormatIndexDate(f.LocalCRD));
        item->setData(2, SortRole, f.LocalCRD);
        item->setText(3, f.isWeb ? QString() : f.href);
        item->setData(0, RowRole, i);
        item->setHidden(f.notMatDB || !f.active);
        // A disabled row gets no check state, so it shows no box and the user can't change its
        // checked flag.
        if (!f.enabled)
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        else {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, f.checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    vtFiles->setSortingEnabled(true);
    for (int c = 1; c < 4; ++c)
        vtFiles->resizeColumnToContents(c);
    FFilling = false;
    // The itemChanged handler returned early during the fill, so the button is brought up to date
    // once here.
    UpdateNextButton();
}

// Gives -1 for no item, which callers test or pass on. The role is read from column 0 whatever
// column was clicked.
int TfmMatDBUpdate::RowOfItem(const QTreeWidgetItem *item) const
{
    return item ? item->data(0, RowRole).toInt() : -1;
}

// Acts on page 1 only: page 0 keeps Next enabled and page 2 hides it.
void TfmMatDBUpdate::UpdateNextButton()
{
    if (CurrentPage() == 1)
        bbNext->setEnabled(FUpdater->CanDownload());
}

// A cancelled dialog leaves both the proxy and the label as they were. Otherwise the new settings
// are applied at once, and an empty text hides the label.
void TfmMatDBUpdate::ProxyParamsClick()
{
    TProxyParams params;
    if (!EditProxyParams(params, QString(), tr_, this))
        return;
    QString text;
    FUpdater->ApplyProxy(params, text);
    laProxyParams->setText(text);
    laProxyParams->setVisible(!text.isEmpty());
}

// When AddLink returns false, the typed text stays in the field for correction. On success the
// list is refilled, as the rows have changed.
void TfmMatDBUpdate::AddClick()
{
    if (!FUpdater->AddLink(edFileName->text()))
        return;
    edFileName->clear();
    FillFiles();
}

// Offers removal only for rows that are not isWeb. It looks at the current item, not at the one
// under pos, and DelLibraryNameClick does the same, so the name in the menu is that of the row
// removed as long as the current item stays put.
void TfmMatDBUpdate::FilesPopup(const QPoint &pos)
{
    QTreeWidgetItem *item = vtFiles->currentItem();
    const int row = RowOfItem(item);
    if (row < 0 || row >= FUpdater->Files().size() || FUpdater->Files()[row].isWeb)
        return;
    QString text = tr_(QStringLiteral("DeleteName"), QStringLiteral("Effacer \"%s%\""));
    // For a row named Foo, the default text becomes: Effacer "Foo".
    text.replace(QStringLiteral("%s%"), FUpdater->Files()[row].name);
    meDelLibraryName->setText(text);
    pmFiles->popup(vtFiles->viewport()->mapToGlobal(pos));
}

void TfmMatDBUpdate::DelLibraryNameClick()
{
    if (FUpdater->RemoveLink(RowOfItem(vtFiles->currentItem())))
        FillFiles();
}

// Shows a chosen file as the producer index, with an empty second index and no network access. A
// file that can't be opened throws, which the Guarded call in eventFilter surrounds.
void TfmMatDBUpdate::OpenLocalIndex()
{
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*.xml"));
    if (file.isEmpty())
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw EMatDBUpdateError(f.errorString());
    ShowIndexes(f.readAll(), QByteArray());
}

// The buttons are hidden before StartDownloads, so a Finished signal sent during that call would
// not have its Back and Finish hidden again. The list is built afterwards because Downloads() is
// read after the start.
void TfmMatDBUpdate::EnterDownloadPage()
{
    Pages->setCurrentIndex(2);
    ShowPageTexts();
    bbBack->hide();
    bbNext->hide();
    bbFinish->hide();
    pbMat->setValue(0);
    FUpdater->StartDownloads();
    vtFiles2->setSortingEnabled(false);
    vtFiles2->clear();
    const QList<TFileInfo> &rows = FUpdater->Downloads();
    for (int i = 0; i < rows.size(); ++i) {
        const TFileInfo &f = rows[i];
        auto *item = new TFileItem(vtFiles2);
        item->setData(0, RowRole, i);
        item->setText(0, f.name);
        item->setText(2, FormatIndexDate(f.LocalCRD));
        item->setData(2, SortRole, f.LocalCRD);
        item->setText(3, f.isWeb ? QString() : f.href);
        item->setHidden(f.notMatDB);
        // Picks up the state the row has by now. A RowChanged sent before this item existed found
        // no item to update.
        UpdateDownloadRow(i);
    }
    vtFiles2->setSortingEnabled(true);
}

// Searches by RowRole because sorting may have moved the item, and ignores rows outside
// Downloads(). The loop stops at the match: a row has one item, and a new text can reorder the
// tree when its column is the sorted one.
void TfmMatDBUpdate::UpdateDownloadRow(int row)
{
    const QList<TFileInfo> &rows = FUpdater->Downloads();
    if (row < 0 || row >= rows.size())
        return;
    for (int i = 0; i < vtFiles2->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = vtFiles2->topLevelItem(i);
        if (RowOfItem(item) != row)
            continue;
        item->setText(1, rows[row].state);
        item->setText(2, FormatIndexDate(rows[row].LocalCRD));
        item->setData(2, SortRole, rows[row].LocalCRD);
        // The state may quote the server: shown as it stands.
        item->setToolTip(1, Qt::convertFromPlainText(rows[row].state, Qt::WhiteSpaceNormal));
        break;
    }
}

// The addresses are set before exec, so they are in place when page 1 asks for them. The result
// comes from the updater, not from exec: libraries stored before a cancel still count.
bool RunMatDBUpdate(const QString &indexUrl, const QString &otherUrl, QWidget *parent)
{
    TfmMatDBUpdate wizard(parent);
    wizard.Updater().SetAddresses(indexUrl, otherUrl);
    wizard.exec();
    return wizard.FUpdated();
}
