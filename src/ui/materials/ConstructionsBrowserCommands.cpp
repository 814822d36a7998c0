// The constructions browser's library commands and its catalogue pages.

#include "ui/materials/ConstructionsBrowser.h"

#include "common/widgets/ControlUtils.h"
#include "ui/materials/ConstructionsBrowserHost.h"
#include "ui/materials/MaterialBrowserHost.h"

#include "common/AppTexts.h"
#include "common/DateUtils.h"
#include "common/FileUtils.h"
#include "common/GuidUtils.h"
#include "common/StrUtils.h"
#include "common/UserPrompts.h"
#include "core/CatalogueImages.h"
#include "materials/ConsString.h"
#include "materials/Construction.h"
#include "materials/MatDBEntries.h"
#include "materials/MaterialList.h"
#include "materials/MaterialProjectHost.h"
#include "materials/MaterialsDB.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace
{

QString Tr(const QString &ident, const QString &french)
{
    return AppTexts().Translate(ident, french);
}

QString TrNM(const QString &ident, const QString &french)
{
    return AppTexts().TranslateNM(ident, french);
}

// Every usage flag set: the starting point for a new construction, and the fallback for an entry
// that has no information block.
TMaterialsDBKindUsages AllKinds()
{
    return {true, true, true, true};
}

const QString EditTitle = QStringLiteral("Edit construction");

// Guards the storing of an edited construction. Only the first section counts, so one whose first
// section has no layers is not stored even when later sections have some. The emptiness test comes
// first because first() must not be called on an empty list.
bool FirstSectionHasLayer(const TMatSections &sections)
{
    return !sections.isEmpty() && !sections.first().layers.isEmpty();
}

// Leaves the entry with exactly one name: the names in all languages are dropped and the new one
// carries no language. The information block is used without a null test, so the entry must have
// one.
void SetEntryName(TBasicMaterialDB &entry, const QString &name)
{
    TOMatdb_information *info = entry.information();
    info->Names.clear();
    auto n = std::make_unique<TOMatdb_name>(info);
    n->text = name;
    info->Names.push_back(std::move(n));
}

// Kinds of catalogue link: 0 other, 1 PDF, 2 picture.
QIcon LinkIcon(int kind)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(70, 70, 70));
    p.setBrush(kind == 1 ? QColor(200, 40, 40) : kind == 2 ? QColor(60, 140, 60) : QColor(230, 230, 230));
    p.drawRect(3, 1, 10, 13);
    return QIcon(pm);
}

// The first occurrence of a mark replaced.
QString ReplaceFirstText(QString text, const QString &mark, const QString &by)
{
    // Replacing just the first mark lets a caller fill several marks one after the other. A text
    // without the mark comes back unchanged.
    const qsizetype p = text.indexOf(mark);
    if (p >= 0)
        text.replace(p, mark.size(), by);
    return text;
}

// A number in the shortest general form.
QString General(double value)
{
    // Uses the decimal sign of the default locale but no thousands separator. Fifteen significant
    // digits hide binary rounding: 0.1 + 0.2 is shown as 0.3, not 0.30000000000000004.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

} // namespace

// ---- commands ---------------------------------------------------------------------------------

void TfmMaterialsDBSearch::AddConstructionEntry(std::unique_ptr<TBasicMaterialDB> entry)
{
    // Takes over the entry, files it in the user library, and shows and selects its row. Without a
    // material list, or when the library refuses the entry, the unique_ptr destroys it on return
    // and nothing else changes.
    TMaterialList *list = List();
    if (!list)
        return;
    TMaterialsDB *user = list->GetCustMaterialsDB(true);
    // The plain pointer is needed after release() below. Until the library has accepted the entry,
    // the unique_ptr stays its owner.
    TBasicMaterialDB *raw = entry.get();
    if (list->AddMaterialDBInDB(raw, user) < 0)
        return;
    // From here on the library owns the entry. Releasing earlier would leak it on the failure
    // return above, and not releasing would free an entry the library still lists.
    entry.release();
    FSelMatDB = raw;
    FAtLeastOneChange = true;
    TMatDBRec rec;
    FillRow(rec, raw, 0, QString(), list->IndexOfMaterialsDB(user), FCalcOptions, list,
            ActiveMaterialLanguage());
    SelectRow(FModel->AddRow(rec));
}

// Lets the user build a construction in the editor, starting from no name and no sections, and
// stores it as a new entry of the user library.
void TfmMaterialsDBSearch::ConstructionAdd()
{
    // Works on a copy, so the name and sections typed for the new construction do not end up in
    // FMatEditInfo, which holds the data the window was opened with.
    TConstructionEditInfo info = FMatEditInfo;
    info.ConstructionName.clear();
    info.Sections.clear();
    info.KindUsages = AllKinds();
    info.DisplayKindsChoice = true;
    // Runs on every way out, whether the editor was confirmed or not. By then the sections have
    // been turned into text below, so the stored entry does not depend on them.
    auto clear = qScopeGuard([&] { ClearSections(info.Sections); });
    if (ConstructionsBrowserHost().EditConstruction(this, EditTitle, FCalcOptions, info)) {
        // The calculation options are kept as defaults on OK even if the construction itself turns
        // out to have no layers and is dropped.
        ConstructionsBrowserHost().UpdateDefaultCalcOptions(FCalcOptions);
        if (FirstSectionHasLayer(info.Sections)) {
            auto entry = std::make_unique<TConstructionMaterialDB>();
            // A fresh GUID, stored without its braces, is the entry's key; deletion, the in-use
            // check and the library search all go by this id.
            entry->id = RemoveGUIDBraces(NewGUIDString());
            SetEntryName(*entry, info.ConstructionName);
            entry->information()->setKindUsages(info.KindUsages);
            entry->construction()->consref = QStringLiteral("Custom");
            entry->construction()->Construction = ConstructionToStr(info.Sections);
            entry->readonly = false;
            AddConstructionEntry(std::move(entry));
        }
    }
    // Done after a cancelled editor too, so the label and the rows are brought up to date with
    // FCalcOptions in either case.
    UpdateCalcOptionsLabel();
    RefreshList();
}

