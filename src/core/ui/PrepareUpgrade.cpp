/*
 * Builds an upgrade package from a list of files and maintains the index that describes the
 * packages in the destination folder. The caller first sets the destination, the base folder and
 * the application's name, version and languages; showing the window then loads the index. Files
 * enter the grid through AddFile, by call or by drop, and CreateIt turns the grid into a package
 * and an index entry. The list on the second page mirrors FIndex row for row, so a row number
 * serves as an entry number when descriptions are edited or an entry is deleted. Changes are made
 * in FIndex, saved to the index file and then shown again by RefreshList.
 */
#include "core/ui/PrepareUpgrade.h"

#include "core/NetworkSettings.h"
#include "core/UpgradePackage.h"
#include "core/UpgradeUpload.h"

#include "common/Clock.h"
#include "common/Digests.h"
#include "common/FileUtils.h"
#include "common/UserPrompts.h"
#include "common/widgets/Guarded.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Column positions in grFiles. They must stay in the order of the header labels set in the
// constructor, since rows are written and read through them.
enum TColumn { colId, colLocal, colRPath, colName };

const QString kStamp = QStringLiteral("yyyy.MM.dd hh:mm:ss");

// Adds a label and its memo for one language at the end of the layout. The layout moves both from
// the given parent to the page it belongs to. The new and the old memo of a language get the same
// object name, so NewInfos and OldInfos are what tells them apart.
QPlainTextEdit *AddInfoRow(QWidget *parent, QVBoxLayout *layout, int lang)
{
    auto *label = new QLabel(QStringLiteral("Information of update for langage n°%1").arg(lang), parent);
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QStringLiteral("meInfo%1").arg(lang));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setMaximumHeight(70);
    layout->addWidget(label);
    layout->addWidget(memo);
    return memo;
}

} // namespace

