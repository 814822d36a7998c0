#pragma once

// The page of one window (sheet tsWindow): a window described by hand
// (frame, glazing, spacer, frame share or the frame calculator) or a product
// of a window producer's catalogue (producer, group, glazing and spacer,
// shape, frame), with its LCA inputs. The result pages draw its results;
// their controls are taken into the tabs by object name.

#include <QHash>
#include <QString>
#include <QWidget>

#include <array>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TEditingPages;
class TGlazing;
class TNumericEdit;
class TPirdWindow;
class TRadioGroup;
class TWinProducer;

// ---- the user LCA values of a window part ----------------------------------------------------
// "1" when used, else "0", "#", then per indicator 1 to 4 its abbreviation,
// "=", the invariant value and a blank.
QString UserLCAText(bool used, const std::array<double, 4> &values);
// Whether the values are used; each value by its indicator's abbreviation,
// 0 when missing or unreadable.
bool ParseUserLCAText(const QString &text, std::array<double, 4> &values);

// The LCA glazings a window may take, in the order offered.
const QStringList &LCAGlazingGuids();
// The window-group types of the producers' catalogue by their GUID text; an
// unknown text counts as a window.
int WinGroupTypeOf(const QString &guid);
// Maximum number of fixed leaves of a shape.
int MaxFixedLeaves(int shape);
// The fixed-leaf count a shape click gives in a group of that type.
int FixedLeavesOfShapeClick(int groupType, int shape);
// The frame-type names with their types, in the active language, sorted.
QList<QPair<QString, int>> WinFrameTypeNames();

class TWindowPage : public QWidget
{
    Q_OBJECT
  public:
    TWindowPage(TEditingPages &pages, QWidget *sheet);

    // ---- the page services
    void ShowWindowPage(TPirdWindow *win);
    void UpdateWindowPageState(TPirdWindow *win);
    void ShowWindowValues(TPirdWindow *win);
    void RefreshWindowFromWinDB(TPirdWindow *win);
    void AfterTranslate();
    // The result pages' controls given back to the sheet (before this page
    // goes).
    void ReturnResultControls();

    // ---- the producer sub-page
    void ShowWinDBValues(TPirdWindow *win);
    void SelectWinDBGroup(TPirdWindow *win);
    void ShowWinDBShapeState(TPirdWindow *win);
    void ShowWinDBShapeRadios(TPirdWindow *win);
    void FillWinDBGroups();
    void FillWinDBSpacerCombo(bool clear);
    void FillWinDBFrameCombo(bool clear);
    // The type of the group table's current row (0 window, 1 door, 2
    // window-door).
    int CurrentGroupType() const;

    // ---- the handlers
    void edWinNameChange();
    void WindowFieldChanged(QWidget *sender);
    void ckWinUserLCAGlazingClick();
    void cbWinDBProducerChange();
    void cbWinDBSpacebarChange();
    void imWinDBShapeClick(int tag);
    void WinDBFieldChanged(QWidget *sender);
    void dsWinDBDataChange();
    void cbWinParentZoneCategChange();
    void buProducerRessellerClick();
    void bbSearchGlzClick();
    void bbShowGlazingClick();
    void bbShowframeCalculatorClick();

