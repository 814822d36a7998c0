/*
 * Shows the focused element's drawing or picture, its materials legend and its building-physics
 * report. A request starts a short timer, and when it fires for an element still in focus, the
 * shared report models are filled from its library entry and the summary is redrawn. The page
 * images are then made for the tab in front alone; switching tabs makes those of the other. Other
 * code can refill the shared models at any time, so the previewer remembers their generation
 * number and, when it no longer matches, shows no pages and asks for a new preview. The scrolling
 * view keeps its document and paints it again whenever its width changes.
 */
#include "results/ui/ElementReportPreview.h"

#include "results/ReportModelsModule.h"

#include "common/AppTexts.h"
#include "common/Translater.h"
#include "common/widgets/Guarded.h"
#include "core/Folders.h"
#include "core/dmTormeli.h"
#include "core/ui/ElementCommands.h"
#include "core/ui/PageHost.h"
#include "materials/MatDBEntries.h"
#include "materials/MaterialList.h"
#include "project/PirdItem.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------
// TReportPagesView

TReportPagesView::TReportPagesView(QWidget *parent) : QScrollArea(parent)
{
    // The content follows the width of the viewport, so pages drawn narrower than it stay centred.
    setWidgetResizable(true);
    setBackgroundRole(QPalette::Dark);
    FContent = new QWidget;
    FLayout = new QVBoxLayout(FContent);
    FLayout->setContentsMargins(6, 6, 6, 6);
    FLayout->setSpacing(6);
    // The stretch at the end holds a short document at the top. Render removes it with the pages
    // and adds it again after them.
    FLayout->addStretch();
    setWidget(FContent);
}

// The view keeps a document of its own to draw from at each change of width, so the caller's may
// be a local variable. FShown counts the documents set; Clear does not add to it.
void TReportPagesView::SetDocument(const TReportDocument &document)
{
    FDocument = document;
    ++FShown;
    FRenderedWidth = 0;
    Render();
}

void TReportPagesView::Clear()
{
    FDocument.Clear();
    FRenderedWidth = 0;
    Render();
}

// A change of height alone redraws nothing, since the size of the pages depends on the width.
void TReportPagesView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (PageWidth() != FRenderedWidth)
        Render();
}

// The width the pages are drawn at leaves room for the vertical scroll bar
// whether it shows or not: the pages then look the same whichever document
// was shown before, and the bar coming or going draws nothing again.
int TReportPagesView::PageWidth() const
{
    const int bar = verticalScrollBar()->sizeHint().width();
    // With 814 pixels available and a bar of 17, pages are drawn 783 wide. The layout's margins
    // use 12 of the 14 pixels. The floor of 200 keeps the image usable before the view has its
    // real size.
    return std::max(200, maximumViewportSize().width() - bar - 14);
}

