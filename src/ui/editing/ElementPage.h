#pragma once

// The page of one opaque element or door (sheet tsItem): its name, area,
// zone, element type and situation, the construction commands, the product
// advert, and the tabs of its summary, building physics and LCA (whose
// results the result pages draw; their controls are taken into the tabs by
// object name).

#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TEditingPages;
class TNumericEdit;
class TPirdItem;

// The zone list of the element and window pages: heated (-1), unheated (0)
// and the twelve zone categories (1 to 12), in the active language; the
// selected object is kept.
void FillZoneCategoryCombo(QComboBox *combo);

class TElementPage : public QWidget
{
    Q_OBJECT
  public:
    // Built into sheet (the window's tsItem), taking the result pages'
    // controls found there.
    TElementPage(TEditingPages &pages, QWidget *sheet);

    // ---- the page services
    void ShowElementPage(TPirdItem *item);
    void UpdateElementPageState(TPirdItem *item);
    void FillItemGroupCombo(TPirdItem *item);
    void AfterTranslate();
    // The result pages' controls given back to their page (before this
    // page goes).
    void ReturnResultControls();

    // ---- the handlers
    void edItemNameChange();
    void edItemNameExit();
    void edItemAreaChange();
    void cbParentZoneCategChange();
    void sbEnvClick(int tag);
    void cb__LCASituationChange();
    void cbItemGroupChange();
    void cbGlaserWantedMonthChange();
    void ckItem__GlaserDrawOptClick();
    void ckItem__PresentInReportClick();
    void laOriginalNameDblClick();
    void bbEditGroupClick();
    void bbAddGroupClick();

    QLabel *laElement, *laOriginalName, *la__ItemArea, *laItemAreaUnit;
    // The element's calculation message; hidden while it is ready.
    QLabel *laItemCalcMessage;
    QLineEdit *edItemName;
    TNumericEdit *edItemArea;
    QComboBox *cbParentZoneCateg, *cbItemGroup, *cb__LCASituation;
    QComboBox *cbGlaserWantedMonth = nullptr;
    QGroupBox *rgItem__ElemType, *gbItem__Situation, *gb__Advert;
    QToolButton *sbEnvWall, *sbEnvRoofSlanted, *sbEnvRoofFlat, *sbEnvFloor, *sbIntWall, *sbIntFloor;
    QButtonGroup *FTypeButtons;
    QPushButton *bbAddGroup, *bbEditGroup;
    QCheckBox *ckItem__GlaserDrawOpt, *ckItem__PresentInReport;
    QPushButton *bb__EditLinkedConstruction, *bbItemChange, *bbDownloadImage, *bbItemPrint, *bbZel,
        *bbRibuild;
    QLabel *laAdvertName, *laAdvertDesc, *la__AdvertLink;
    QPushButton *bbNextAdvert;
    QTabWidget *pcItem;
    QWidget *tsItem__Summary, *tsItem__PHB, *tsItem__Ecobilan;
    QWidget *paItemResumeU, *paItemResumeLCA;

    // The filter of the advert shown last.
    QString FAdsFilter;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // The focused element when an edit may write it: nullptr while the page
    // is filled, without project or when the focus is no opaque element.
    TPirdItem *EditTarget();
    QWidget *Find(const QString &name) const;
    // Puts w into a tab page, its own or one the report preview made.
    static void AddToTabPage(QWidget *page, QWidget *w);

    TEditingPages &FPages;
    QWidget *FSheet;
    // The report preview whose tab control and label the page took in.
    QPointer<QWidget> FReportHost;
};