// FIndex starts as an empty index, so the methods that use it have a valid object even before
// LoadIndex has run.
TfmPrepareUpgrade::TfmPrepareUpgrade(QWidget *parent)
    : QDialog(parent), FIndex(std::make_unique<TUpgradesXML>())
{
    setObjectName(QStringLiteral("fmPrepareUpgrade"));
    setWindowTitle(QStringLiteral("Prepare upgrade"));
    setAcceptDrops(true);
    resize(760, 560);
    auto *root = new QVBoxLayout(this);
    pcPages = new QTabWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    root->addWidget(pcPages, 1);

    // New upgrade.
    auto *pageNew = new QWidget(pcPages);
    pageNew->setObjectName(QStringLiteral("tsNewUpgrade"));
    auto *newLayout = new QVBoxLayout(pageNew);
    auto *destRow = new QHBoxLayout;
    laDestination = new QLabel(QStringLiteral("<a href=\"#\">Destination</a>"), pageNew);
    laDestination->setObjectName(QStringLiteral("laDestination"));
    edDestination = new QLineEdit(pageNew);
    edDestination->setObjectName(QStringLiteral("edDestination"));
    btOpenExplorer = new QPushButton(QStringLiteral("Open Explorer"), pageNew);
    btOpenExplorer->setObjectName(QStringLiteral("btOpenExplorer"));
    destRow->addWidget(laDestination);
    destRow->addWidget(edDestination, 1);
    destRow->addWidget(btOpenExplorer);
    newLayout->addLayout(destRow);
    grFiles = new QTableWidget(0, 4, pageNew);
    grFiles->setObjectName(QStringLiteral("grFiles"));
    grFiles->setHorizontalHeaderLabels({QStringLiteral("idFile"), QStringLiteral("Local file"),
                                        QStringLiteral("Destination relative path"),
                                        QStringLiteral("Destination filename")});
    grFiles->setColumnHidden(colId, true);
    grFiles->horizontalHeader()->setSectionResizeMode(colLocal, QHeaderView::Stretch);
    grFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    newLayout->addWidget(grFiles, 1);
    auto *options = new QFormLayout;
    ckBeta = new QCheckBox(QStringLiteral("Beta upgrade"), pageNew);
    ckBeta->setObjectName(QStringLiteral("ckBeta"));
    options->addRow(ckBeta);
    seMinBuild = new QSpinBox(pageNew);
    seMinBuild->setObjectName(QStringLiteral("seMinBuild"));
    seMinBuild->setRange(0, 1000000);
    options->addRow(QStringLiteral("Minimum build for update to this one (0 if none)"), seMinBuild);
    ckFTP = new QCheckBox(QStringLiteral("Copy binary file to FTP:"), pageNew);
    ckFTP->setObjectName(QStringLiteral("ckFTP"));
    edFTP = new QLineEdit(pageNew);
    edFTP->setObjectName(QStringLiteral("edFTP"));
    edFTP->setEnabled(false);
    options->addRow(ckFTP, edFTP);
    newLayout->addLayout(options);
    // Stays empty until SetUpgradeInformation tells how many languages there are; the same goes
    // for FOldInfoLayout.
    FNewInfoLayout = new QVBoxLayout;
    newLayout->addLayout(FNewInfoLayout);
    auto *createRow = new QHBoxLayout;
    laDestinationFilename = new QLabel(pageNew);
    laDestinationFilename->setObjectName(QStringLiteral("laDestinationFilename"));
    btCreate = new QPushButton(QStringLiteral("Create it"), pageNew);
    btCreate->setObjectName(QStringLiteral("btCreate"));
    createRow->addWidget(laDestinationFilename, 1);
    createRow->addWidget(btCreate);
    newLayout->addLayout(createRow);
    pcPages->addTab(pageNew, QStringLiteral("New upgrade"));

    // Upgrades.
    auto *pageOld = new QWidget(pcPages);
    pageOld->setObjectName(QStringLiteral("tsUpgrades"));
    auto *oldLayout = new QVBoxLayout(pageOld);
    lvUpgrades = new QTreeWidget(pageOld);
    lvUpgrades->setObjectName(QStringLiteral("lvUpgrades"));
    lvUpgrades->setRootIsDecorated(false);
    lvUpgrades->setHeaderLabels({QStringLiteral("Version"), QStringLiteral("Build"),
                                 QStringLiteral("Last write"), QStringLiteral("Date"),
                                 QStringLiteral("Release")});
    oldLayout->addWidget(lvUpgrades, 1);
    FOldInfoLayout = new QVBoxLayout;
    oldLayout->addLayout(FOldInfoLayout);
    auto *oldButtons = new QHBoxLayout;
    oldButtons->addStretch(1);
    btApply = new QPushButton(QStringLiteral("Apply"), pageOld);
    btApply->setObjectName(QStringLiteral("btApply"));
    btDelete = new QPushButton(QStringLiteral("Delete"), pageOld);
    btDelete->setObjectName(QStringLiteral("btDelete"));
    // The window has no OK: Return in its fields presses nothing, never
    // the first button made (opening a folder) nor a deletion.
    for (QPushButton *b : {btOpenExplorer, btCreate, btApply, btDelete})
        b->setAutoDefault(false);
    oldButtons->addWidget(btApply);
    oldButtons->addWidget(btDelete);
    oldLayout->addLayout(oldButtons);
    pcPages->addTab(pageOld, QStringLiteral("Upgrades"));

    // Info.
    meLog = new QPlainTextEdit(pcPages);
    meLog->setObjectName(QStringLiteral("meLog"));
    meLog->setReadOnly(true);
    pcPages->addTab(meLog, QStringLiteral("Info"));

    auto *status = new QHBoxLayout;
    // The reference to the pointer makes the loop store the new labels in sbPanels itself.
    for (QLabel *&panel : sbPanels) {
        panel = new QLabel(this);
        status->addWidget(panel, 1);
    }
    root->addLayout(status);

    connect(ckFTP, &QCheckBox::toggled, edFTP, &QWidget::setEnabled);
    connect(edFTP, &QLineEdit::editingFinished, this, [this] { FtpEdited(); });
    // CreateIt logs an EAppError and throws it again, so the click runs it inside Guarded.
    connect(btCreate, &QPushButton::clicked, this, [this] { Guarded(this, [this] { CreateIt(); }); });
    connect(btApply, &QPushButton::clicked, this, [this] { Guarded(this, [this] { ApplyInfos(); }); });
    connect(btDelete, &QPushButton::clicked, this, [this] { Guarded(this, [this] { DeleteSelected(); }); });
    connect(btOpenExplorer, &QPushButton::clicked, this, [this] { ShellOpen(FRelativePath); });
    connect(laDestination, &QLabel::linkActivated, this, [this] { ShellOpen(Destination()); });
    // The current item is null when the list loses its selection; -1 then makes SelectEntry clear
    // and disable the descriptions.
    connect(lvUpgrades, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        SelectEntry(item != nullptr ? lvUpgrades->indexOfTopLevelItem(item) : -1);
    });
}