    // ---- controls
    QLineEdit *edWinName;
    TNumericEdit *enNbObjects;
    QLabel *la__NbObjectsWindows;
    QCheckBox *ck__SwisswindowsProducts;
    // Why the window is not computed, in red, as the tree's panel says it.
    QLabel *laWinCalcMessage;
    QWidget *paWinTop;
    QStackedWidget *pcWinType;
    QWidget *tsWinStd, *tsWinProducer;
    // by hand
    TRadioGroup *rg__DimWinNew;
    QPushButton *bbShowframeCalculator;
    TNumericEdit *enWinArea;
    QLabel *laArea_BItem;
    // Says, in the detailed mode, that no dimensions give the sizes yet.
    QLabel *laWinDimsNotGiven;
    QCheckBox *ckFrm_FractionCheck;
    TNumericEdit *enFrm_Fraction;
    QLabel *laFrm_Fraction;
    QWidget *paWinFrame;
    QSlider *TBFrmBar;
    QCheckBox *ckInterLengthCheck;
    TNumericEdit *enInterLength;
    QLabel *laInterLength, *la__ThermalBridgeWindow, *laLength1Unit;
    QLabel *la__U_Value_LinWin, *la__U_Value_Lin_2, *laPhi;
    TNumericEdit *enU_Value_Lin;
    QCheckBox *ckWinFrameTypeCheck;
    QComboBox *cbWinFrameType, *cb__TypeMenuiserie;
    QLabel *la__TypeMenuiserie;
    TNumericEdit *enFrm_U_Value;
    QLabel *la__Frm_U_Value, *laFrm_U_ValueUnit;
    QCheckBox *ckglz_check;
    QComboBox *lcGlz_Type;
    QPushButton *bbSearchGlz, *bbShowGlazing;
    QLabel *laDescU, *laGP, *laTLum;
    TNumericEdit *englz_Kie, *englz_Gp, *englz_TLum, *englz_nb;
    QLabel *laglz_Kie, *laglz_Gp, *laglz_TLum, *la__glz_nb;
    QCheckBox *ckIsLCAGlazing;
    QComboBox *cbLCAGlazing;
    QLabel *encoeffUf, *encoeffUg, *encoeff_k_global;
    // producer
    QComboBox *cbWinDBProducer, *cbWinDBSpacebar, *cbWinDBFrame;
    QLabel *imProducer;
    QPushButton *buProducerResseller;
    QTableWidget *dgWinDB;
    QLabel *enWinDBU, *enWinDBGp, *enWinDBTlum;
    std::array<QRadioButton *, 7> ckWinDBShape{};
    std::array<QToolButton *, 7> imWinDBShape{};
    QToolButton *imWinDBDoorShape1;
    std::array<QToolButton *, 5> imWinDBWDShape{};
    QLabel *la__WinDBFixNumber, *la__WinDBHautTraverse, *laWinDBHautTraverseUnit, *la__WinDBFrame;
    QSpinBox *enWinDBFixNumber;
    TNumericEdit *enWinDBHautTraverse, *enSHD_WinWidth, *enShd_WinHeight;
    QCheckBox *ck__WinDBPoteauCheck, *ck__WinDBSecure, *ck__WinDBSelfCleaning;
    // LCA
    QGroupBox *gbWinParamsLCA;
    TNumericEdit *enWinLifespan;
    QLabel *laWinLifespanDefault, *la__LCAShutter;
    QCheckBox *ckWinLifeSpanAuto, *ck__WinHorsLCA;
    QComboBox *cbLCAShutter, *cbWinParentZoneCateg;
    std::array<QCheckBox *, 3> ckWinUserLCA{};                   // glazing, frame, shutter
    std::array<std::array<TNumericEdit *, 4>, 3> enWinUserLCA{}; // the same order
    QTabWidget *pcWin;
    QWidget *tsWin__PHB, *tsWin__Ecobilan;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // The window's sheet as high as its kind of window asks, or as its
    // controls need at its width.
    void FitWinTypeHeight();
    TPirdWindow *EditTarget();
    TPirdWindow *FocusedWindow();
    TWinProducer *ProducerOf(const TPirdWindow *win) const;
    QWidget *Find(const QString &name) const;
    void BuildStd();
    void BuildProducer();
    void BuildLCA();
    void FillFrameTypeCombo();
    void FillShutterCombo();
    // The frame list emptied and closed until a shape is chosen.
    void ClearWinDBFrames();
    void FillLCAGlazingCombo(const QString &selected);
    void FillGlazingLookup();
    void SelectGlazing(TGlazing *glz);
    void TakeGlazing(TGlazing *glz);
    // After a window field changed: its values recomputed and shown, then
    // the window marked.
    void Changed(TPirdWindow *win);
    // Whether the controls of a part of the user LCA values (glazing, frame,
    // shutter) show what text holds, to the decimals shown.
    bool ShowsUserLCAText(std::size_t part, const QString &text) const;
    // A box that gives the window a value of its own (frame share, glass
    // edge) ticked or unticked: ticked, the value starts at the one in use,
    // whatever the window holds, so that ticking alone changes no U value;
    // unticked before another value was typed, the window holds what it
    // held again, so that a tick and back leaves the window as it was. A
    // value typed there comes back with the next tick.
    void OwnValueTicked(TPirdWindow *win, QWidget *box, bool ticked, double &value, double inUse,
                        TNumericEdit *field);

    TEditingPages &FPages;
    QWidget *FSheet;
    // The user LCA texts of the window when its page opened, in the order
    // of the controls.
    struct {
        const TPirdWindow *Window = nullptr;
        std::array<QString, 3> Texts;
    } FUserLCAOpened;
    // What the last tick of each box did to a window's field: the value the
    // window held before, the one it started at, and whether the user typed
    // another since.
    struct TStartedValue {
        const TPirdWindow *Window = nullptr;
        double Before = 0, Started = 0;
        bool Typed = false;
    };
    QHash<const QWidget *, TStartedValue> FStartedValues;
};