// Loads the focused construction into FMatEditInfo, runs the editor on it and, on OK, writes name,
// layers and usages back into the same entry. The id stays the same, so whatever refers to the
// entry by id still finds it.
void TfmMaterialsDBSearch::ConstructionEdit()
{
    const TMatDBRec *rec = FocusedRec();
    if (!rec || !rec->IsConstruction())
        return;
    // Copied because the model row is replaced further down, while the old values are still needed
    // to find its index and its library.
    const TMatDBRec row = *rec;
    // The static cast relies on the IsConstruction() test above; a catalogue variation must not
    // get this far.
    auto *entry = static_cast<TConstructionMaterialDB *>(row.mat);
    TMaterialList *list = List();
    FMatEditInfo.ConstructionName = entry->GetDisplayName(QString(), ActiveMaterialLanguage());
    // What an earlier use left behind goes first, so that the parsed construction is not mixed
    // with old sections.
    ClearSections(FMatEditInfo.Sections);
    FMatEditInfo.Sections.clear();
    StrToConstruction(list, entry->construction()->Construction, FMatEditInfo.Sections);
    FMatEditInfo.KindUsages = entry->information() ? entry->information()->kindUsages() : AllKinds();
    FMatEditInfo.DisplayKindsChoice = true;
    // Empties the sections again after OK and after cancel. FMatEditInfo is a member that outlives
    // this call, unlike the local copy in ConstructionAdd().
    auto clear = qScopeGuard([this] {
        ClearSections(FMatEditInfo.Sections);
        FMatEditInfo.Sections.clear();
    });
    if (ConstructionsBrowserHost().EditConstruction(this, EditTitle, FCalcOptions, FMatEditInfo)) {
        ConstructionsBrowserHost().UpdateDefaultCalcOptions(FCalcOptions);
        // A confirmed construction whose first section is empty changes nothing: the entry keeps
        // its former name, layers and usages.
        if (FirstSectionHasLayer(FMatEditInfo.Sections)) {
            SetEntryName(*entry, FMatEditInfo.ConstructionName);
            entry->construction()->Construction = ConstructionToStr(FMatEditInfo.Sections);
            entry->information()->setKindUsages(FMatEditInfo.KindUsages);
            // Unlike a new entry, an edited one goes through no add call of the library, so the
            // library it belongs to is marked as modified here.
            if (TMaterialsDB *db = list ? list->MaterialsDBFromIndex(row.listId) : nullptr)
                db->Modified = true;
            FAtLeastOneChange = true;
            TMatDBRec fresh;
            FillRow(fresh, entry, 0, QString(), row.listId, FCalcOptions, list, ActiveMaterialLanguage());
            // Looked up with the row as it was before the edit, since that is what the model still
            // holds at this point.
            const int at = FModel->IndexOf(row);
            FModel->SetRow(at, fresh);
            SelectRow(at);
            vtConstruction->clear();
            // The section tree is not filled here. The flag leaves that to the next paint of the
            // drawing, which the update() below requests.
            FNeedtoFillConstructionTree = true;
            pbDraw->update();
        }
    }
    UpdateCalcOptionsLabel();
    RefreshList();
}

// Duplicates the focused construction into the user library under a new id. The source is left
// untouched, so this also gives an editable version of a read-only construction.
void TfmMaterialsDBSearch::ConstructionCopy()
{
    const TMatDBRec *rec = FocusedRec();
    if (!rec || !rec->IsConstruction())
        return;
    auto *source = static_cast<TConstructionMaterialDB *>(rec->mat);
    std::unique_ptr<TOMatDBBase> copy = source->duplicate();
    auto *cons = dynamic_cast<TConstructionMaterialDB *>(copy.get());
    // If the duplicate is not a construction, the unique_ptr still owns it and frees it on return.
    if (!cons)
        return;
    // Ownership moves to the pointer type AddConstructionEntry() takes. The static cast is valid
    // because the dynamic cast above has proved the type, and cons goes on pointing at the same
    // object.
    std::unique_ptr<TBasicMaterialDB> entry(static_cast<TBasicMaterialDB *>(copy.release()));
    // The duplicate must not share its source's id, because entries are looked up by it.
    cons->id = RemoveGUIDBraces(NewGUIDString());
    // Just the displayed name in the active language is carried over. Copying "Wall" gives "Wall
    // (1)", and copying that gives "Wall (1) (1)"; no free number is searched for.
    SetEntryName(*cons, source->GetDisplayName(QString(), ActiveMaterialLanguage()) + QStringLiteral(" (1)"));
    cons->construction()->consref = QStringLiteral("Custom");
    cons->readonly = false;
    // In this mode the copy receives the sections that CreateHalfIntConstruction() derives from
    // the source. When it returns nothing, the duplicated construction stays as it is.
    if (MaterialBrowserHost().DevVersion()) {
        TConstruction whole(List(), source->construction()->Construction);
        std::unique_ptr<TConstruction> half(whole.CreateHalfIntConstruction(false));
        if (half)
            cons->construction()->Construction = ConstructionToStr(half->MatSections());
    }
    AddConstructionEntry(std::move(entry));
    UpdateCalcOptionsLabel();
    RefreshList();
}