TfmPrepareUpgrade::~TfmPrepareUpgrade() = default;

void TfmPrepareUpgrade::SetDestination(const QString &folder)
{
    edDestination->setText(folder);
}

// Read from the edit at each call, so a folder typed by the user counts at once. The trailing
// delimiter lets callers append a file name directly.
QString TfmPrepareUpgrade::Destination() const
{
    return IncludeTrailingPathDelimiter(edDestination->text().trimmed());
}

// Each call adds NBLang memos to both pages and keeps those already there, so it is meant to be
// called once per window. The name and version numbers stored here go into the package name and
// the index entry. The old memos stay disabled until an entry is selected.
void TfmPrepareUpgrade::SetUpgradeInformation(const QString &AppName, int V1, int V2, int Bld, int NBLang)
{
    FAppName = AppName;
    FV1 = V1;
    FV2 = V2;
    FBld = Bld;
    FNBLang = NBLang;
    for (int lang = 0; lang < NBLang; ++lang) {
        NewInfos.append(AddInfoRow(this, FNewInfoLayout, lang));
        QPlainTextEdit *old = AddInfoRow(this, FOldInfoLayout, lang);
        old->setEnabled(false);
        OldInfos.append(old);
    }
}

// Set this before adding files: AddFile works out the relative path at once, and rows already
// listed are not recomputed when the base changes.
void TfmPrepareUpgrade::SetRelativePath(const QString &folder)
{
    FRelativePath = IncludeTrailingPathDelimiter(folder);
}

void TfmPrepareUpgrade::SetFTPUrl(const QString &location)
{
    const QString shown = TakeUploadPassword(location);
    edFTP->setText(shown);
    ckFTP->setChecked(!shown.isEmpty());
    // Needed besides the toggled connection, which does not fire when the check box already has
    // the wanted state, as with an empty location in a new window.
    edFTP->setEnabled(!shown.isEmpty());
}

void TfmPrepareUpgrade::FtpEdited()
{
    // A password typed into the location goes to the secret store at once.
    const QString text = edFTP->text();
    const QString shown = TakeUploadPassword(text);
    // Compared with the trimmed text, so the edit is rewritten only when more than the surrounding
    // spaces has changed.
    if (shown != text.trimmed())
        edFTP->setText(shown);
}

void TfmPrepareUpgrade::AddFile(const QString &source, const QString &destination)
{
    // The sources are compared as exact strings, so two spellings of one path count as two files.
    for (int row = 0; row < grFiles->rowCount(); ++row)
        if (grFiles->item(row, colLocal)->text() == source)
            return;
    const QString dest = destination.isEmpty() ? source : destination;
    const QFileInfo info(dest);
    // With the base /app/, the file /app/lang/fr.txt gives "lang", stored as "lang/". A file
    // directly in /app gives "." and one in /other gives "../other"; both end up with an empty
    // path. On Windows a file on another drive gives an absolute path, which is emptied too.
    QString rpath = QDir(FRelativePath).relativeFilePath(info.absolutePath());
    // Outside the base folder (or the base itself): the package's root.
    if (rpath == QLatin1String(".") || rpath.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(rpath))
        rpath.clear();
    else
        rpath += QLatin1Char('/');
    const int row = grFiles->rowCount();
    grFiles->insertRow(row);
    grFiles->setItem(row, colId, new QTableWidgetItem(QString::number(FNextId++)));
    grFiles->setItem(row, colLocal, new QTableWidgetItem(source));
    grFiles->setItem(row, colRPath, new QTableWidgetItem(rpath));
    grFiles->setItem(row, colName, new QTableWidgetItem(info.fileName()));
}

int TfmPrepareUpgrade::FileCount() const
{
    return grFiles->rowCount();
}

// Depends on both the destination and the application's name, so SetDestination and
// SetUpgradeInformation come before any use of the index file.
QString TfmPrepareUpgrade::IndexFile() const
{
    return Destination() + UpgradesIndexName(FAppName);
}