void TReportPagesView::Render()
{
    // Empties the layout completely. The stretch is an item too, whose widget() is null, and
    // deleting null does nothing. Taking an item out does not delete its widget, so both are
    // deleted here.
    while (QLayoutItem *item = FLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const int width = PageWidth();
    FRenderedWidth = width;
    const int total = FDocument.PageCount();
    for (int i = 0; i < total; ++i) {
        const QSizeF mm = FDocument.Pages[std::size_t(i)].SizeMm;
        // Pixels per millimetre: a page of 210 by 297 mm at a width of 840 gives 4, so an image of
        // 840 by 1188. The width of a page must not be zero.
        const double scale = width / mm.width();
        QImage image(width, int(mm.height() * scale), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is turned into a pixmap.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            // From here on PaintReportPage can draw in millimetres, whatever the width of the
            // view.
            painter.scale(scale, scale);
            PaintReportPage(painter, FDocument, i);
        }
        auto *label = new QLabel;
        label->setPixmap(QPixmap::fromImage(image));
        FLayout->addWidget(label, 0, Qt::AlignHCenter);
    }
    FLayout->addStretch();
}

// Returns false when there is no page, so the caller can leave the wheel to others.
bool TReportPagesView::Scroll(int wheelDelta)
{
    if (PageCount() == 0)
        return false;
    QScrollBar *bar = verticalScrollBar();
    // A wheel notch is 120: a delta of 240 moves the bar up by six single steps, a negative one
    // down. The bar keeps the value within its range.
    bar->setValue(bar->value() - wheelDelta / 120 * bar->singleStep() * 3);
    return true;
}

// ---------------------------------------------------------------------------
// TElementReportPreview

TElementReportPreview::TElementReportPreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnItemReport"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    laOriginalName = new QLabel(this);
    laOriginalName->setObjectName(QStringLiteral("laOriginalName"));
    layout->addWidget(laOriginalName);
    pcItem = new QTabWidget(this);
    pcItem->setObjectName(QStringLiteral("pcItem"));
    layout->addWidget(pcItem, 1);

    tsItem__Summary = new QWidget;
    tsItem__Summary->setObjectName(QStringLiteral("tsItem__Summary"));
    auto *grid = new QGridLayout(tsItem__Summary);
    laConsTopLeft = new QLabel(tsItem__Summary);
    laConsTopLeft->setObjectName(QStringLiteral("laConsTopLeft"));
    laConsTopRight = new QLabel(tsItem__Summary);
    laConsTopRight->setObjectName(QStringLiteral("laConsTopRight"));
    laConsTopRight->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    laConsBottom = new QLabel(tsItem__Summary);
    laConsBottom->setObjectName(QStringLiteral("laConsBottom"));
    laConsBottom->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    imConstruction = new QLabel(tsItem__Summary);
    imConstruction->setObjectName(QStringLiteral("imConstruction"));
    // UpdateElementReportPreview takes the size of its drawing from this label, so changing it
    // here changes the drawing too.
    imConstruction->setFixedSize(260, 140);
    imConstruction->setAlignment(Qt::AlignCenter);
    frxPreviewItem = new TReportPagesView(tsItem__Summary);
    frxPreviewItem->setObjectName(QStringLiteral("frxPreviewItem"));
    grid->addWidget(laConsTopLeft, 0, 0);
    grid->addWidget(laConsTopRight, 0, 1);
    grid->addWidget(imConstruction, 1, 0, 1, 2);
    grid->addWidget(laConsBottom, 2, 1);
    // The preview stands right of the drawing over all four rows and takes the spare width. Row 3
    // has nothing else in it and absorbs the spare height, which keeps the labels close to the
    // drawing.
    grid->addWidget(frxPreviewItem, 0, 2, 4, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);

    tsItem__PHB = new QWidget;
    tsItem__PHB->setObjectName(QStringLiteral("tsItem__PHB"));
    auto *phb = new QVBoxLayout(tsItem__PHB);
    phb->setContentsMargins(0, 0, 0, 0);
    frxPrevItem = new TReportPagesView(tsItem__PHB);
    frxPrevItem->setObjectName(QStringLiteral("frxPrevItem"));
    phb->addWidget(frxPrevItem);

    // Added without titles, which Retranslate sets; the tab control takes ownership of both pages.
    pcItem->addTab(tsItem__Summary, QString());
    pcItem->addTab(tsItem__PHB, QString());
    Retranslate();
}

// Can be called again after a change of language. It goes by position, so these two tabs must
// remain the first ones: tabs added by others belong after them.
void TElementReportPreview::Retranslate()
{
    pcItem->setTabText(0, AppTexts().Translate(QStringLiteral("tsItem_Summary"), QStringLiteral("Résumé")));
    pcItem->setTabText(
        1, AppTexts().Translate(QStringLiteral("tsItem_PHB"), QStringLiteral("Physique du bâtiment")));
}

// ---------------------------------------------------------------------------
// TElementReportPreviewer