// Deletes the focused construction after two hurdles: it must not be used by the current project,
// and the user must confirm. Then the references to it are dropped, the library lets go of it, and
// it is freed last.
void TfmMaterialsDBSearch::ConstructionDelete()
{
    const TMatDBRec *rec = FocusedRec();
    TMaterialList *list = List();
    if (!rec || !rec->IsConstruction() || !list)
        return;
    // Taken out of the row now, because RemoveEntry() below removes the row that rec points to.
    TBasicMaterialDB *entry = rec->mat;
    const int origin = list->FindMaterialDBOrigin(entry->id, false);
    // Entries of any other origin are left alone without a message.
    if (origin != int(TMaterialsOrigin::matorgUser) && origin != int(TMaterialsOrigin::matorgProjects) &&
        origin != int(TMaterialsOrigin::matorgOther))
        return;
    const QString name =
        QLatin1Char('"') + entry->GetDisplayName(QString(), ActiveMaterialLanguage()) + QLatin1Char('"');
    // Checked before the question, so the user is not asked to confirm something that would be
    // refused anyway.
    if (DidCurrentProjectUseMatDB(entry->id)) {
        AskUser(Tr(QStringLiteral("TheConstruction"), QStringLiteral("La construction")) + QLatin1Char(' ') +
                    name + QLatin1Char(' ') +
                    Tr(QStringLiteral("IsInUseByProject"),
                       QStringLiteral("est utilisée par un élément de votre projet")),
                mtError, mbCancel);
        return;
    }
    if (AskUser(Tr(QStringLiteral("DeleteConstruction"),
                   QStringLiteral("Voulez-vous vraiment effacer la construction")) +
                    QLatin1Char(' ') + name + QLatin1Char(' '),
                mtConfirmation, mbYesNo) != mrYes)
        return;
    // No row, hidden row or preselection may keep the freed entry.
    FModel->RemoveEntry(entry);
    if (FSelMatDB == entry)
        FSelMatDB = nullptr;
    if (FResultSelectedMat == entry)
        FResultSelectedMat = nullptr;
    // This only takes the entry off the library's list; freeing it remains the caller's job, hence
    // the delete that follows.
    list->RemoveMaterialDB(entry);
    delete entry;
    FAtLeastOneChange = true;
    // The pages beside the list may still show the deleted construction, so they are brought in
    // line with the focus there is now.
    FocusChanged();
}

// Empties one library of either its materials or its constructions, then rebuilds the list and
// reports the counts. The entries of the other kind stay.
void TfmMaterialsDBSearch::DeleteAllMatOrCons(int tag)
{
    TMaterialList *list = List();
    if (!list)
        return;
    TMaterialsDB *db = nullptr;
    // The remainder picks the library and the quotient picks the kind. Tag 4, for instance, gives
    // 4 % 3 = 1, the projects library, and 4 / 3 = 1, constructions; tag 2 stands for the
    // materials of the user library.
    switch (tag % 3) {
    case 0:
        db = list->GetGbXmlMaterialsDB(false);
        break;
    case 1:
        db = list->GetProjMaterialsDB(false);
        break;
    default:
        db = list->GetCustMaterialsDB(false);
        break;
    }
    if (!db)
        return;
    const bool constructions = tag / 3 == 1;
    const QString question =
        constructions ? Tr(QStringLiteral("WarnDeleteAllConstructionsFromDB"),
                           QStringLiteral("Voulez-vous vraiment supprimer toutes les constructions XXX ?"))
                      : Tr(QStringLiteral("WarnDeleteAllMaterialsFromDB"),
                           QStringLiteral("Voulez-vous vraiment supprimer tous les matériaux XXX ?"));
    // The mark in the question becomes the library's displayed name. Any answer other than yes
    // leaves before something has been touched.
    if (AskUser(ReplaceFirstText(question, QStringLiteral("XXX"), CompanyCaption(db->Company)), mtWarning,
                mbYesNo) != mrYes)
        return;
    // The rows, the section tree and the preselection let go of the
    // entries before any is freed.
    const TMatDBRec *focused = FocusedRec();
    // A copy, because the pointer from FocusedRec() cannot be relied on once the model has been
    // cleared.
    const TMatDBRec keep = focused ? *focused : TMatDBRec();
    FModel->Clear();
    vtConstruction->clear();
    FSelMatDB = nullptr;
    FResultSelectedMat = nullptr;
    int kept = 0;
    // The last two arguments are opposites, so one call deletes one kind of entry. The number of
    // materials spared because they are in use comes back in kept.
    const int deleted = list->DeleteMatOrCons(db, kept, constructions, !constructions);
    if (deleted > 0)
        FAtLeastOneChange = true;
    // The order matters: the rows must exist before they are filtered, and the old row can be
    // looked up only in the filtered list. If it is gone, or nothing was focused, no row is
    // selected.
    FillList(true);
    ApplyFilter(-1);
    SelectRow(keep.mat ? FModel->IndexOf(keep) : -1);
    const QString count = QString::number(deleted);
    // Three wordings: constructions, materials all deleted, and materials partly kept. With 12
    // deleted and 3 kept, the last one has XXX replaced by 12 and then YYY by 3.
    if (constructions)
        InformUser(ReplaceFirstText(Tr(QStringLiteral("InfoDeleteConsFromDB"),
                                       QStringLiteral("XXX constructions ont été supprimées")),
                                    QStringLiteral("XXX"), count));
    else if (kept == 0)
        InformUser(ReplaceFirstText(Tr(QStringLiteral("InfoDeleteMaterialFromDBok"),
                                       QStringLiteral("XXX matériaux ont été supprimés")),
                                    QStringLiteral("XXX"), count));
    else
        InformUser(ReplaceFirstText(
            ReplaceFirstText(
                Tr(QStringLiteral("InfoDeleteMaterialFromDB"),
                   QStringLiteral("XXX matériaux ont été supprimés. YYY matériaux n'ont pas pu être "
                                  "effacés car ils sont utilisés dans le projet actuel ou dans la base "
                                  "de données de constructions")),
                QStringLiteral("XXX"), count),
            QStringLiteral("YYY"), QString::number(kept)));
}