void TfmPrepareUpgrade::LoadIndex()
{
    // The old index object is destroyed by the assignment, so a pointer taken earlier from Index()
    // is no longer valid.
    FIndex = QFileInfo::exists(IndexFile()) ? TUpgradesXML::createFromFile(IndexFile())
                                            : std::make_unique<TUpgradesXML>();
    RefreshList();
}

void TfmPrepareUpgrade::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs at each showing, so the index is read from the disk again whenever the window
    // reappears.
    Guarded(this, [this] { LoadIndex(); });
}

void TfmPrepareUpgrade::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepts any dragged addresses; dropEvent sorts out which of them are usable.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfmPrepareUpgrade::dropEvent(QDropEvent *event)
{
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            AddFile(url.toLocalFile(), QString());
    event->acceptProposedAction();
}

void TfmPrepareUpgrade::Log(const QString &text)
{
    meLog->appendPlainText(Clock().Now().toString(kStamp) + QLatin1Char(' ') + text);
}

QString TfmPrepareUpgrade::LogText() const
{
    return meLog->toPlainText();
}

void TfmPrepareUpgrade::SetStatus(const QString &a, const QString &b, const QString &c)
{
    sbPanels[0]->setText(a);
    sbPanels[1]->setText(b);
    sbPanels[2]->setText(c);
}

// The order matters: the package is written first, then its digest is taken from the finished
// file, and only then is the entry added and the index saved. A failure while writing the package
// therefore leaves the index untouched.
void TfmPrepareUpgrade::CreateIt()
{
    try {
        grFiles->sortItems(colLocal);
        Log(QStringLiteral("start process"));
        // One moment is taken for both the package name and the index entry, so the two agree.
        const QDateTime time = Clock().Now();
        const QString package = Destination() + BuildUpgradeZipName(FAppName, FV1, FV2, FBld, time);
        laDestinationFilename->setText(package);
        QList<TPackageFile> files;
        for (int row = 0; row < grFiles->rowCount(); ++row) {
            // The relative path is empty or ends with a slash, so joining is enough: "lang/" and
            // "fr.txt" give "lang/fr.txt".
            const QString name = grFiles->item(row, colRPath)->text() + grFiles->item(row, colName)->text();
            files.append({grFiles->item(row, colLocal)->text(), name});
            Log(QStringLiteral("Compressing ") + name);
        }
        WriteUpgradePackage(package, files);
        FLastPackage = package;
        QStringList infos;
        // One description per language, in the order of the memos; an empty memo still takes its
        // place, so the positions keep matching the languages.
        for (const QPlainTextEdit *memo : NewInfos)
            infos << memo->toPlainText();
        Log(QStringLiteral("updating ") + IndexFile());
        SetStatus(QStringLiteral("updating"), QString(), IndexFile());
        const QString digest = QString::fromLatin1(SHA256OfFile(package, 1));
        FIndex->addUpgrade(package, FV1, FV2, FBld, seMinBuild->value(), time, ckBeta->isChecked(), infos,
                           digest);
        FIndex->saveToFile(IndexFile());
        Log(QStringLiteral("process terminated"));
        SetStatus(QStringLiteral("done"), QString(), QString());
        RefreshList();
    } catch (const EAppError &e) {
        Log(QStringLiteral("update failed: ") + e.Message());
        // Thrown again so that a direct caller learns of the failure; the log alone would not tell
        // it.
        throw;
    }
}

// Rebuilds the list so that row i stands for entry i of FIndex. The old selection goes with the
// rows, so the descriptions are cleared and disabled first.
void TfmPrepareUpgrade::RefreshList()
{
    for (QPlainTextEdit *memo : OldInfos) {
        memo->clear();
        memo->setEnabled(false);
    }
    lvUpgrades->clear();
    for (int i = 0; i < FIndex->Count(); ++i) {
        auto *item = new QTreeWidgetItem(lvUpgrades);
        // Caught entry by entry, so one unreadable entry neither hides the others nor shifts their
        // row numbers.
        try {
            const TUpgradeInfo info = FIndex->GetUpgrade(i);
            item->setText(0, QString::number(info.V1) + QLatin1Char('.') + QString::number(info.V2));
            item->setText(1, QString::number(info.Bld));
            item->setText(2, info.lastwritefile.toString(kStamp));
            item->setText(3, info.date.toString(kStamp));
            // The column marks releases: a beta entry is left blank.
            item->setText(4, info.beta ? QString() : QStringLiteral("✓"));
        } catch (const EAppError &e) {
            // Listed so that it can be deleted.
            item->setText(0, ShownName(FIndex->EntryName(i)));
            Log(QStringLiteral("unreadable entry ") + ShownName(FIndex->EntryName(i)) + QStringLiteral(": ") +
                e.Message());
        }
    }
}