TElementReportPreviewer::TElementReportPreviewer(IPageHost &host, TElementReportPreview &page,
                                                 QObject *parent)
    : QObject(parent), FHost(host), FPage(page)
{
    FTimer.setObjectName(QStringLiteral("tmDelayUpdReport"));
    FTimer.setInterval(350);
    // One request gives one tick; Tick starts the timer again itself when it has to wait.
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, [this] { Guarded(&FPage, [this] { Tick(); }); });
    connect(FPage.pcItem, &QTabWidget::currentChanged, this,
            [this] { Guarded(&FPage, [this] { ItemTabChanged(); }); });
}

// Each call starts the 350 ms anew, so moving quickly through a list of elements builds a preview
// for the last one. The item is not owned, and Tick merely compares the pointer with the focused
// element.
void TElementReportPreviewer::DelayReportUpdate(TPirdItem *item)
{
    FTimer.stop();
    FDelayedElemToReport = item;
    FTimer.start();
}

void TElementReportPreviewer::Tick()
{
    FTimer.stop();
    // The request is dropped here and not put off: a new DelayReportUpdate is needed once the
    // update is over.
    if (FHost.UpdatingFromData())
        return;
    // A print of the report module's models is open (its dialog runs the
    // event loop): the preview would put its own models in their place, and
    // the print would show them. It waits until the print ends.
    if (const TdmReportModels *module = ReportModelsModule(); module && module->ShowingModels()) {
        FTimer.start();
        return;
    }
    TPirdElem *focused = FHost.GetFocusedElement(false);
    // If the focus has moved on meanwhile, the request has lost its purpose. Comparing before use
    // also means that the remembered pointer is not followed when its element is gone.
    if (!focused || focused != FDelayedElemToReport)
        return;
    UpdateElementReportPreview(dynamic_cast<TPirdItem *>(focused));
}

// Looks up a control of the element sheet by object name. The result is null when the sheet or the
// control does not exist, so each caller tests it.
QWidget *TElementReportPreviewer::EditingWidget(const char *name) const
{
    QWidget *sheet = FHost.InfoSheet(QStringLiteral("tsItem"));
    return sheet ? sheet->findChild<QWidget *>(QString::fromLatin1(name)) : nullptr;
}

QAction *TElementReportPreviewer::DownloadAction() const
{
    TElementCommands *commands = FHost.GetElementCommands();
    return commands ? commands->ac__DownloadImage : nullptr;
}