void TfmMaterialsDBSearch::EditMaterials()
{
    ConstructionsBrowserHost().ShowMaterialsDatabase(this);
}

// Runs the library update and, if it reports success, reloads everything from the libraries. Works
// in edit mode only; in the choosing modes it returns at once.
void TfmMaterialsDBSearch::UpdateMaterials()
{
    if (FFormMode != TMatDBFormMode::fmEditMode)
        return;
    IConstructionsBrowserHost &host = ConstructionsBrowserHost();
    if (!host.RunMatDBUpdate(this))
        return;
    // Changes still in memory would be lost by the reload.
    if (FAtLeastOneChange && List()) {
        List()->SaveMaterialsDBList();
        FAtLeastOneChange = false;
    }
    host.ShowWaiting(this);
    // The waiting display goes away on leaving the method, after the list has been filled,
    // filtered and selected again.
    auto hide = qScopeGuard([&] { host.HideWaiting(); });
    FLoading = true;
    {
        // The inner block ends before ApplyFilter(), so filtering and selecting already run with
        // FLoading false, and the flag is reset however the block is left.
        auto clear = qScopeGuard([this] { FLoading = false; });
        // Rows, section tree and preselection are emptied before ReloadMaterials(), so that none
        // of them still points at an entry of the old libraries.
        FModel->Clear();
        vtConstruction->clear();
        FSelMatDB = nullptr;
        FResultSelectedMat = nullptr;
        FocusChanged();
        // Lets the emptied list and the waiting display be painted before the reload keeps the
        // event loop busy.
        QCoreApplication::processEvents();
        host.ReloadMaterials();
        FillList(true);
    }
    ApplyFilter(-1);
    // FSelMatDB was set to null above, so it is non-null here only if the refill has chosen an
    // entry. Otherwise the first row is selected, or none when the list is empty.
    const int sel = FSelMatDB ? RowOfEntry(FSelMatDB) : -1;
    SelectRow(sel >= 0 ? sel : (FModel->RowCount() > 0 ? 0 : -1));
    vtMaterials->setFocus();
}

// On cancel nothing is recalculated. On OK the options become the defaults and the construction
// rows get new values without the list being rebuilt.
void TfmMaterialsDBSearch::CalcOptionsExecute()
{
    if (!ConstructionsBrowserHost().EditPirdCalcOptionsNoName(FCalcOptions))
        return;
    ConstructionsBrowserHost().UpdateDefaultCalcOptions(FCalcOptions);
    UpdateCalcOptionsLabel();
    RecalcConstructionRows();
}

void TfmMaterialsDBSearch::ProxyParamsExecute()
{
    ConstructionsBrowserHost().EditProxyParams(this);
}

// Serves constructions and catalogue variations alike: country and varId tell the report which
// variation of the entry is meant.
void TfmMaterialsDBSearch::Print()
{
    const TMatDBRec *rec = FocusedRec();
    if (!rec || !rec->mat)
        return;
    ConstructionsBrowserHost().PrintMaterialDBReport(rec->mat, rec->country, rec->varId, FCalcOptions);
}

void TfmMaterialsDBSearch::UpdateAllImages()
{
    ConstructionsBrowserHost().DownloadAllCatalogueImages(this);
}

// ---- catalogue pages --------------------------------------------------------------------------