void TfmPrepareUpgrade::SelectEntry(int index)
{
    if (index < 0 || index >= FIndex->Count()) {
        for (QPlainTextEdit *memo : OldInfos) {
            memo->clear();
            memo->setEnabled(false);
        }
        return;
    }
    // When code asks for another row, setting the current item fires currentItemChanged, which
    // calls this method again with the same index. That second call finds the row current and
    // fills the memos, so this one returns.
    if (lvUpgrades->indexOfTopLevelItem(lvUpgrades->currentItem()) != index) {
        lvUpgrades->setCurrentItem(lvUpgrades->topLevelItem(index));
        return;
    }
    const QStringList infos = FIndex->GetInfos(index);
    for (int lang = 0; lang < OldInfos.size(); ++lang) {
        // An entry may hold fewer descriptions than there are memos: with two descriptions and
        // three memos, the third is emptied, not left with the text of the entry shown before.
        OldInfos.at(lang)->setPlainText(lang < infos.size() ? infos.at(lang) : QString());
        OldInfos.at(lang)->setEnabled(true);
    }
}

// Replaces the descriptions of the selected entry with the text of all the old memos, then saves.
// RefreshList afterwards drops the selection, so the entry must be selected again for another
// edit.
void TfmPrepareUpgrade::ApplyInfos()
{
    const int index = lvUpgrades->indexOfTopLevelItem(lvUpgrades->currentItem());
    if (index < 0)
        return;
    QStringList infos;
    for (const QPlainTextEdit *memo : OldInfos)
        infos << memo->toPlainText();
    FIndex->UpdateInfos(index, infos);
    FIndex->saveToFile(IndexFile());
    RefreshList();
}

void TfmPrepareUpgrade::DeleteSelected()
{
    const int index = lvUpgrades->indexOfTopLevelItem(lvUpgrades->currentItem());
    if (index < 0)
        return;
    // Taken before the deletion, because the name is needed for the question and for the remote
    // file while the entry still exists.
    const QString name = FIndex->EntryName(index);
    if (AskUser(QStringLiteral("would you like to delete upgrade\r\n") + ShownName(name), mtConfirmation,
                mbYesNo) != mrYes)
        return;
    // The result is not used: a remote failure is logged and shown, and the local file and the
    // entry are deleted all the same.
    FtpTransferUpgrade(name, int(TFtpMode::Delete));
    FIndex->DeleteItemAndFile(Destination(), index);
    FIndex->saveToFile(IndexFile());
    RefreshList();
}

// The file name is relative to the destination folder and also names the remote file. Any mode
// other than Delete is treated as an upload.
bool TfmPrepareUpgrade::FtpTransferUpgrade(const QString &fileName, int mode)
{
    const QString location = edFTP->text().trimmed();
    if (!ckFTP->isChecked() || location.isEmpty())
        return true;
    TFtpTransfer transfer(location, Destination() + fileName, fileName,
                          mode == int(TFtpMode::Delete) ? TFtpMode::Delete : TFtpMode::Upload);
    // The transfer lives on the stack and Run returns with its outcome, so these connections last
    // just for this call. Started fills the three panels, after which Progress rewrites the last
    // one with the byte count.
    connect(&transfer, &TFtpTransfer::Started, this, [this](qint64 size) {
        Log(QStringLiteral("FTP transfer start"));
        SetStatus(QStringLiteral("FTP transfer"), QStringLiteral("Start"), QString::number(size));
    });
    connect(&transfer, &TFtpTransfer::Progress, this,
            [this](qint64 bytes) { sbPanels[2]->setText(QString::number(bytes)); });
    QString error;
    if (!transfer.Run(error)) {
        Log(QStringLiteral("FTP failed for ") + fileName);
        Log(QStringLiteral("error : ") + error);
        ShowUserError(error);
        return false;
    }
    Log(QStringLiteral("FTP Done"));
    SetStatus(QStringLiteral("FTP Done"), QString(), QString());
    return true;
}