void TElementReportPreviewer::UpdateElementReportPreview(TPirdItem *item)
{
    TdmReportModels &module = PrepareReportModels(true);
    // Cleared before anything is built: if the item is null or has no entry, ItemTabChanged below
    // then shows empty pages and not those of the previous element.
    FHasReport = false;
    FComposite.Clear();
    TBasicMaterialDB *entry = nullptr;
    QString entryName;
    if (item && item->LoadMatDB(true)) {
        QString country;
        int variation = 0;
        entry = item->getMatDBInfos(country, entryName, variation);
        if (entry) {
            // Its building physics as its page says it: no figure where it
            // shows none.
            module.MatModels().AddMatDB(entry, country, variation, item->Getcalcoptions(), item->caption(),
                                        item->GlaserWantedMonth, item->GlaserDrawOpt, nullptr,
                                        item->NotComputedFor(TPirdCalc::pcPhysics));
            FHasReport = module.getMaterialReport2(TMatReportOption::matrptO_AllExceptFirstAndCommentsAndLCA,
                                                   false) != nullptr;
            // Taken after the report is made, so it stands for the models as this preview left
            // them. Any later difference tells ItemTabChanged that they are no longer its own.
            FModels = module.MatModels().Generation();
        }
    }
    // A null entry counts as no construction, which hides the edit action and the month list.
    const bool isConstruction = entry && entry->MaterialType() == TMDBMaterialType::mdbmatTypeConstruction;
    if (TElementCommands *commands = FHost.GetElementCommands())
        if (commands->acPird__ItemEdit)
            commands->acPird__ItemEdit->setVisible(isConstruction);
    for (const char *name : {"la__GlaserWantedMonth", "cbGlaserWantedMonth"})
        if (QWidget *w = EditingWidget(name))
            w->setVisible(isConstruction);
    QWidget *print = EditingWidget("bbPIRDItemPrint");
    QWidget *editLinked = EditingWidget("bb__EditLinkedConstruction");
    // Puts the print button 4 pixels right of the other one. This is done just where both share a
    // parent without a layout, as a layout would set the positions itself.
    if (print && editLinked && print->parentWidget() == editLinked->parentWidget() &&
        !print->parentWidget()->layout())
        print->move(editLinked->geometry().right() + 4, editLinked->y());

    const QSize size = FPage.imConstruction->size();
    // At least one pixel each way, because a QPainter cannot draw on an image of size zero.
    FitemBitmap = QImage(std::max(1, size.width()), std::max(1, size.height()), QImage::Format_RGB32);
    FPage.imConstruction->clear();
    QAction *download = DownloadAction();
    bool showDownload = false;
    QImage picture;
    if (isConstruction) {
        FitemBitmap.fill(Qt::white);
        QPainter painter(&FitemBitmap);
        // The item cannot be null here: a construction needs an entry, and an entry is looked up
        // just for an item that exists.
        item->DrawTo(&painter, FitemBitmap.width(), FitemBitmap.height());
        painter.end();
        picture = FitemBitmap;
    } else {
        QString url, hashName;
        // Both the data module and its dictionary may be absent: without the module the language
        // is empty, without the dictionary the first key is taken.
        const TMaterialList *list = dmTormeli ? dmTormeli->MaterialList() : nullptr;
        const QString lang =
            list ? list->LanguageKeys().value(dmTormeli->dico() ? dmTormeli->dico()->ActiveLang() : 0)
                 : QString();
        if (entry && entry->FindFirstImageURLAndHash(lang, url, hashName) && !hashName.isEmpty()) {
            const QString file = GetLibraryFolder(libfolder_cacheMCT) + hashName;
            // Nothing is fetched here. A picture already in the cache folder is shown; one that is
            // not there makes the download action visible and leaves the frame white.
            showDownload = !QFileInfo::exists(file);
            if (!showDownload)
                picture.load(file);
        }
        // Covers an entry without a picture, a picture not yet in the cache and a file that could
        // not be read.
        if (picture.isNull()) {
            FitemBitmap.fill(Qt::white);
            picture = FitemBitmap;
        }
    }
    if (download)
        download->setVisible(showDownload);
    // Keeps the proportions: a picture of 520 by 520 becomes 140 by 140 in the frame of 260 by
    // 140, and the label centres it.
    FPage.imConstruction->setPixmap(
        QPixmap::fromImage(picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));

    // The sides of the drawing.
    const QString interior = AppTexts().Translate(QStringLiteral("interior"), QStringLiteral("Intérieur"));
    const QString exterior = AppTexts().Translate(QStringLiteral("exterior"), QStringLiteral("Extérieur"));
    // Without an item the labels are those of a wall.
    const TParentEnveloppeType envType = item ? item->OwnerEnvType : TParentEnveloppeType::evtp_wall;
    const bool horizontal =
        envType == TParentEnveloppeType::evtp_roof || envType == TParentEnveloppeType::evtp_floor;
    // A wall has its second side named below the drawing, a roof or a floor at the top right. The
    // label at the top left serves in all cases, so the texts below must go to the label made
    // visible here.
    FPage.laConsBottom->setVisible(envType == TParentEnveloppeType::evtp_wall);
    FPage.laConsTopRight->setVisible(horizontal);
    // An internal element has the interior on both sides, so this case comes before the kinds of
    // envelope.
    if (item && item->IsInternal) {
        FPage.laConsTopLeft->setText(interior);
        (horizontal ? FPage.laConsTopRight : FPage.laConsBottom)->setText(interior);
    } else if (envType == TParentEnveloppeType::evtp_roof) {
        FPage.laConsTopLeft->setText(exterior);
        FPage.laConsTopRight->setText(interior);
    } else if (envType == TParentEnveloppeType::evtp_floor) {
        FPage.laConsTopLeft->setText(interior);
        FPage.laConsTopRight->setText(exterior);
    } else {
        FPage.laConsTopLeft->setText(interior);
        FPage.laConsBottom->setText(exterior);
    }

    QWidget *nameEdit = EditingWidget("edItemName");
    // Lines the name up with the name field of the editing sheet, or with the left edge when there
    // is none.
    FPage.laOriginalName->setContentsMargins((nameEdit ? nameEdit->x() : 0) + 4, 0, 0, 0);
    FPage.laOriginalName->setText(entry ? entryName : QString());
    // Last, because it relies on FHasReport and FModels as set above.
    ItemTabChanged();
}