void TfmMaterialsDBSearch::BuildCataloguePage()
{
    tsBTK = new QWidget(pcInfo);
    // The object names are the keys of the translation dictionary, so renaming one cuts the
    // control off from its translated caption. The French captions given here are the starting
    // texts.
    tsBTK->setObjectName(QStringLiteral("tsBTK"));
    auto *layout = new QVBoxLayout(tsBTK);
    layout->setContentsMargins(0, 0, 0, 0);
    pc__btk = new QTabWidget(tsBTK);
    pc__btk->setObjectName(QStringLiteral("pc__btk"));
    layout->addWidget(pc__btk);

    ts__btkGlobalInfo = new QWidget(pc__btk);
    ts__btkGlobalInfo->setObjectName(QStringLiteral("ts__btkGlobalInfo"));
    auto *info = new QVBoxLayout(ts__btkGlobalInfo);
    pa__BTKImage = new QGroupBox(QStringLiteral("Image"), ts__btkGlobalInfo);
    pa__BTKImage->setObjectName(QStringLiteral("pa__BTKImage"));
    auto *imageLayout = new QVBoxLayout(pa__BTKImage);
    imBTK = new QLabel(pa__BTKImage);
    imBTK->setObjectName(QStringLiteral("imBTK"));
    imBTK->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imBTK->setMinimumHeight(120);
    // QLabel has no double-click signal, so the dialog watches the label's events itself.
    imBTK->installEventFilter(this);
    bb__DownloadImage = new QPushButton(QStringLiteral("Télécharger l'image\ndepuis Internet"), pa__BTKImage);
    bb__DownloadImage->setObjectName(QStringLiteral("bb__DownloadImage"));
    imageLayout->addWidget(imBTK);
    imageLayout->addWidget(bb__DownloadImage, 0, Qt::AlignLeft);
    info->addWidget(pa__BTKImage);
    pa__BTKExplanations = new QGroupBox(QStringLiteral("Explications"), ts__btkGlobalInfo);
    pa__BTKExplanations->setObjectName(QStringLiteral("pa__BTKExplanations"));
    auto *explLayout = new QVBoxLayout(pa__BTKExplanations);
    meExplanations = new QPlainTextEdit(pa__BTKExplanations);
    meExplanations->setObjectName(QStringLiteral("meExplanations"));
    meExplanations->setReadOnly(true);
    explLayout->addWidget(meExplanations);
    info->addWidget(pa__BTKExplanations);
    pa__BTKLinks = new QGroupBox(QStringLiteral("Liens"), ts__btkGlobalInfo);
    pa__BTKLinks->setObjectName(QStringLiteral("pa__BTKLinks"));
    auto *linksLayout = new QVBoxLayout(pa__BTKLinks);
    auto *spBTKLinks = new QSplitter(Qt::Vertical, pa__BTKLinks);
    spBTKLinks->setObjectName(QStringLiteral("spBTKLinks"));
    lvBTKLinks = new QTreeWidget(spBTKLinks);
    lvBTKLinks->setObjectName(QStringLiteral("lvBTKLinks"));
    lvBTKLinks->setRootIsDecorated(false);
    lvBTKLinks->setColumnCount(3); // headings in the language: TranslateColumns
    meLinkText = new QPlainTextEdit(spBTKLinks);
    meLinkText->setObjectName(QStringLiteral("meLinkText"));
    meLinkText->setReadOnly(true);
    // Stays hidden until a link that has a text of its own is selected; see LinkSelected().
    meLinkText->setVisible(false);
    linksLayout->addWidget(spBTKLinks);
    info->addWidget(pa__BTKLinks);
    // The three groups above are hidden one by one when they have no content. The stretch takes up
    // the freed height.
    info->addStretch(1);
    pc__btk->addTab(ts__btkGlobalInfo, QStringLiteral("Informations"));

    ts__btkDetailsInfo = new QWidget(pc__btk);
    ts__btkDetailsInfo->setObjectName(QStringLiteral("ts__btkDetailsInfo"));
    auto *details = new QVBoxLayout(ts__btkDetailsInfo);
    vtBTKDetails = new QTreeWidget(ts__btkDetailsInfo);
    vtBTKDetails->setObjectName(QStringLiteral("vtBTKDetails"));
    vtBTKDetails->setColumnCount(2);
    vtBTKDetails->setColumnWidth(0, 180);
    meBTKDetail = new QPlainTextEdit(ts__btkDetailsInfo);
    meBTKDetail->setObjectName(QStringLiteral("meBTKDetail"));
    meBTKDetail->setReadOnly(true);
    meBTKDetail->setMaximumHeight(70);
    details->addWidget(vtBTKDetails, 1);
    details->addWidget(meBTKDetail);
    pc__btk->addTab(ts__btkDetailsInfo, QStringLiteral("Détails"));
}

// Fills both catalogue tabs for a list row. Everything from the previous entry is cleared first,
// so a row without an entry leaves the contents empty; the visibility of groups and tabs is then
// not touched.
void TfmMaterialsDBSearch::ShowCatalogueInfo(const TMatDBRec &rec)
{
    FBTKImageUrl.clear();
    FBTKImageHashfilename.clear();
    meExplanations->clear();
    imBTK->clear();
    lvBTKLinks->clear();
    meLinkText->clear();
    meLinkText->setVisible(false);
    TBasicMaterialDB *entry = rec.mat;
    FillCatalogueDetails(entry, rec.country, rec.varId);
    if (!entry)
        return;
    const QString lang = ActiveMaterialLanguage();
    if (const TOMatdb_explanation *e = entry->GetExplanationInfo(lang))
        meExplanations->setPlainText(e->text);
    // The number of links is not known beforehand: the loop asks for one index after the other
    // until it gets null.
    for (int i = 0;; ++i) {
        const TOMatdb_webinfo *w = entry->GetWebinfoInfo(i);
        if (!w)
            break;
        const QString linkLang = TrimBlanks(w->lang);
        // A link without a language is shown in all languages; one with a language is shown only
        // when it matches the active one, ignoring case.
        if (!linkLang.isEmpty() && linkLang.compare(lang, Qt::CaseInsensitive) != 0)
            continue;
        QString ext;
        const int kind = w->GetLinkInfo(ext);
        // The first picture link that passes the language test becomes the displayed image;
        // further pictures are merely listed. With a PDF, a.jpg and b.jpg, the list has three
        // links and the image is a.jpg.
        if (kind == 2 && FBTKImageUrl.isEmpty()) {
            FBTKImageUrl = w->href;
            // The cache file name is derived from the address and the extension, so the same link
            // finds its downloaded picture again the next time.
            FBTKImageHashfilename = QDir(ConstructionsBrowserHost().CatalogueCacheFolder())
                                        .filePath(CatalogueImageFileName(w->href, ext));
            LoadCatalogueImage();
        }
        auto *item = new QTreeWidgetItem(lvBTKLinks);
        item->setText(0, w->title);
        // The size is shown in units of 1024 bytes: 20480 becomes 20. An unknown size of zero
        // shows as a blank.
        item->setIcon(0, LinkIcon(kind));
        item->setText(1, w->size > 0 ? QString::number(std::nearbyint(w->size / 1024), 'f', 0)
                                     : QStringLiteral(" "));
        item->setText(2, w->href);
        // The link's text is not a column of its own. It travels with the address column and is
        // read back by LinkSelected().
        item->setData(2, Qt::UserRole, w->text);
    }
    pa__BTKImage->setVisible(!FBTKImageUrl.isEmpty());
    pa__BTKExplanations->setVisible(!meExplanations->toPlainText().isEmpty());
    pa__BTKLinks->setVisible(lvBTKLinks->topLevelItemCount() > 0);
    // isHidden() tells whether a group was hidden explicitly. isVisible() would also be false
    // whenever the page or the dialog itself is not on screen, and the tab would then vanish
    // wrongly.
    const bool anyInfo =
        !pa__BTKImage->isHidden() || !pa__BTKExplanations->isHidden() || !pa__BTKLinks->isHidden();
    SetTabShown(pc__btk, pc__btk->indexOf(ts__btkGlobalInfo), anyInfo);
    // Held in a local and written back at the end, so the member leaves this method with the value
    // it came in with, whatever the tab switches below set off.
    QWidget *last = FLastpcActivePage;
    // The remembered tab is preferred as long as it is visible. Failing that, the details tab is
    // opened when there is no general information; otherwise the current tab stays.
    if (last && pc__btk->isTabVisible(pc__btk->indexOf(last)))
        pc__btk->setCurrentWidget(last);
    else if (!anyInfo)
        pc__btk->setCurrentWidget(ts__btkDetailsInfo);
    FLastpcActivePage = last;
}

