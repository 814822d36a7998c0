#pragma once

// The element page's construction picture and report preview: the picture
// of the focused element's construction (or the catalogue picture of a
// product) with its sides labelled, and two previews: the layer legend on
// "Résumé" and the building-physics report on "Physique du bâtiment".
// Requests are gathered: the preview is rebuilt once, 350 ms after the last
// request, and only when the element is still focused.

#include "results/ReportEngine.h"

#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

class IPageHost;
class QAction;
class QLabel;
class QTabWidget;
class QVBoxLayout;
class TPirdItem;
class TPirdElem;

// The pages of a prepared report, one under the other, scaled to the
// view's width.
class TReportPagesView : public QScrollArea
{
    Q_OBJECT
  public:
    explicit TReportPagesView(QWidget *parent = nullptr);
    void SetDocument(const TReportDocument &document);
    // No pages; not counted as a document shown.
    void Clear();
    const TReportDocument &Document() const { return FDocument; }
    int PageCount() const { return FDocument.PageCount(); }
    // How many documents were shown (tests).
    int ShownCount() const { return FShown; }
    // Scrolls by a wheel step; false when there are no pages.
    bool Scroll(int wheelDelta);

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    void Render();
    int PageWidth() const;
    TReportDocument FDocument;
    QWidget *FContent = nullptr;
    QVBoxLayout *FLayout = nullptr;
    int FShown = 0;
    int FRenderedWidth = 0;
};

class TElementReportPreview : public QWidget
{
    Q_OBJECT
  public:
    explicit TElementReportPreview(QWidget *parent = nullptr);

    QTabWidget *pcItem;
    QWidget *tsItem__Summary;
    QWidget *tsItem__PHB;
    QLabel *imConstruction;
    QLabel *laConsTopLeft, *laConsTopRight, *laConsBottom;
    QLabel *laOriginalName;
    TReportPagesView *frxPreviewItem;
    TReportPagesView *frxPrevItem;

    void Retranslate();
};

// The controller: the timer, the pending element and the reports of the
// previewed element.
class TElementReportPreviewer : public QObject
{
    Q_OBJECT
  public:
    TElementReportPreviewer(IPageHost &host, TElementReportPreview &page, QObject *parent = nullptr);

    void DelayReportUpdate(TPirdItem *item);
    void UpdateElementReportPreview(TPirdItem *item);
    // The page's tab changed: the tab's preview shown again.
    void ItemTabChanged();
    // A wheel step over the element page: the shown tab's preview scrolls
    // when it has pages.
    bool Wheel(int delta);
    QTimer &Timer() { return FTimer; }
    // Previews the models the report module holds as they stand (the
    // developer checks and tests).
    void PreviewPreparedModels();
    // The project was closed, opened or created: nothing of the former one
    // is shown or asked for any more, until the next preview.
    void ProjectReplaced();

    // The composite of the physics tab: cleared, then the report copied in.
    const TReportDocument &Composite() const { return FComposite; }

  private:
    void Tick();
    // Where the widgets of the editing page that follow the construction
    // are found; null when the page has none.
    QWidget *EditingWidget(const char *name) const;
    QAction *DownloadAction() const;

    IPageHost &FHost;
    TElementReportPreview &FPage;
    QTimer FTimer;
    TPirdElem *FDelayedElemToReport = nullptr; // compared by identity, never read
    bool FHasReport = false;
    // The models of the report module when this preview made them: another
    // list there (emptied, freed with the library objects it pointed to, or
    // made by a print) is not this preview's.
    quint64 FModels = 0;
    TReportDocument FComposite;
    QImage FitemBitmap;
};