void TElementReportPreviewer::ItemTabChanged()
{
    TdmReportModels *module = ReportModelsModule();
    // The models are shared, so having made a report once is not enough: the generation must still
    // be the one remembered then.
    const bool ours = FHasReport && module && module->MatModels().Generation() == FModels;
    if (FHasReport && !ours) {
        // The models went (a print, a library object they pointed to freed):
        // the focused element's preview is made again.
        FHasReport = false;
        // The pages stay empty until the timer fires and the preview is rebuilt. As FHasReport is
        // now false, further tab changes do not ask again.
        if (auto *item = dynamic_cast<TPirdItem *>(FHost.GetFocusedElement(false)))
            DelayReportUpdate(item);
    }
    if (FPage.pcItem->currentWidget() == FPage.tsItem__Summary) {
        TReportDocument legend;
        if (ours)
            PrepareReport(module->frMaterialsLegend(), legend);
        // Also set when the models are not ours: the empty document then removes the old pages.
        FPage.frxPreviewItem->SetDocument(legend);
        return;
    }
    // The composite shows this report once, whatever the number of
    // switches.
    FComposite.Clear();
    if (ours)
        AddToCompositeReport(FComposite, module->frModels(), false);
    FPage.frxPrevItem->SetDocument(FComposite);
}

// For models that the caller has already filled: makes the report from them and shows it, leaving
// the drawing, the labels and the name as they are. The module may be absent, in which case the
// pages are empty.
void TElementReportPreviewer::PreviewPreparedModels()
{
    TdmReportModels *module = ReportModelsModule();
    FHasReport = module && module->getMaterialReport2(
                               TMatReportOption::matrptO_AllExceptFirstAndCommentsAndLCA, false) != nullptr;
    FModels = module ? module->MatModels().Generation() : 0;
    ItemTabChanged();
}

void TElementReportPreviewer::ProjectReplaced()
{
    // The timer is stopped and the pointer dropped first, so no pending request can refer to an
    // element of the former project.
    FTimer.stop();
    FDelayedElemToReport = nullptr;
    FHasReport = false;
    FComposite.Clear();
    FPage.frxPreviewItem->Clear();
    FPage.frxPrevItem->Clear();
    FPage.imConstruction->clear();
    FPage.laOriginalName->clear();
}

// Returns true when a preview took the wheel; on false the caller can let it go its usual way. A
// delta goes to the view of the tab in front.
bool TElementReportPreviewer::Wheel(int delta)
{
    if (FHost.ActiveInfoSheet() != FHost.InfoSheet(QStringLiteral("tsItem")))
        return false;
    // A dropped-down list keeps its wheel.
    if (QApplication::activePopupWidget())
        return false;
    // The element page adds its own tabs to this tab control: their pages
    // keep the wheel.
    QWidget *tab = FPage.pcItem->currentWidget();
    if (tab == FPage.tsItem__Summary)
        return FPage.frxPreviewItem->Scroll(delta);
    if (tab == FPage.tsItem__PHB)
        return FPage.frxPrevItem->Scroll(delta);
    return false;
}