// Builds the property tree in two parts: general information for any entry, then the groups of one
// variation, which exist only for catalogue entries. The info block may be missing, in which case
// its rows are left out.
void TfmMaterialsDBSearch::FillCatalogueDetails(TBasicMaterialDB *entry, const QString &country, int varId)
{
    vtBTKDetails->clear();
    meBTKDetail->clear();
    if (!entry)
        return;
    const QString yes = TrNM(QStringLiteral("yes"), QStringLiteral("oui"));
    const QString no = TrNM(QStringLiteral("no"), QStringLiteral("non"));
    const QString from = TrNM(QStringLiteral("startfrom"), QStringLiteral("depuis"));
    const QString until = TrNM(QStringLiteral("until"), QStringLiteral("jusqu'à"));
    const QString lang = ActiveMaterialLanguage();
    const TOMatdb_information *info = entry->information();

    QFont bold = vtBTKDetails->font();
    bold.setBold(true);
    // Adds one row; without a parent it goes to the top level. A caption starting with an
    // underscore is a text key: "_name" is looked up as "BTK_name". Kind 0 is a plain value, 1 a
    // main heading in bold dark red, 2 a bold subheading; the kind is stored with the row.
    auto add = [&](QTreeWidgetItem *parent, const QString &caption, const QString &value, int kind) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(vtBTKDetails);
        const QString shown =
            caption.startsWith(u'_') ? TrNM(QStringLiteral("BTK") + caption, caption) : caption;
        item->setText(0, shown);
        item->setText(1, value);
        item->setToolTip(0, shown);
        item->setToolTip(1, value);
        item->setData(0, Qt::UserRole, kind);
        if (kind == 1) {
            item->setFont(0, bold);
            item->setForeground(0, QColor(0x80, 0, 0));
        } else if (kind == 2) {
            item->setFont(0, bold);
        }
        return item;
    };
    // Creates the heading the first time a value is added to it and reuses it afterwards through
    // the slot reference. A group without values therefore never appears.
    auto group = [&](QTreeWidgetItem *&slot, const QString &groupCaption, const QString &caption,
                     const QString &value, QTreeWidgetItem *parent, int groupKind) {
        if (!slot) {
            slot = add(parent, groupCaption, QString(), groupKind);
            slot->setExpanded(true);
        }
        return add(slot, caption, value, 0);
    };
    // Lists the texts of other languages below a row, each different text once. If "Mur" is shown
    // and the pairs hold Wand, Mur, Wall and Wand again, two rows are added: Wand and Wall.
    auto variants = [&](QTreeWidgetItem *node, const TA2String &pairs, const QString &shown) {
        if (!node || pairs.isEmpty())
            return;
        QStringList seen{shown};
        for (const auto &[l, text] : pairs)
            if (!seen.contains(text)) {
                seen << text;
                add(node, l, text, 0);
            }
    };

    QTreeWidgetItem *root = add(nullptr, QStringLiteral("_Information"), QString(), 1);
    root->setExpanded(true);
    if (info) {
        const QVariant name = info->GetValueOf(country, lang, QStringLiteral("name.text"), true);
        if (!name.isNull() && !name.toString().isEmpty()) {
            QTreeWidgetItem *n = add(root, QStringLiteral("_name"), name.toString(), 0);
            vtBTKDetails->setCurrentItem(n);
            TA2String pairs;
            info->GetLangSpecificStrValuesOf(country, QStringLiteral("name.text"), pairs);
            variants(n, pairs, name.toString());
        }
    }
    QTreeWidgetItem *ref = add(root, QStringLiteral("_reference"), CompanyCaption(entry->company()), 0);
    if (const TMaterialList *list = List()) {
        int listId = -1;
        // CreationDate counts days, with the time of day as the fraction: 0.5 is noon of the
        // epoch's first day. It is computed in UTC, so daylight saving cannot shift it. A date of
        // zero or less adds no row.
        if (list->FindMaterialDB(entry->id, listId, false))
            if (const TMaterialsDB *db = list->MaterialsDBFromIndex(listId); db && db->CreationDate > 0)
                add(ref, QStringLiteral("_matdbdate"),
                    DayCountEpochStart(Qt::UTC)
                        .addMSecs(qint64(std::llround(db->CreationDate * MSecsPerDay)))
                        .toString(QStringLiteral("yyyy.MM.dd hh:mm")),
                    0);
    }
    if (info) {
        QStringList usage;
        const TMaterialsDBKindUsages k = info->kindUsages();
        if (k.wall)
            usage << TrNM(QStringLiteral("envwall"), QString());
        if (k.roof)
            usage << TrNM(QStringLiteral("envRoof"), QString());
        if (k.floor)
            usage << TrNM(QStringLiteral("envFloor"), QString());
        if (k.door)
            usage << TrNM(QStringLiteral("envDoor"), QString());
        // This row is present even when no usage flag is set; its value is then empty.
        add(root, QStringLiteral("_usage"), usage.join(QLatin1Char(',')), 0);

        QTreeWidgetItem *labels = nullptr;
        QStringList met;
        for (int i = 0;; ++i) {
            const TMatDBLabel l = info->GetLabelRecord(i);
            if (!l.valid)
                break;
            // Name and text may each be null in a valid record; they then count as empty.
            const QString name = l.name ? *l.name : QString();
            const QString text = l.text ? *l.text : QString();
            // The null character keeps the two parts apart. Without it, "ab" with "c" and "a" with
            // "bc" would give the same key, and the second label would be lost as a duplicate.
            const QString key = name + QChar(0) + text;
            if (met.contains(key))
                continue;
            met << key;
            // A leading underscore is cut from the label's name, because add() would otherwise
            // take the name for a text key and try to translate it.
            group(labels, TrNM(QStringLiteral("BTK_Labels"), QStringLiteral("Labels")),
                  name.startsWith(u'_') ? name.mid(1) : name, text, root, 2);
        }

        // Turns a day count into its calendar year. A missing, non-numeric or non-positive value
        // gives 0, which the code below treats as no limit.
        auto year = [](const QVariant &v) {
            const double d = v.toDouble();
            return d > 0 ? DayCountEpochStart(Qt::UTC).addDays(qint64(d)).date().year() : 0;
        };
        const int start = year(info->GetValueOf(country, lang, QStringLiteral("country.sellingfrom"), false));
        const int end = year(info->GetValueOf(country, lang, QStringLiteral("country.sellinguntil"), false));
        // Either limit may be missing. With 2005 and 2010 the French text reads "depuis 2005
        // jusqu'à 2010"; with the end alone it starts with a blank, which trimmed() removes.
        QString selling;
        if (start > 0)
            selling = from + QLatin1Char(' ') + QString::number(start);
        if (end > 0)
            selling += QLatin1Char(' ') + until + QLatin1Char(' ') + QString::number(end);
        selling = selling.trimmed();
        if (!selling.isEmpty())
            add(root, QStringLiteral("_Selling"), selling, 0);

        const QString expl =
            info->GetValueOf(country, lang, QStringLiteral("explanation.text"), true).toString();
        if (!expl.isEmpty()) {
            QTreeWidgetItem *e = add(root, QStringLiteral("_explanation"), expl, 0);
            TA2String pairs;
            info->GetLangSpecificStrValuesOf(country, QStringLiteral("explanation.text"), pairs);
            variants(e, pairs, expl);
        }
    }

    // The cast gives null for anything but a catalogue entry, and an unknown varId gives no
    // variation. In both cases the tree ends with the general information.
    auto *btk = dynamic_cast<TBTKMaterialDB *>(entry);
    const TOMatdb_variation *var = btk ? btk->GetVariation(varId) : nullptr;
    if (!var)
        return;
    auto value = [&](const char *prop) { return var->GetValueOf(country, lang, QLatin1String(prop), true); };
    // Adds a numeric property only when it is above zero, so missing and zero values neither get a
    // row nor bring up a heading. A variation with no thickness and no density has no geometry
    // group at all.
    auto number = [&](QTreeWidgetItem *&slot, const QString &gid, const QString &gdef, const char *caption,
                      const char *prop) {
        const double v = value(prop).toDouble();
        if (v > 0)
            group(slot, TrNM(gid, gdef), QLatin1String(caption), General(v), nullptr, 1);
    };
    QTreeWidgetItem *geometry = nullptr, *thermal = nullptr, *acoustic = nullptr, *other = nullptr,
                    *lcia = nullptr;
    const QString g = QStringLiteral("BTK_geometry"), gd = QStringLiteral("Géometrie");
    number(geometry, g, gd, "_Thick", "geometry.Thick");
    number(geometry, g, gd, "_density", "geometry.density");
    const QString t = QStringLiteral("BTK_thermal"), td = QStringLiteral("Thermique");
    number(thermal, t, td, "_U_value_without", "thermal.U_value_without");
    number(thermal, t, td, "_value_with", "thermal.U_value_with");
    number(thermal, t, td, "_U24", "thermal.U24");
    number(thermal, t, td, "_CM1", "thermal.CM1");
    number(thermal, t, td, "_CM2", "thermal.CM2");
    number(thermal, t, td, "_ETA1", "thermal.ETA1");
    number(thermal, t, td, "_ETA2", "thermal.ETA2");
    // This row has no condition, so every variation shows the thermal group. A missing value reads
    // as no.
    group(thermal, TrNM(t, td), QStringLiteral("_MetalCaldding"),
          value("thermal.MetalCaldding").toBool() ? yes : no, nullptr, 1);
    const QString a = QStringLiteral("BTK_acoustic"), ad = QStringLiteral("Acoustique");
    const QString explain = value("acoustic.ExplainAcoustic").toString();
    // Comes before the numbers, so the explanation, when there is one, is the first row of the
    // acoustic group.
    if (!explain.isEmpty()) {
        QTreeWidgetItem *n =
            group(acoustic, TrNM(a, ad), QStringLiteral("_ExplainAcoustic"), explain, nullptr, 1);
        TA2String pairs;
        var->GetLangSpecificStrValuesOf(country, QStringLiteral("acoustic.ExplainAcoustic"), pairs);
        variants(n, pairs, explain);
    }
    number(acoustic, a, ad, "_RwCalc", "acoustic.RwCalc");
    number(acoustic, a, ad, "_RwPrimeCalc", "acoustic.RwPrimeCalc");
    number(acoustic, a, ad, "_RwMesured", "acoustic.RwMesured");
    number(acoustic, a, ad, "_RwPrimeMesured", "acoustic.RwPrimeMesured");
    const QString o = QStringLiteral("BTK_Other"), od = QStringLiteral("Autres");
    const QString code = value("other.ProductCode").toString();
    if (!code.isEmpty())
        group(other, TrNM(o, od), QStringLiteral("_ProductCode"), General(StrToFloatDefInv(code, 0)), nullptr,
              1);
    number(other, o, od, "_Rademissivity", "other.Rademissivity");
    number(other, o, od, "_Radabsorp", "other.Radabsorp");
    const QString l = QStringLiteral("BTK_lcia"), ld = QStringLiteral("LCIA");
    number(lcia, l, ld, "_CO2_Eq", "lcia.CO2_Eq");
    number(lcia, l, ld, "_UBP", "lcia.UBP");
    number(lcia, l, ld, "_GreyEnergy", "lcia.GreyEnergy");
}

// Asks whether the label was hidden explicitly, which gives the right answer even while the dialog
// itself is not on screen.
bool TfmMaterialsDBSearch::ImageShown() const
{
    return !imBTK->isHidden();
}

// Shows the cached picture, or the download button in its place when there is no file or it cannot
// be read. An unreadable file also brings up the reader's error message; a missing one does not.
void TfmMaterialsDBSearch::LoadCatalogueImage()
{
    QImage image;
    bool shown = false;
    if (!FBTKImageHashfilename.isEmpty() && QFile::exists(FBTKImageHashfilename)) {
        QImageReader reader(FBTKImageHashfilename);
        if (reader.read(&image)) {
            QPixmap pm(image.size());
            // Pictures with transparent parts are drawn onto white, so the window colour does not
            // show through.
            pm.fill(Qt::white);
            QPainter p(&pm);
            p.drawImage(0, 0, image);
            // Painting must be finished before the pixmap is scaled or handed to the label.
            p.end();
            // Wide pictures are reduced to the label's width and narrower ones keep their size: at
            // a label width of 400, a picture of 800 is halved and one of 60 stays. The floor of
            // 100 covers a label that has not been given a proper width yet.
            const int w = std::max(100, imBTK->width());
            imBTK->setPixmap(pm.width() > w ? pm.scaledToWidth(w, Qt::SmoothTransformation) : pm);
            shown = true;
        } else {
            ShowUserError(reader.errorString());
        }
    }
    imBTK->setVisible(shown);
    bb__DownloadImage->setVisible(!shown);
}

// Fetches the picture of the shown entry into its cache file. Does nothing when the entry has no
// picture link.
void TfmMaterialsDBSearch::DownloadImage()
{
    if (FBTKImageUrl.isEmpty() || FBTKImageHashfilename.isEmpty())
        return;
    // The completion may come after this dialog is gone, or after another entry has been focused.
    // The guarded pointer covers the first case; the comparison with the remembered file name
    // covers the second, so a late picture does not replace the current one.
    QPointer<TfmMaterialsDBSearch> self(this);
    const QString file = FBTKImageHashfilename;
    ConstructionsBrowserHost().DownloadCatalogueImage(this, FBTKImageUrl, file, [self, file](bool) {
        // The picture there is shown, whether the fetch brought a new one or
        // left the old one.
        if (self && self->FBTKImageHashfilename == file)
            self->LoadCatalogueImage();
    });
}

void TfmMaterialsDBSearch::ImageDoubleClicked()
{
    // Fetched again; a failed fetch keeps the picture there is.
    DownloadImage();
}

// Shows the text belonging to the selected link below the list. The box is hidden when nothing is
// selected or the text is blank.
void TfmMaterialsDBSearch::LinkSelected()
{
    const QList<QTreeWidgetItem *> sel = lvBTKLinks->selectedItems();
    if (sel.isEmpty()) {
        meLinkText->clear();
        meLinkText->setVisible(false);
        return;
    }
    const QString text = sel.first()->data(2, Qt::UserRole).toString().trimmed();
    meLinkText->setPlainText(text);
    meLinkText->setVisible(!text.isEmpty());
}

void TfmMaterialsDBSearch::LinkDoubleClicked()
{
    const QList<QTreeWidgetItem *> sel = lvBTKLinks->selectedItems();
    if (sel.isEmpty())
        return;
    const QString address = sel.first()->text(2).trimmed();
    // Web and mail addresses only: a local document or program never opens
    // from a library's link.
    const bool web = address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                     address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
                     address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
    if (!web)
        return;
    ShellOpen(address);
}
