/*
 * Builds and drives the page that edits the focused TPirdWindow, either by hand-typed values or as
 * a product of the window catalogue. Opening a window copies its fields into the controls while
 * the host's updating flag is set. Edit handlers ask EditTarget for the window and get null during
 * such filling, so showing a value never writes it back. A real edit goes to the window and then,
 * mostly through Changed, to the results. The catalogue choices form a chain of producer, group,
 * spacer, shape and frame, where a new choice resets the ones after it.
 */
#include "ui/editing/WindowPage.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/ElementPage.h"
#include "ui/editing/PageUtils.h"

#include "core/dmTormeli.h"
#include "core/ui/DialogLaunchers.h"
#include "core/ui/PageHost.h"

#include "common/BitmapUtils.h"
#include "common/ModelRevision.h"
#include "common/StrUtils.h"
#include "common/widgets/AdaptivePair.h"
#include "common/widgets/ControlUtils.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/NumericEdit.h"
#include "materials/Glazings.h"
#include "materials/WindowsDB.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{
// Names a widget inside the expression that creates it. The object names are more than labels:
// Find and the findChild calls look controls up by them, so renaming one here can silently break
// such a lookup.
template <class T> T *Named(T *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}
// Takes the name as a Latin-1 literal, so names passed here must be plain ASCII or Latin-1.
template <class T> T *Named(T *w, const char *name)
{
    return Named(w, QString::fromLatin1(name));
}

// Indexed by the TWinFrameType value, in step with FrameTypeFrench. A new frame type needs an
// entry at the same index in both tables, since WinFrameTypeNames pairs them by position.
const char *const FrameTypeIdents[WinFrameTypeCount] = {
    "FrmWoodMetal", "FrmPVC",       "FrmMetIso",    "FrmWood0",     "FrmWood1",  "FrmWood2",
    "FrmWood3",     "FrmWood4",     "FrmWood5",     "FrmWood6",     "FrmWood7",  "FrmPVCMetal",
    "FrmPVCEmpty0", "FrmPVCEmpty1", "FrmPVCAluins", "FrmWoodAluXL", "FrmPVCXL",  "FrmMetal0",
    "FrmMetal1",    "FrmMetal2",    "FrmMetal3",    "FrmMetal4",    "FrmMetal5", "FrmMetal6",
};
// The fallback texts for the idents above. They hold accented letters and are therefore read with
// fromUtf8, while the idents are read with fromLatin1.
const char *const FrameTypeFrench[WinFrameTypeCount] = {
    "Bois-métal  60\tmm",
    "Matière synthétique 50\tmm",
    "Profilés métalliques isolés",
    "Bois  20\tmm",
    "Bois  30\tmm",
    "Bois  40\tmm",
    "Bois  50\tmm",
    "Bois  70\tmm",
    "Bois  100\tmm",
    "Bois  130\tmm",
    "Bois  160\tmm",
    "Polyuretane - métal 50\tmm",
    "PVC - vide  50\tmm",
    "PVC - vide - 3 chambres 50 mm",
    "PVC - Alu isolé",
    "Bois/Alu - XL®",
    "PVC - XL®",
    "Profilés métalliques avec coupure thermique 4mm 50\tmm",
    "Profilés métalliques avec coupure thermique 6mm 50\tmm",
    "Profilés métalliques avec coupure thermique 8mm 60\tmm",
    "Profilés métalliques avec coupure thermique 10mm 60\tmm",
    "Profilés métalliques avec coupure thermique 12mm 80\tmm",
    "Profilés métalliques avec coupure thermique 15mm 80\tmm",
    "Profilés métalliques avec coupure thermique 20mm 100\tmm",
};
// The position in this list is the group type number. FillWinDBGroups turns the type into its GUID
// for the table row and WinGroupTypeOf turns it back, so reordering the list changes what the rows
// mean. The entries are upper case because the lookup compares upper case.
const QStringList GroupTypeGuids = {QStringLiteral("67105D86-A61B-45D2-BCE7-8014D12D7D85"),
                                    QStringLiteral("5C2D0512-EB84-4974-88F0-C2388620C463"),
                                    QStringLiteral("751047A8-F331-46F5-839A-A3E7600B5327")};

// The two-letter code that getInfoValue expects for catalogue texts. The language number is the
// index, so 2 gives "en", and a number outside 0 to 3 or a missing dmTormeli gives "fr".
QString LangCode()
{
    static const char *const codes[4] = {"fr", "de", "en", "it"};
    const int lang = dmTormeli ? dmTormeli->ActiveLang() : 0;
    return QString::fromLatin1(codes[lang >= 0 && lang < 4 ? lang : 0]);
}

// Language 0 stands in when dmTormeli does not exist, which is the same language GlazingName falls
// back to.
int ActiveLanguage()
{
    return dmTormeli ? dmTormeli->ActiveLang() : 0;
}

// Tries the active language, then language 0, then the glazing's own name and last its UqName, so
// a glazing without translations still gets an entry text in the lists.
QString GlazingName(const TGlazing *glz)
{
    QString name = glz->GetTranslatedName(ActiveLanguage());
    if (name.isEmpty())
        name = glz->GetTranslatedName(0);
    if (name.isEmpty())
        name = glz->FData.Name.isEmpty() ? glz->UqName() : glz->FData.Name;
    return name;
}

QString Number(double value, int digits)
{
    return QLocale().toString(TdmTormeli::RoundDecimals(value, digits), 'g', 15);
}

// A drawn pictogram of a window shape: the leaves side by side, the fixed
// ones crossed out, a transom above for shapes 5 and 6.
QIcon ShapeIcon(int shape, bool door)
{
    QPixmap pix(40, 48);
    pix.fill(Qt::white);
    QPainter p(&pix);
    p.setPen(QPen(Qt::black, 1));
    // Shapes 2, 5 and 6 have two leaves, and shapes 1, 3 and 4 as many as their number.
    const int leaves = shape == 3 ? 3 : shape == 4 ? 4 : shape == 1 ? 1 : 2;
    // The leaves start at 14 under a transom and at 2 otherwise. The height below only places the
    // middle of a leaf: 44 - 2 + 2 = 44 without a transom puts it at 24, and 44 - 14 + 2 = 32 with
    // one puts it at 30.
    const int top = shape >= 5 ? 14 : 2;
    const int height = door ? 44 : 44 - top + 2;
    p.drawRect(2, 2, 35, 43);
    if (shape >= 5)
        p.drawLine(2, top, 37, top);
    // The width of one leaf in pixels, kept fractional: four leaves are 8.75 wide, with the
    // partitions at 10.75, 19.5 and 28.25.
    const double w = 35.0 / leaves;
    for (int i = 1; i < leaves; ++i)
        p.drawLine(QPointF(2 + w * i, top), QPointF(2 + w * i, 45));
    // Draws two strokes per leaf that meet 3 pixels from its left edge at mid height.
    for (int i = 0; i < leaves; ++i) {
        const QPointF a(2 + w * i + w / 2, top + 4), b(2 + w * i + 3, top + height / 2.0);
        p.drawLine(a, b);
        p.drawLine(b, QPointF(a.x(), 41));
    }
    return QIcon(pix);
}
} // namespace

// ---- free helpers ---------------------------------------------------------------------------------

QString UserLCAText(bool used, const std::array<double, 4> &values)
{
    // Writes a flag, a hash sign and then one "abbreviation=value" pair per indicator position,
    // separated by spaces. Numbers are written by FloatToStrInv and read back by StrToFloatDefInv,
    // so writer and reader must stay a pair. The values are kept even when the flag is 0.
    QString text = used ? QStringLiteral("1#") : QStringLiteral("0#");
    for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k) {
        const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(k);
        // Positions count from 1 and the array from 0, hence k - 1. A position without an
        // indicator writes an empty abbreviation, and the reader skips that position.
        text += (ind ? ind->abr : QString()) + QLatin1Char('=') + FloatToStrInv(values[std::size_t(k - 1)]) +
                QLatin1Char(' ');
    }
    return text + QLatin1Char(' ');
}

// Reads what UserLCAText writes and returns whether the values are in use. The array is zeroed
// first, so an indicator missing from the text reads as 0, and an empty text gives false with four
// zeros.
bool ParseUserLCAText(const QString &text, std::array<double, 4> &values)
{
    values.fill(0);
    const int hash = text.indexOf(QLatin1Char('#'));
    // The flag is the part before the hash sign. In a text without one, section returns the whole
    // text, so a bare "1" still reads as used, with all values 0.
    const bool used = text.section(QLatin1Char('#'), 0, 0).trimmed() == QLatin1String("1");
    if (hash < 0)
        return used;
    const QStringList parts = text.mid(hash + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (TIndPos k = IndPosFirst; k <= IndPosLast; ++k) {
        const TLCAIndicator *ind = LCAIndicatorSource().indicatorAtPos(k);
        if (!ind)
            continue;
        // The equals sign belongs to the key, so an abbreviation that is the beginning of a longer
        // one does not match the longer one's pair. Pairs are found by name and not by place, and
        // the first match counts.
        const QString key = ind->abr + QLatin1Char('=');
        for (const QString &part : parts)
            if (part.startsWith(key)) {
                values[std::size_t(k - 1)] = StrToFloatDefInv(part.mid(key.size()), 0);
                break;
            }
    }
    return used;
}

// The materials offered in cbLCAGlazing, in the order they are listed there. They are in upper
// case because FillLCAGlazingCombo looks for the window's material in upper case.
const QStringList &LCAGlazingGuids()
{
    static const QStringList guids = {
        QStringLiteral("F9C5864D-7143-472A-A4CB-7ED4DC0B447F"),
        QStringLiteral("7785FAA6-5F71-47CC-8753-2694318F593D"),
        QStringLiteral("235E295B-72C0-461F-8320-6D07BA2F7021"),
        QStringLiteral("7D185B01-5484-4A8B-A8F5-73CB990EE890"),
        QStringLiteral("C52C5B31-C765-4594-852A-0894882A8ED1"),
        QStringLiteral("43101D99-1D7B-4082-B62D-BF509227B57E"),
        QStringLiteral("8C429A3C-65E9-423C-BB08-626C4639C97B"),
        QStringLiteral("D6D60F63-0AC6-4F65-A665-23893EFE55EE"),
        QStringLiteral("9D1F01AD-FA63-4F98-AFF3-157F4000D8B3"),
        QStringLiteral("14DFC8C9-C915-43A2-AE52-7B78F5948269"),
        QStringLiteral("C17242EF-5C5D-430E-A900-4449A1BC8082"),
    };
    return guids;
}

// Accepts either letter case. An unknown or empty GUID counts as a window group, which makes the
// whole range of window shapes available.
int WinGroupTypeOf(const QString &guid)
{
    const int i = GroupTypeGuids.indexOf(guid.toUpper());
    return i < 0 ? TWinGroupesTypeWin : i;
}

// The number of leaves of a shape and so the most that can be fixed. The 0 for an unknown shape,
// including shape 0 for none chosen, is also what ShowWinDBShapeState reads as "no shape" when it
// disables the controls for fixed leaves and frame.
int MaxFixedLeaves(int shape)
{
    switch (shape) {
    case 1:
        return 1;
    case 2:
    case 5:
    case 6:
        return 2;
    case 3:
        return 3;
    case 4:
        return 4;
    default:
        return 0;
    }
}

// The number of fixed leaves a click on a shape starts with. Window groups start with none; doors
// and window-doors start with 2 for shapes 3 and 4 and with 1 for the others. imWinDBShapeClick
// limits the value shown to MaxFixedLeaves.
int FixedLeavesOfShapeClick(int groupType, int shape)
{
    if (groupType != TWinGroupesTypeDoor && groupType != TWinGroupesTypeWinDoor)
        return 0;
    return shape == 3 || shape == 4 ? 2 : 1;
}

// Returns the names sorted by the current translation, each with its type number. The position in
// the list therefore differs from the type and changes with the language, so callers must use the
// number and not the index.
QList<QPair<QString, int>> WinFrameTypeNames()
{
    QList<QPair<QString, int>> names;
    for (int i = 0; i < WinFrameTypeCount; ++i)
        names.append(
            {TrNM(QString::fromLatin1(FrameTypeIdents[i]), QString::fromUtf8(FrameTypeFrench[i])), i});
    std::sort(names.begin(), names.end(),
              [](const auto &a, const auto &b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
    return names;
}

// ---- the page -----------------------------------------------------------------------------------

TWindowPage::TWindowPage(TEditingPages &pages, QWidget *sheet) : QWidget(sheet), FPages(pages), FSheet(sheet)
{
    setObjectName(QStringLiteral("paWinPage"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    auto *head = new QHBoxLayout;
    head->addWidget(MakeLabel(this, QStringLiteral("la__WinName"), QStringLiteral("Nom:")));
    edWinName = Named(new QLineEdit(this), "edWinName");
    head->addWidget(edWinName, 2);
    la__NbObjectsWindows =
        MakeLabel(this, QStringLiteral("la__NbObjectsWindows"), QStringLiteral("Nombre de fenêtres"));
    head->addWidget(la__NbObjectsWindows);
    enNbObjects = MakeNumEdit(this, QStringLiteral("enNbObjects"), false);
    enNbObjects->SetValueRange(TNumericEdit::vrPositiveOrNull);
    head->addWidget(enNbObjects);
    ck__SwisswindowsProducts =
        Named(new QCheckBox(QStringLiteral("Produits de fabricants"), this), "ck__SwisswindowsProducts");
    head->addWidget(ck__SwisswindowsProducts);
    head->addStretch(1);
    v->addLayout(head);
    laWinCalcMessage = Named(new QLabel(this), "laWinCalcMessage");
    laWinCalcMessage->setWordWrap(true);
    laWinCalcMessage->setTextFormat(Qt::RichText);
    laWinCalcMessage->setStyleSheet(QStringLiteral("color: #c00000;"));
    laWinCalcMessage->setVisible(false);
    v->addWidget(laWinCalcMessage);

    paWinTop = Named(new QWidget(this), "paWinTop");
    auto *topLayout = new QVBoxLayout(paWinTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    pcWinType = Named(new QStackedWidget(paWinTop), "pcWinType");
    topLayout->addWidget(pcWinType);
    tsWinStd = Named(new QWidget, "tsWinStd");
    tsWinProducer = Named(new QWidget, "tsWinProducer");
    pcWinType->addWidget(tsWinStd);
    pcWinType->addWidget(tsWinProducer);
    // The stack's height is set in FitWinTypeHeight, and the event filter on the next line calls
    // that when the stack's width changes.
    FitStackToCurrentPage(pcWinType);
    pcWinType->installEventFilter(this);
    // The three builders must run before the pair below is made and before the handlers are
    // connected, since both use the controls they create.
    BuildStd();
    BuildProducer();
    BuildLCA();
    // The LCA inputs beside the window's where the page is wide enough,
    // below them on a small screen.
    v->addWidget(Named(new TAdaptivePair(paWinTop, 3, gbWinParamsLCA, 2, this, Qt::AlignTop), "paWinUpper"));

    pcWin = Named(new QTabWidget(this), "pcWin");
    tsWin__PHB = AddTab(pcWin, QStringLiteral("tsWin__PHB"), QStringLiteral("Physique du bâtiment"));
    tsWin__Ecobilan = AddTab(pcWin, QStringLiteral("tsWin__Ecobilan"), QStringLiteral("Ecobilan"));
    auto *phb = new QGridLayout(tsWin__PHB);
    encoeffUf = MakeLabel(tsWin__PHB, QStringLiteral("encoeffUf"), QString());
    encoeffUg = MakeLabel(tsWin__PHB, QStringLiteral("encoeffUg"), QString());
    encoeff_k_global = MakeLabel(tsWin__PHB, QStringLiteral("encoeff_k_global"), QString());
    const std::pair<const char *, const char *> coeffs[] = {
        {"la__coeffUf", "Coeff. U cadre [W/m²K]"},
        {"la__coeffUg", "Coeff. U vitrage [W/m²K]"},
        {"la__coeff_k_global", "Coeff. U fenêtre [W/m²K]"},
    };
    QLabel *values[] = {encoeffUf, encoeffUg, encoeff_k_global};
    for (int i = 0; i < 3; ++i) {
        phb->addWidget(
            MakeLabel(tsWin__PHB, QString::fromLatin1(coeffs[i].first), QString::fromUtf8(coeffs[i].second)),
            i, 0);
        phb->addWidget(values[i], i, 1);
    }
    phb->setColumnStretch(2, 1);
    phb->setRowStretch(3, 1);
    // The result panel paWinLCA belongs to the sheet and is only borrowed for this tab: adding it
    // to the layout reparents it to the tab. ReturnResultControls gives it back.
    auto *eco = new QVBoxLayout(tsWin__Ecobilan);
    eco->setContentsMargins(0, 0, 0, 0);
    if (sheet)
        if (QWidget *lca = sheet->findChild<QWidget *>(QStringLiteral("paWinLCA")))
            eco->addWidget(lca);
    v->addWidget(pcWin, 1);

    // ---- handlers
    connect(edWinName, &QLineEdit::textEdited, this,
            [this] { Guarded(this, [this] { edWinNameChange(); }); });
    // Makes a handler that remembers which widget it was made for, so that WindowFieldChanged can
    // tell by pointer which field to store. The signal's own arguments are ignored, which lets one
    // kind of handler serve edits, boxes, combos and the slider.
    const auto field = [this](QWidget *w) {
        return [this, w] { Guarded(this, [this, w] { WindowFieldChanged(w); }); };
    };
    for (TNumericEdit *e : {enNbObjects, enWinArea, enWinLifespan, enFrm_Fraction, enInterLength,
                            enU_Value_Lin, enFrm_U_Value, englz_Kie, englz_Gp, englz_TLum, englz_nb})
        connect(e, &TNumericEdit::OnChange, this, field(e));
    // Gives each number field its kind of quantity through SetFieldKind. The producer page's sizes
    // are listed here too, although their changes go to WinDBFieldChanged.
    const std::pair<TNumericEdit *, TFieldKind> kinds[] = {
        {enNbObjects, TFieldKind::Count},      {enWinArea, TFieldKind::Area},
        {enWinLifespan, TFieldKind::Lifespan}, {enFrm_Fraction, TFieldKind::Percent},
        {enInterLength, TFieldKind::Length},   {enU_Value_Lin, TFieldKind::LinearTransmittance},
        {enFrm_U_Value, TFieldKind::UValue},   {englz_Kie, TFieldKind::UValue},
        {englz_Gp, TFieldKind::Fraction},      {englz_TLum, TFieldKind::Fraction},
        {englz_nb, TFieldKind::Count},         {enWinDBHautTraverse, TFieldKind::Length},
        {enSHD_WinWidth, TFieldKind::Length},  {enShd_WinHeight, TFieldKind::Length},
    };
    for (const auto &[edit, kind] : kinds)
        SetFieldKind(edit, kind);
    for (const auto &part : enWinUserLCA)
        for (TNumericEdit *e : part)
            SetFieldKind(e, TFieldKind::Number);
    for (QCheckBox *c : {ck__WinHorsLCA, ckWinLifeSpanAuto, ckFrm_FractionCheck, ckInterLengthCheck,
                         ckWinFrameTypeCheck, ckglz_check, ckIsLCAGlazing, ck__SwisswindowsProducts})
        connect(c, &QCheckBox::clicked, this, field(c));
    // QComboBox::activated comes only from a choice by the user, so refilling or selecting in code
    // does not reach the handlers. The slider's valueChanged also fires for values set in code,
    // and there EditTarget keeps the value from being stored while the page is being filled.
    for (QComboBox *c : {cbLCAShutter, cbWinFrameType, cb__TypeMenuiserie, lcGlz_Type, cbLCAGlazing})
        connect(c, &QComboBox::activated, this, field(c));
    connect(rg__DimWinNew, &TRadioGroup::Clicked, this, field(rg__DimWinNew));
    connect(TBFrmBar, &QSlider::valueChanged, this, field(TBFrmBar));
    // A tick or a typed value in one of the three parts runs the same handler, which reads all
    // three parts again.
    for (std::size_t part = 0; part < 3; ++part) {
        connect(ckWinUserLCA[part], &QCheckBox::clicked, this,
                [this] { Guarded(this, [this] { ckWinUserLCAGlazingClick(); }); });
        for (TNumericEdit *e : enWinUserLCA[part])
            connect(e, &TNumericEdit::OnChange, this,
                    [this] { Guarded(this, [this] { ckWinUserLCAGlazingClick(); }); });
    }
    connect(cbWinParentZoneCateg, &QComboBox::activated, this,
            [this] { Guarded(this, [this] { cbWinParentZoneCategChange(); }); });
    connect(bbSearchGlz, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { bbSearchGlzClick(); }); });
    connect(bbShowGlazing, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { bbShowGlazingClick(); }); });
    connect(bbShowframeCalculator, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { bbShowframeCalculatorClick(); }); });
    // producer
    connect(cbWinDBProducer, &QComboBox::activated, this,
            [this] { Guarded(this, [this] { cbWinDBProducerChange(); }); });
    connect(cbWinDBSpacebar, &QComboBox::activated, this,
            [this] { Guarded(this, [this] { cbWinDBSpacebarChange(); }); });
    // The shape arrays are indexed by the shape number itself, 1 to 6, and entry 0 stays unused. A
    // radio button and its pictures share one handler, so a picture click also has to set the
    // radios, which happens when the page state is refreshed.
    for (int tag = 1; tag <= 6; ++tag) {
        const auto click = [this, tag] { Guarded(this, [this, tag] { imWinDBShapeClick(tag); }); };
        connect(ckWinDBShape[std::size_t(tag)], &QRadioButton::clicked, this, click);
        connect(imWinDBShape[std::size_t(tag)], &QToolButton::clicked, this, click);
        if (tag >= 2 && tag <= 4)
            connect(imWinDBWDShape[std::size_t(tag)], &QToolButton::clicked, this, click);
    }
    connect(imWinDBDoorShape1, &QToolButton::clicked, this,
            [this] { Guarded(this, [this] { imWinDBShapeClick(1); }); });
    // The counterpart of field for the producer page, leading to WinDBFieldChanged.
    const auto dbField = [this](QWidget *w) {
        return [this, w] { Guarded(this, [this, w] { WinDBFieldChanged(w); }); };
    };
    connect(enWinDBFixNumber, &QSpinBox::valueChanged, this, dbField(enWinDBFixNumber));
    for (TNumericEdit *e : {enWinDBHautTraverse, enSHD_WinWidth, enShd_WinHeight})
        connect(e, &TNumericEdit::OnChange, this, dbField(e));
    connect(cbWinDBFrame, &QComboBox::activated, this, dbField(cbWinDBFrame));
    for (QCheckBox *c : {ck__WinDBPoteauCheck, ck__WinDBSecure, ck__WinDBSelfCleaning})
        connect(c, &QCheckBox::clicked, this, dbField(c));
    // Reacts to a change of row only. Code that fills the table or selects a row in it blocks the
    // table's signals, because dsWinDBDataChange clears the window's spacer, shape and frame.
    connect(dgWinDB, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            Guarded(this, [this] { dsWinDBDataChange(); });
    });
    connect(buProducerResseller, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { buProducerRessellerClick(); }); });
}

// Lays out the controls of a window typed by hand. Controls that exclude each other, such as a
// field and the label for a calculated value, share a row, and UpdateWindowPageState decides which
// of them shows. Creating a control here therefore mostly needs a matching rule there.
void TWindowPage::BuildStd()
{
    QWidget *p = tsWinStd;
    auto *g = new QGridLayout(p);
    g->setContentsMargins(2, 2, 2, 2);
    // The index of the choice is the window's DimType, 0 for simplified and 1 for detailed, so the
    // order of the two texts must not change.
    rg__DimWinNew = new TRadioGroup(QStringLiteral("rg__DimWinNew"), QStringLiteral("Dimensions"),
                                    {QStringLiteral("Simplifiées"), QStringLiteral("Détaillées")}, p, true);
    bbShowframeCalculator = Named(new QPushButton(QStringLiteral("+"), p), "bbShowframeCalculator");
    bbShowframeCalculator->setToolTip(QStringLiteral("Calculateur de de surface de cadre"));
    bbShowframeCalculator->setFixedWidth(32);
    laWinDimsNotGiven = MakeLabel(p, QStringLiteral("laWinDimsNotGiven"), QString());
    laWinDimsNotGiven->setWordWrap(true);
    auto *dims = new QVBoxLayout;
    dims->addWidget(rg__DimWinNew);
    dims->addWidget(laWinDimsNotGiven);
    g->addLayout(dims, 0, 0, 1, 3);
    g->addWidget(bbShowframeCalculator, 0, 3, Qt::AlignTop);

    g->addWidget(MakeLabel(p, QStringLiteral("la__WinArea"), QStringLiteral("Surface")), 1, 0);
    enWinArea = MakeNumEdit(p, QStringLiteral("enWinArea"), true, 2);
    laArea_BItem = MakeLabel(p, QStringLiteral("laArea_BItem"), QString());
    auto *area = new QHBoxLayout;
    area->addWidget(enWinArea);
    area->addWidget(laArea_BItem);
    area->addWidget(new QLabel(QStringLiteral("[m²]"), p));
    g->addLayout(area, 1, 1, 1, 3);

    ckFrm_FractionCheck = Named(new QCheckBox(p), "ckFrm_FractionCheck");
    g->addWidget(ckFrm_FractionCheck, 2, 0, Qt::AlignRight);
    g->addWidget(MakeLabel(p, QStringLiteral("la__Frm_Fraction"), QStringLiteral("Fraction de cadre [%]")), 2,
                 1);
    // Typed in per cent as its caption says, kept as the share of the
    // window's area.
    enFrm_Fraction = MakeNumEdit(p, QStringLiteral("enFrm_Fraction"), true, 1);
    enFrm_Fraction->SetScaleValue(100);
    laFrm_Fraction = MakeLabel(p, QStringLiteral("laFrm_Fraction"), QString());
    auto *frac = new QHBoxLayout;
    frac->addWidget(enFrm_Fraction);
    frac->addWidget(laFrm_Fraction);
    g->addLayout(frac, 2, 2, 1, 2);

    ckInterLengthCheck = Named(new QCheckBox(p), "ckInterLengthCheck");
    g->addWidget(ckInterLengthCheck, 3, 0, Qt::AlignRight);
    la__ThermalBridgeWindow =
        MakeLabel(p, QStringLiteral("la__ThermalBridgeWindow"), QStringLiteral("Intercalaire du vitrage: "));
    g->addWidget(la__ThermalBridgeWindow, 3, 1);
    enInterLength = MakeNumEdit(p, QStringLiteral("enInterLength"), true, 2);
    laInterLength = MakeLabel(p, QStringLiteral("laInterLength"), QString());
    laLength1Unit = MakeLabel(p, QStringLiteral("laLength1Unit"), QStringLiteral("[m]"));
    auto *inter = new QHBoxLayout;
    inter->addWidget(enInterLength);
    inter->addWidget(laInterLength);
    inter->addWidget(laLength1Unit);
    g->addLayout(inter, 3, 2, 1, 2);
    la__U_Value_LinWin =
        MakeLabel(p, QStringLiteral("la__U_Value_LinWin"), QStringLiteral("Coeff. linéique "));
    g->addWidget(la__U_Value_LinWin, 4, 1);
    laPhi = MakeLabel(p, QStringLiteral("laPhi"), QStringLiteral("ψ"));
    enU_Value_Lin = MakeNumEdit(p, QStringLiteral("enU_Value_Lin"), true, 3);
    la__U_Value_Lin_2 = MakeLabel(p, QStringLiteral("la__U_Value_Lin_2"), QStringLiteral("[W/m·K]"));
    auto *psi = new QHBoxLayout;
    psi->addWidget(laPhi);
    psi->addWidget(enU_Value_Lin);
    psi->addWidget(la__U_Value_Lin_2);
    g->addLayout(psi, 4, 2, 1, 2);
    paWinFrame = Named(new QWidget(p), "paWinFrame");
    auto *bar = new QHBoxLayout(paWinFrame);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(new QLabel(QStringLiteral("0%"), paWinFrame));
    TBFrmBar = Named(new QSlider(Qt::Horizontal, paWinFrame), "TBFrmBar");
    // Gives 11 positions between the captions 0% and 50%, so one step stands for 5 per cent on
    // that scale. The window stores the position itself, as RatioFrameBar.
    TBFrmBar->setRange(0, 10);
    TBFrmBar->setTickPosition(QSlider::TicksBelow);
    TBFrmBar->setPageStep(1);
    bar->addWidget(TBFrmBar, 1);
    bar->addWidget(new QLabel(QStringLiteral("50%"), paWinFrame));
    g->addWidget(paWinFrame, 5, 1, 1, 3);

    ckWinFrameTypeCheck = Named(new QCheckBox(p), "ckWinFrameTypeCheck");
    g->addWidget(ckWinFrameTypeCheck, 6, 0, Qt::AlignRight);
    g->addWidget(MakeLabel(p, QStringLiteral("la__WinFrameType"), QStringLiteral("Type cadre:")), 6, 1);
    cbWinFrameType = Named(new QComboBox(p), "cbWinFrameType");
    la__TypeMenuiserie = MakeLabel(p, QStringLiteral("la__TypeMenuiserie"), QStringLiteral("Menuiserie:"));
    cb__TypeMenuiserie = Named(new QComboBox(p), "cb__TypeMenuiserie");
    // Added in the order of the enumeration and without item data: the index is cast straight to
    // TTypeMenuiserie. Unlike the frame types, this list must therefore not be sorted.
    for (int i = 0; i < TypeMenuiserieCount; ++i)
        cb__TypeMenuiserie->addItem(TypeMenuiserieFrench(i));
    auto *frame = new QHBoxLayout;
    frame->addWidget(cbWinFrameType, 1);
    frame->addWidget(la__TypeMenuiserie);
    frame->addWidget(cb__TypeMenuiserie, 1);
    g->addLayout(frame, 6, 2, 1, 2);
    la__Frm_U_Value = MakeLabel(p, QStringLiteral("la__Frm_U_Value"), QStringLiteral("Coeff. U cadre"));
    enFrm_U_Value = MakeNumEdit(p, QStringLiteral("enFrm_U_Value"), true, 2);
    laFrm_U_ValueUnit = MakeLabel(p, QStringLiteral("laFrm_U_ValueUnit"), QStringLiteral("[W/m²K]"));
    g->addWidget(la__Frm_U_Value, 7, 1);
    auto *uf = new QHBoxLayout;
    uf->addWidget(enFrm_U_Value);
    uf->addWidget(laFrm_U_ValueUnit);
    uf->addStretch(1);
    g->addLayout(uf, 7, 2, 1, 2);

    ckglz_check = Named(new QCheckBox(p), "ckglz_check");
    g->addWidget(ckglz_check, 8, 0, Qt::AlignRight);
    g->addWidget(MakeLabel(p, QStringLiteral("la__Glz_Type"), QStringLiteral("Type de vitrage:")), 8, 1);
    lcGlz_Type = Named(new QComboBox(p), "lcGlz_Type");
    // Together with the size policy this fixes the width at about 24 characters, so a long glazing
    // name does not widen the page.
    lcGlz_Type->setMinimumContentsLength(24);
    lcGlz_Type->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    bbSearchGlz = Named(new QPushButton(QStringLiteral("..."), p), "bbSearchGlz");
    bbShowGlazing = Named(new QPushButton(QStringLiteral("+"), p), "bbShowGlazing");
    for (QPushButton *b : {bbSearchGlz, bbShowGlazing})
        b->setFixedWidth(32);
    auto *glz = new QHBoxLayout;
    glz->addWidget(lcGlz_Type, 1);
    glz->addWidget(bbSearchGlz);
    glz->addWidget(bbShowGlazing);
    g->addLayout(glz, 8, 2, 1, 2);
    laDescU = MakeLabel(p, QStringLiteral("laDescU"), QString());
    laGP = MakeLabel(p, QStringLiteral("laGP"), QString());
    laTLum = MakeLabel(p, QStringLiteral("laTLum"), QString());
    auto *desc = new QHBoxLayout;
    for (QLabel *l : {laDescU, laGP, laTLum})
        desc->addWidget(l);
    desc->addStretch(1);
    g->addLayout(desc, 9, 2, 1, 2);
    laglz_Kie = MakeLabel(p, QStringLiteral("laglz_Kie"), QStringLiteral("U [W/m²K]:"));
    laglz_Gp = MakeLabel(p, QStringLiteral("laglz_Gp"), QStringLiteral("Gp [-]:"));
    laglz_TLum = MakeLabel(p, QStringLiteral("laglz_TLum"), QStringLiteral("TLum [-]:"));
    la__glz_nb = MakeLabel(p, QStringLiteral("la__glz_nb"), QStringLiteral("Nb[-]"));
    englz_Kie = MakeNumEdit(p, QStringLiteral("englz_Kie"), true, 3);
    englz_Gp = MakeNumEdit(p, QStringLiteral("englz_Gp"), true, 2);
    englz_TLum = MakeNumEdit(p, QStringLiteral("englz_TLum"), true, 2);
    englz_nb = MakeNumEdit(p, QStringLiteral("englz_nb"), false);
    auto *vals = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{laglz_Kie, englz_Kie, laglz_Gp, englz_Gp, laglz_TLum,
                                                       englz_TLum, la__glz_nb, englz_nb})
        vals->addWidget(w);
    vals->addStretch(1);
    g->addLayout(vals, 10, 1, 1, 3);
    // The box makes the KBOB glazing list next to it usable. UpdateWindowPageState shows both only
    // for data versions that are KBOB ones.
    ckIsLCAGlazing = Named(new QCheckBox(QStringLiteral("KBOB"), p), "ckIsLCAGlazing");
    cbLCAGlazing = Named(new QComboBox(p), "cbLCAGlazing");
    cbLCAGlazing->setMinimumContentsLength(24);
    cbLCAGlazing->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    g->addWidget(ckIsLCAGlazing, 11, 1);
    g->addWidget(cbLCAGlazing, 11, 2, 1, 2);
    g->setColumnStretch(2, 1);
    g->setRowStretch(12, 1);
}

// Sets the height of the stack and of its holder to the larger of a fixed minimum and what the
// layout needs. A product sheet needing 310 gets 340, and a standard sheet needing 290 gets 290
// instead of 250. The holder has no margins, so one height serves both.
void TWindowPage::FitWinTypeHeight()
{
    // The sheet's height by the kind of window, or more where the controls
    // of the mode need it at the sheet's width.
    const QWidget *sheet = pcWinType->currentWidget();
    const QLayout *layout = sheet->layout();
    // Word-wrapped labels make the needed height depend on the width, so the layout is asked for
    // its height at the stack's current width where it supports that.
    const int need = layout && layout->hasHeightForWidth()
                         ? layout->totalMinimumHeightForWidth(pcWinType->width())
                         : sheet->minimumSizeHint().height();
    const int height = std::max(sheet == tsWinProducer ? 340 : 250, need);
    pcWinType->setFixedHeight(height);
    paWinTop->setFixedHeight(height);
}

// Watches the stack for changes of width. Setting the height causes another resize event, this
// time with the width unchanged, and the comparison of the widths keeps that from calling
// FitWinTypeHeight again and again.
bool TWindowPage::eventFilter(QObject *watched, QEvent *event)
{
    // A sheet of another width may need another height.
    if (watched == pcWinType && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent *>(event)->oldSize().width() != pcWinType->width())
        FitWinTypeHeight();
    // The event is passed on, so the stack still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// Builds the catalogue side (producer, groups) and the product side (spacer, shape, fixed leaves,
// frame, options, sizes). The controls are created with the sheet as parent, and the layouts of
// the two halves then reparent them, so that TAdaptivePair can move each half as a whole.
void TWindowPage::BuildProducer()
{
    QWidget *p = tsWinProducer;
    auto *sheet = new QVBoxLayout(p);
    sheet->setContentsMargins(2, 2, 2, 2);
    auto *catalogue = new QWidget(p);
    auto *g = new QGridLayout(catalogue);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(MakeLabel(p, QStringLiteral("la__WinDBProducer"), QStringLiteral("Fabricant")), 0, 0);
    cbWinDBProducer = Named(new QComboBox(p), "cbWinDBProducer");
    g->addWidget(cbWinDBProducer, 0, 1);
    // Hidden and in no layout: it only holds the logo as loaded, while the button next to the
    // producer shows a scaled copy.
    imProducer = Named(new QLabel(p), "imProducer");
    imProducer->hide();
    buProducerResseller = Named(new QPushButton(QStringLiteral("..."), p), "buProducerResseller");
    buProducerResseller->setToolTip(QStringLiteral("Revendeurs"));
    g->addWidget(buProducerResseller, 0, 2, 2, 1, Qt::AlignLeft | Qt::AlignTop);
    // One column with one row per group. The row's item carries the group's id in Qt::UserRole and
    // the GUID of its type in Qt::UserRole + 1, and the other methods read the group from there
    // and not from the text.
    dgWinDB = Named(new QTableWidget(0, 1, p), "dgWinDB");
    dgWinDB->horizontalHeader()->hide();
    dgWinDB->verticalHeader()->hide();
    dgWinDB->horizontalHeader()->setStretchLastSection(true);
    dgWinDB->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgWinDB->setSelectionMode(QAbstractItemView::SingleSelection);
    dgWinDB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgWinDB->setIconSize(QSize(84, 42));
    dgWinDB->verticalHeader()->setDefaultSectionSize(46);
    dgWinDB->setWordWrap(true);
    ShowRowsAtLeast(dgWinDB, 3);
    g->addWidget(dgWinDB, 1, 0, 3, 2);
    g->setColumnStretch(1, 1);

    auto *product = new QWidget(p);
    auto *right = new QGridLayout(product);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(MakeLabel(p, QStringLiteral("la__WinDBSpacebar"), QStringLiteral("Vitrage:")), 0, 0);
    cbWinDBSpacebar = Named(new QComboBox(p), "cbWinDBSpacebar");
    cbWinDBSpacebar->setMinimumContentsLength(30);
    cbWinDBSpacebar->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    right->addWidget(cbWinDBSpacebar, 0, 1, 1, 3);
    enWinDBU = MakeLabel(p, QStringLiteral("enWinDBU"), QString());
    enWinDBGp = MakeLabel(p, QStringLiteral("enWinDBGp"), QString());
    enWinDBTlum = MakeLabel(p, QStringLiteral("enWinDBTlum"), QString());
    auto *glz = new QHBoxLayout;
    glz->addWidget(new QLabel(QStringLiteral("U:"), p));
    glz->addWidget(enWinDBU);
    glz->addWidget(new QLabel(QStringLiteral("Gp:"), p));
    glz->addWidget(enWinDBGp);
    glz->addWidget(new QLabel(QStringLiteral("TLum:"), p));
    glz->addWidget(enWinDBTlum);
    glz->addStretch(1);
    right->addLayout(glz, 1, 1, 1, 3);
    // Column tag - 1 belongs to one shape: its window picture in row 0, its door or window-door
    // picture in row 1 and its radio button in row 2. Only the pictures that suit the group's type
    // are shown, see ShowWinDBShapeState.
    auto *shapes = new QGridLayout;
    for (int tag = 1; tag <= 6; ++tag) {
        const auto t = std::size_t(tag);
        imWinDBShape[t] = Named(new QToolButton(p), QStringLiteral("imWinDBShape") + QString::number(tag));
        imWinDBShape[t]->setIcon(ShapeIcon(tag, false));
        imWinDBShape[t]->setIconSize(QSize(40, 48));
        imWinDBShape[t]->setAutoRaise(true);
        imWinDBShape[t]->setProperty("tag", tag);
        ckWinDBShape[t] = Named(new QRadioButton(p), QStringLiteral("ckWinDBShape") + QString::number(tag));
        ckWinDBShape[t]->setProperty("tag", tag);
        shapes->addWidget(imWinDBShape[t], 0, tag - 1, Qt::AlignCenter);
        shapes->addWidget(ckWinDBShape[t], 2, tag - 1, Qt::AlignCenter);
        // Only shapes 2 to 4 have a window-door picture. The other entries of the array must stay
        // null, because ShowWinDBShapeState tests them before use.
        if (tag >= 2 && tag <= 4) {
            imWinDBWDShape[t] =
                Named(new QToolButton(p), QStringLiteral("imWinDBWDShape") + QString::number(tag));
            imWinDBWDShape[t]->setIcon(ShapeIcon(tag, true));
            imWinDBWDShape[t]->setIconSize(QSize(40, 48));
            imWinDBWDShape[t]->setAutoRaise(true);
            imWinDBWDShape[t]->setProperty("tag", tag);
            shapes->addWidget(imWinDBWDShape[t], 1, tag - 1, Qt::AlignCenter);
        }
    }
    // The door picture of shape 1 stands apart from the window-door array since it is shown for
    // door groups, while that array is shown for window-door groups.
    imWinDBDoorShape1 = Named(new QToolButton(p), "imWinDBDoorShape1");
    imWinDBDoorShape1->setIcon(ShapeIcon(1, true));
    imWinDBDoorShape1->setIconSize(QSize(40, 48));
    imWinDBDoorShape1->setAutoRaise(true);
    imWinDBDoorShape1->setProperty("tag", 1);
    shapes->addWidget(imWinDBDoorShape1, 1, 0, Qt::AlignCenter);
    right->addLayout(shapes, 2, 0, 1, 4);
    la__WinDBFixNumber = MakeLabel(p, QStringLiteral("la__WinDBFixNumber"),
                                   QStringLiteral("Nombre de vantail à vitrage fix:"));
    enWinDBFixNumber = Named(new QSpinBox(p), "enWinDBFixNumber");
    right->addWidget(la__WinDBFixNumber, 3, 0, 1, 2);
    right->addWidget(enWinDBFixNumber, 3, 2);
    la__WinDBHautTraverse =
        MakeLabel(p, QStringLiteral("la__WinDBHautTraverse"), QStringLiteral("Haut. traverse:"));
    enWinDBHautTraverse = MakeNumEdit(p, QStringLiteral("enWinDBHautTraverse"), true, 2);
    laWinDBHautTraverseUnit = MakeLabel(p, QStringLiteral("laWinDBHautTraverseUnit"), QStringLiteral("[m]"));
    right->addWidget(la__WinDBHautTraverse, 4, 0, 1, 2);
    right->addWidget(enWinDBHautTraverse, 4, 2);
    right->addWidget(laWinDBHautTraverseUnit, 4, 3);
    la__WinDBFrame = MakeLabel(p, QStringLiteral("la__WinDBFrame"), QStringLiteral("Cadre:"));
    cbWinDBFrame = Named(new QComboBox(p), "cbWinDBFrame");
    right->addWidget(la__WinDBFrame, 5, 0);
    right->addWidget(cbWinDBFrame, 5, 1, 1, 3);
    ck__WinDBPoteauCheck =
        Named(new QCheckBox(QStringLiteral("Poteau de séparation"), p), "ck__WinDBPoteauCheck");
    ck__WinDBSecure = Named(new QCheckBox(QStringLiteral("Secure"), p), "ck__WinDBSecure");
    ck__WinDBSelfCleaning =
        Named(new QCheckBox(QStringLiteral("Autonettoyante"), p), "ck__WinDBSelfCleaning");
    auto *boxes = new QHBoxLayout;
    for (QCheckBox *c : {ck__WinDBPoteauCheck, ck__WinDBSecure, ck__WinDBSelfCleaning})
        boxes->addWidget(c);
    boxes->addStretch(1);
    right->addLayout(boxes, 6, 0, 1, 4);
    enSHD_WinWidth = MakeNumEdit(p, QStringLiteral("enSHD_WinWidth"), true, 2);
    enShd_WinHeight = MakeNumEdit(p, QStringLiteral("enShd_WinHeight"), true, 2);
    auto *sizes = new QHBoxLayout;
    sizes->addWidget(MakeLabel(p, QStringLiteral("la__SHD_WinWidth"), QStringLiteral("Largeur:")));
    sizes->addWidget(enSHD_WinWidth);
    sizes->addWidget(MakeLabel(p, QStringLiteral("la__Shd_WinHeight"), QStringLiteral("Hauteur:")));
    sizes->addWidget(enShd_WinHeight);
    sizes->addWidget(new QLabel(QStringLiteral("[m]"), p));
    sizes->addStretch(1);
    right->addLayout(sizes, 7, 0, 1, 4);
    // The product's choices beside the catalogue where the page is wide
    // enough, below it on a small screen.
    sheet->addWidget(new TAdaptivePair(catalogue, 1, product, 2, p));
}

// Builds the LCA group box. The order glazing, frame, shutter of the three parts is an index
// shared with ShowWindowPage, ckWinUserLCAGlazingClick and AfterTranslate, and must be the same in
// all of them.
void TWindowPage::BuildLCA()
{
    gbWinParamsLCA = Named(new QGroupBox(QStringLiteral("LCA"), this), "gbWinParamsLCA");
    auto *g = new QGridLayout(gbWinParamsLCA);
    g->addWidget(MakeLabel(gbWinParamsLCA, QStringLiteral("la__WinLifespan"), QStringLiteral("Durée de vie")),
                 0, 0);
    enWinLifespan = MakeNumEdit(gbWinParamsLCA, QStringLiteral("enWinLifespan"), false);
    laWinLifespanDefault =
        MakeLabel(gbWinParamsLCA, QStringLiteral("laWinLifespanDefault"), QStringLiteral("30"));
    ckWinLifeSpanAuto = Named(new QCheckBox(QStringLiteral("auto"), gbWinParamsLCA), "ckWinLifeSpanAuto");
    auto *life = new QHBoxLayout;
    life->addWidget(enWinLifespan);
    life->addWidget(laWinLifespanDefault);
    life->addWidget(
        MakeLabel(gbWinParamsLCA, QStringLiteral("laWinLifespan__YearsUnit"), QStringLiteral("[ans]")));
    life->addWidget(ckWinLifeSpanAuto);
    life->addStretch(1);
    g->addLayout(life, 0, 1, 1, 4);
    la__LCAShutter =
        MakeLabel(gbWinParamsLCA, QStringLiteral("la__LCAShutter"), QStringLiteral("Type de stores"));
    cbLCAShutter = Named(new QComboBox(gbWinParamsLCA), "cbLCAShutter");
    g->addWidget(la__LCAShutter, 1, 0);
    g->addWidget(cbLCAShutter, 1, 1, 1, 4);
    cbWinParentZoneCateg = Named(new QComboBox(gbWinParamsLCA), "cbWinParentZoneCateg");
    FillZoneCategoryCombo(cbWinParentZoneCateg);
    g->addWidget(cbWinParentZoneCateg, 2, 1, 1, 4);
    ck__WinHorsLCA = Named(new QCheckBox(QStringLiteral("Hors LCA"), gbWinParamsLCA), "ck__WinHorsLCA");
    g->addWidget(ck__WinHorsLCA, 3, 1, 1, 4);
    const struct {
        const char *box, *french, *edits;
    } parts[] = {{"ckWinUserLCAGlazing", "Vitrage", "enWinUserLCAGlazing"},
                 {"ckWinUserLCAFrame", "Cadre", "enWinUserLCAFrame"},
                 {"ckWinUserLCAShutter", "Store", "enWinUserLCAShutter"}};
    // The units of the values typed per m² head their columns: the result
    // page writes them.
    if (FSheet)
        for (int k = 1; k <= 4; ++k)
            if (auto *unit =
                    FSheet->findChild<QLabel *>(QStringLiteral("laUserLCAIndicator") + QString::number(k))) {
                // Adding the label to this grid takes it away from the result controls it was
                // created with. ReturnResultControls moves it back and hides it again.
                g->addWidget(unit, 4, k);
                // A long unit takes two lines over its narrow column.
                unit->setWordWrap(true);
                unit->setVisible(true);
            }
    // The grid rows of glazing, frame and shutter: the frame stands above the glazing on the page
    // although it comes second in the arrays. Row 4 holds the units.
    const int rows[] = {6, 5, 7};
    for (std::size_t i = 0; i < 3; ++i) {
        ckWinUserLCA[i] =
            Named(new QCheckBox(QString::fromUtf8(parts[i].french), gbWinParamsLCA), parts[i].box);
        g->addWidget(ckWinUserLCA[i], rows[i], 0);
        for (std::size_t k = 0; k < 4; ++k) {
            // The names count from 1, the array from 0.
            QString name = QString::fromLatin1(parts[i].edits) + QString::number(k + 1);
            // The fourth frame edit has always been spelt this way.
            if (i == 1 && k == 3)
                name = QStringLiteral("enwinUserLCAFrame4");
            enWinUserLCA[i][k] = MakeNumEdit(gbWinParamsLCA, name, true, 3);
            enWinUserLCA[i][k]->setMaximumWidth(70);
            g->addWidget(enWinUserLCA[i][k], rows[i], int(k) + 1);
        }
    }
    g->setRowStretch(8, 1);
}

// ---- shared ---------------------------------------------------------------------------------------

QWidget *TWindowPage::Find(const QString &name) const
{
    // The page is searched first and then the whole sheet, because result controls can stand in
    // either place depending on whether the page has borrowed them.
    if (QWidget *w = findChild<QWidget *>(name))
        return w;
    return FSheet ? FSheet->findChild<QWidget *>(name) : nullptr;
}

// Returns null without a project or when the focused element is no window, so callers must test
// the result. It ignores the updating flag and therefore suits code that fills the page; edits go
// through EditTarget.
TPirdWindow *TWindowPage::FocusedWindow()
{
    IPageHost &host = FPages.Host();
    if (!host.CurrentProject())
        return nullptr;
    return dynamic_cast<TPirdWindow *>(host.GetFocusedElement(false));
}

// The one guard that separates typing from filling. While the host is updating from data it
// returns null and the handlers stop, so a change signal raised by SetValue or setValue cannot
// store a rounded or half-loaded value.
TPirdWindow *TWindowPage::EditTarget()
{
    return FPages.Host().UpdatingFromData() ? nullptr : FocusedWindow();
}

// Returns null when the window, the catalogue or dmTormeli is missing, and callers take a null as
// nothing to show.
TWinProducer *TWindowPage::ProducerOf(const TPirdWindow *win) const
{
    const TWinDBList *db = dmTormeli ? dmTormeli->WinDBList() : nullptr;
    return win && db ? db->GetWinProducerById(win->WinDBProducer) : nullptr;
}

// The last step of most edit handlers, to be called after the new values are in the window, since
// the results are refreshed from it here.
void TWindowPage::Changed(TPirdWindow *win)
{
    // The window is refreshed before it is marked modified: what the
    // refresh asks of it is asked anew all the same.
    NoteModelChange();
    IPageHost &host = FPages.Host();
    host.Results().WindowChanged(host, win);
    win->SetModified();
}

// ---- lists ---------------------------------------------------------------------------------------

void TWindowPage::FillFrameTypeCombo()
{
    // The choice is kept by type and not by index, because a change of language sorts the names
    // differently.
    const QVariant kept = cbWinFrameType->currentData();
    // Blocks the combo's signals while it is emptied and filled.
    const QSignalBlocker block(cbWinFrameType);
    cbWinFrameType->clear();
    for (const auto &[name, type] : WinFrameTypeNames())
        cbWinFrameType->addItem(name, type);
    if (kept.isValid())
        SelectComboData(cbWinFrameType, kept);
}

// Does not restore the former choice; ShowWindowPage selects the window's shutter right after
// calling it. The enumeration value goes along as item data.
void TWindowPage::FillShutterCombo()
{
    const QSignalBlocker block(cbLCAShutter);
    cbLCAShutter->clear();
    for (int i = 0; i < 4; ++i)
        cbLCAShutter->addItem(LCAShutterName(TLCAShutter(i)), i);
}

// Offers only the materials that have a name in the LCA data. When the wanted one is not among
// them the combo shows no choice, and the window keeps its stored material until the user picks
// another.
void TWindowPage::FillLCAGlazingCombo(const QString &selected)
{
    const QSignalBlocker block(cbLCAGlazing);
    cbLCAGlazing->clear();
    if (!dmLCA)
        return;
    for (const QString &guid : LCAGlazingGuids()) {
        const QString name = dmLCA->GetName(guid, TLCAObjectType::LCAmat, ActiveLanguage(), false, false);
        if (!name.isEmpty())
            cbLCAGlazing->addItem(name, guid);
    }
    cbLCAGlazing->setCurrentIndex(ComboIndexOfData(cbLCAGlazing, selected.toUpper()));
}

// Lists the entries whose type has the glazing bit set, sorted by their translated name. The item
// data are plain pointers to objects the list holds, so the combo owns nothing and must be
// refilled if those objects are replaced.
void TWindowPage::FillGlazingLookup()
{
    const QSignalBlocker block(lcGlz_Type);
    lcGlz_Type->clear();
    // The empty first entry means no glazing. SelectGlazing relies on it being at index 0.
    lcGlz_Type->addItem(QString(), QVariant::fromValue<void *>(nullptr));
    const TGlazingList *list = dmTormeli ? dmTormeli->GlazingList() : nullptr;
    if (!list)
        return;
    QList<QPair<QString, TGlazing *>> items;
    for (int i = 0; i < list->Count(); ++i)
        if (TGlazing *glz = list->Objects(i); glz && (glz->FData.Type_GLZ & glzTypeGlazing))
            items.append({GlazingName(glz), glz});
    std::sort(items.begin(), items.end(),
              [](const auto &a, const auto &b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
    for (const auto &[name, glz] : items)
        lcGlz_Type->addItem(name, QVariant::fromValue<void *>(glz));
}

void TWindowPage::SelectGlazing(TGlazing *glz)
{
    const QSignalBlocker block(lcGlz_Type);
    // The lookup is filled on first need: with only the empty entry, or none, it counts as not
    // filled yet.
    if (lcGlz_Type->count() <= 1)
        FillGlazingLookup();
    int index = ComboIndexOfData(lcGlz_Type, QVariant::fromValue<void *>(glz));
    // A glazing the lookup does not contain, for instance one created after it was filled, is
    // added at the end so that it can be shown. It stays out of the sorted order until the next
    // fill.
    if (index < 0 && glz) {
        lcGlz_Type->addItem(GlazingName(glz), QVariant::fromValue<void *>(glz));
        index = lcGlz_Type->count() - 1;
    }
    // A null glazing selects the empty entry, and the three description labels are then cleared.
    lcGlz_Type->setCurrentIndex(glz ? index : 0);
    if (glz) {
        laDescU->setText(QStringLiteral("U: ") + Number(glz->FData.Kie, 3));
        laGP->setText(QStringLiteral("Gp: ") + Number(glz->FData.Gp, 2));
        laTLum->setText(QStringLiteral("TLum: ") + Number(glz->FData.TLum, 2));
    } else {
        for (QLabel *l : {laDescU, laGP, laTLum})
            l->clear();
    }
}

// ---- opening and state ---------------------------------------------------------------------------

void TWindowPage::ShowWindowPage(TPirdWindow *win)
{
    IPageHost &host = FPages.Host();
    if (!win || !host.CurrentProject())
        return;
    host.SetUpdatingFromData(true);
    // Clears the flag in its destructor, so it does not stay set when something below throws. Left
    // set, it would make EditTarget return null and the page would ignore further edits.
    struct TClear {
        IPageHost &h;
        ~TClear() { h.SetUpdatingFromData(false); }
    } clear{host};
    if (auto *stack = FSheet ? qobject_cast<QStackedWidget *>(FSheet->parentWidget()) : nullptr)
        stack->setCurrentWidget(FSheet);
    FillFrameTypeCombo();
    const QString *texts[3] = {&win->UserLCAGlazing, &win->UserLCAFrame, &win->UserLCAShutter};
    // Remembers the three texts as they were at opening. ckWinUserLCAGlazingClick compares with
    // them to give an unchanged part its exact text back.
    FUserLCAOpened = {win, {*texts[0], *texts[1], *texts[2]}};
    for (std::size_t i = 0; i < 3; ++i) {
        std::array<double, 4> values{};
        const bool used = ParseUserLCAText(*texts[i], values);
        ckWinUserLCA[i]->setChecked(used);
        for (std::size_t k = 0; k < 4; ++k) {
            enWinUserLCA[i][k]->SetValue(values[k]);
            // The values of an unused part stay visible but cannot be typed over until its box is
            // ticked.
            enWinUserLCA[i][k]->setEnabled(used);
        }
    }
    // A zone that is not in the list leaves the combo on its former entry, and the window's own
    // value is not touched.
    if (const int z = ComboIndexOfData(cbWinParentZoneCateg, win->ParentZone); z >= 0)
        cbWinParentZoneCateg->setCurrentIndex(z);
    // The box says the opposite of the field: ticked means not Renovated. WindowFieldChanged turns
    // it round again when storing.
    ck__WinHorsLCA->setChecked(!win->Renovated);
    enWinLifespan->SetValue(win->Lifespan);
    ckWinLifeSpanAuto->setChecked(win->LifespanAuto);
    FillShutterCombo();
    SelectComboData(cbLCAShutter, int(win->LCAShutter));
    edWinName->setText(win->caption());
    enNbObjects->SetValue(win->NbObjects);
    enWinArea->SetValue(win->Area);
    ckglz_check->setChecked(win->WinGlazingCheck);
    ckWinFrameTypeCheck->setChecked(win->WinFrameCheck);
    ckInterLengthCheck->setChecked(win->InterLengthCheck);
    enInterLength->SetValue(win->InterLength);
    enU_Value_Lin->SetValue(win->InterPSI);
    rg__DimWinNew->SetItemIndex(win->DimType);
    cb__TypeMenuiserie->setCurrentIndex(int(win->Menuiserie));
    ckIsLCAGlazing->setChecked(win->isLCAGlazing);
    FillLCAGlazingCombo(win->LCAGlazing);
    SelectGlazing(win->WinGlazing);
    // FillFrameTypeCombo has kept the type of the window shown before, so the selection changes
    // only where this window has another type.
    if (cbWinFrameType->currentData() != QVariant(int(win->WinFrame)))
        SelectComboData(cbWinFrameType, int(win->WinFrame));
    enFrm_U_Value->SetValue(win->UFrame);
    ckFrm_FractionCheck->setChecked(win->RatioFrameCheck);
    enFrm_Fraction->SetValue(win->RatioFrame);
    TBFrmBar->setValue(win->RatioFrameBar);
    englz_Kie->SetValue(win->Kie);
    englz_Gp->SetValue(win->Gp);
    englz_TLum->SetValue(win->TLum);
    englz_nb->SetValue(win->GlzNb);
    ck__SwisswindowsProducts->setChecked(win->IsWinDBProduct);
    // Comes after the plain fields since it fills the whole chain of catalogue choices, even for a
    // window that is not a product at the moment.
    ShowWinDBValues(win);
    host.Results().WindowChanged(host, win);
}

// Shows again the fields that can change without being typed, as after SetDimType, SetWinDBProduct
// or UpdateFromWinDB. The guard keeps the controls' signals from being taken as edits.
void TWindowPage::ShowWindowValues(TPirdWindow *win)
{
    if (!win)
        return;
    TUpdatingScope guard(FPages.Host());
    enWinArea->SetValue(win->Area);
    rg__DimWinNew->SetItemIndex(win->DimType);
    ckInterLengthCheck->setChecked(win->InterLengthCheck);
    enInterLength->SetValue(win->InterLength);
    enU_Value_Lin->SetValue(win->InterPSI);
    ckWinFrameTypeCheck->setChecked(win->WinFrameCheck);
    enFrm_U_Value->SetValue(win->UFrame);
    cb__TypeMenuiserie->setCurrentIndex(int(win->Menuiserie));
    ckFrm_FractionCheck->setChecked(win->RatioFrameCheck);
    enFrm_Fraction->SetValue(win->RatioFrame);
    ckglz_check->setChecked(win->WinGlazingCheck);
    SelectGlazing(win->WinGlazing);
}

// Sets what is visible and enabled from the window and the project's state, without storing
// anything in the window. It has to run again after a change of DimType, a tick or a product
// choice, since the rules below depend on them.
void TWindowPage::UpdateWindowPageState(TPirdWindow *win)
{
    TPirdProject *p = FPages.Host().CurrentProject();
    if (!win || !p)
        return;
    const TProjectState s = TProjectState::Of(*p);
    const bool lca = s.lca, phb = s.phb, std = win->DimType == 0;
    using DV = TLCADataVersion;
    const bool kbob = LCANormsDetail::KBOBVersions.contains(s.effDataV);
    // The shutter type is offered for the 2016 data, for the 2022 data and for the revisions of
    // the latter.
    const bool shutter = s.effDataV == DV::datKBOB2016 ||
                         LCANormsDetail::KBOB2022Revisions.contains(s.effDataV) ||
                         s.effDataV == DV::datKBOB2022;
    gbWinParamsLCA->setVisible(lca);
    ck__WinHorsLCA->setVisible(lca && s.renov);
    cbLCAShutter->setVisible(shutter);
    la__LCAShutter->setVisible(shutter);
    if (QWidget *w = Find(QStringLiteral("ckWin__ImpactsByM2SRE")))
        w->setVisible(s.bld);
    // With the automatic lifespan the field gives way to a label with the default of 30 years.
    enWinLifespan->setVisible(!win->LifespanAuto);
    laWinLifespanDefault->setVisible(win->LifespanAuto);
    laWinLifespanDefault->setText(QStringLiteral("30"));
    if (win->IsWinDBProduct) {
        pcWinType->setCurrentWidget(tsWinProducer);
        ShowWinDBShapeState(win);
    } else {
        // The page is switched before the rules below. isVisibleTo also looks at the parents up to
        // this page, and a stack hides the sheets that are not current, so asked earlier it would
        // report the fields as hidden.
        pcWinType->setCurrentWidget(tsWinStd);
        ckFrm_FractionCheck->setVisible(std);
        enFrm_Fraction->setVisible(std && win->RatioFrameCheck);
        // Field and label exclude each other. isVisibleTo is used because isVisible would be false
        // for both cases as long as the page itself is not on screen.
        laFrm_Fraction->setVisible(!enFrm_Fraction->isVisibleTo(this));
        ckInterLengthCheck->setVisible(std && phb);
        enInterLength->setVisible(std && win->InterLengthCheck && phb);
        laInterLength->setVisible(phb && !enInterLength->isVisibleTo(this));
        for (QWidget *w :
             std::initializer_list<QWidget *>{la__ThermalBridgeWindow, laLength1Unit, la__U_Value_LinWin,
                                              la__U_Value_Lin_2, laPhi, enU_Value_Lin})
            w->setVisible(phb);
        enWinArea->setVisible(std);
        laArea_BItem->setVisible(!std);
        // The slider shows in the simplified mode unless both the frame share and the spacer
        // length have their own typed values. With one box ticked it stays, with both it goes.
        paWinFrame->setVisible(std && !(win->RatioFrameCheck && win->InterLengthCheck));
        // An own frame replaces the list of types: ticking the box hides the list and shows the U
        // value where the building physics are calculated and the joinery where the LCA is.
        cbWinFrameType->setVisible(!win->WinFrameCheck);
        cb__TypeMenuiserie->setVisible(win->WinFrameCheck && lca);
        la__TypeMenuiserie->setVisible(win->WinFrameCheck && lca);
        for (QWidget *w : std::initializer_list<QWidget *>{enFrm_U_Value, laFrm_U_ValueUnit, la__Frm_U_Value})
            w->setVisible(phb && win->WinFrameCheck);
        for (QWidget *w :
             std::initializer_list<QWidget *>{lcGlz_Type, bbSearchGlz, bbShowGlazing, laDescU, laGP, laTLum})
            w->setVisible(!win->WinGlazingCheck);
        for (QWidget *w : std::initializer_list<QWidget *>{englz_nb, englz_TLum, englz_Gp, englz_Kie,
                                                           laglz_Kie, laglz_Gp, laglz_TLum, la__glz_nb})
            w->setVisible(phb && win->WinGlazingCheck);
        cbLCAGlazing->setEnabled(win->isLCAGlazing);
        cbLCAGlazing->setVisible(lca && kbob);
        ckIsLCAGlazing->setVisible(lca && kbob);
        // The frame calculator works on detailed dimensions, so it is disabled in the simplified
        // mode.
        bbShowframeCalculator->setEnabled(win->DimType == 1);
        laWinDimsNotGiven->setVisible(win->DimType == 1 && !win->SizedByDimensions());
    }
    // Has to follow the changes of visibility, because hidden controls take no room in the layout
    // and the needed height depends on which ones are shown.
    FitWinTypeHeight();
    QString calcMessage;
    win->PageCalcMessage(calcMessage);
    laWinCalcMessage->setText(calcMessage);
    laWinCalcMessage->setVisible(!calcMessage.isEmpty());
    SetTabVisible(tsWin__PHB, phb);
    SetTabVisible(tsWin__Ecobilan, lca);
    enNbObjects->setVisible(lca && s.bld);
    la__NbObjectsWindows->setVisible(lca && s.bld);
    // A button that is not found counts as not checked, so the option controlled by it stays
    // enabled.
    const auto checked = [this](const char *name) {
        auto *b = qobject_cast<QAbstractButton *>(Find(QString::fromLatin1(name)));
        return b && b->isChecked();
    };
    // Showing the values is not offered for a stacked chart. The radio buttons and the boxes are
    // result controls, hence the lookup by name.
    if (QWidget *w = Find(QStringLiteral("ckWinPhases__ShowValues")))
        w->setEnabled(!checked("rbWinPhases__Stacked"));
    if (QWidget *w = Find(QStringLiteral("ckWinMats__ShowValues")))
        w->setEnabled(!checked("rbWinMats__Stacked"));
}

// Renews the texts after a change of language. Lists whose order depends on the language are
// filled again, while the joinery list keeps its order and only changes its texts.
void TWindowPage::AfterTranslate()
{
    // The texts that no component ident carries follow the language here.
    bbShowframeCalculator->setToolTip(
        Tr(QStringLiteral("fmFrameCalculator"), QStringLiteral("Calculateur de de surface de cadre")));
    laWinDimsNotGiven->setText(Tr(QStringLiteral("WinDimsNotGiven"),
                                  QStringLiteral("Les dimensions ne sont pas encore données : la fenêtre est "
                                                 "calculée avec les valeurs simplifiées.")));
    const std::pair<const char *, const char *> parts[] = {
        {"WinGlaz", "Vitrage"}, {"WinFrame", "Cadre"}, {"WinShutter", "Store"}};
    for (std::size_t i = 0; i < 3; ++i)
        ckWinUserLCA[i]->setText(Tr(QString::fromLatin1(parts[i].first), QString::fromUtf8(parts[i].second)));
    FillZoneCategoryCombo(cbWinParentZoneCateg);
    const QSignalBlocker block(cb__TypeMenuiserie);
    // The index is kept and set again because it is the stored joinery value.
    const int index = cb__TypeMenuiserie->currentIndex();
    for (int i = 0; i < TypeMenuiserieCount; ++i)
        cb__TypeMenuiserie->setItemText(i, TrNM(TypeMenuiserieIdent(i), TypeMenuiserieFrench(i)));
    cb__TypeMenuiserie->setCurrentIndex(index);
    FillFrameTypeCombo();
    TranslateTabCaptions(pcWin);
}

// Undoes the borrowing done in the constructor and in BuildLCA. It must run before the page is
// deleted, since Qt deletes a widget's children with it and the panel and labels would go too.
// Without the panel inside the page there is nothing to give back.
void TWindowPage::ReturnResultControls()
{
    QWidget *lca = findChild<QWidget *>(QStringLiteral("paWinLCA"));
    if (!lca)
        return;
    for (int k = 1; k <= 4; ++k)
        if (auto *unit = gbWinParamsLCA->findChild<QLabel *>(QStringLiteral("laUserLCAIndicator") +
                                                             QString::number(k))) {
            unit->setVisible(false);
            // The labels go into the panel first, so that they move to the sheet together with it
            // in the last step.
            unit->setParent(lca);
        }
    lca->setParent(FSheet);
}

// ---- the producer sub-page ----------------------------------------------------------------------

int TWindowPage::CurrentGroupType() const
{
    // The type comes from the current row and not from the window, so the table must have its row
    // selected before the shapes are shown. Without a row the type is window.
    const int row = dgWinDB->currentRow();
    if (row < 0 || !dgWinDB->item(row, 0))
        return TWinGroupesTypeWin;
    return WinGroupTypeOf(dgWinDB->item(row, 0)->data(Qt::UserRole + 1).toString());
}

// Fills the producer sheet from the window. The order follows the chain of choices: producers,
// groups, the window's group, its spacers, its shape, then the frames, because each list is
// filtered by the choices before it.
void TWindowPage::ShowWinDBValues(TPirdWindow *win)
{
    if (!win)
        return;
    TUpdatingScope guard(FPages.Host());
    ck__WinDBPoteauCheck->setChecked(win->WinDBPoteauCheck);
    ck__WinDBSecure->setChecked(win->WinDBSecure);
    ck__WinDBSelfCleaning->setChecked(win->WinDBSelfCleaning);
    enSHD_WinWidth->SetValue(win->Shd_WinWidth);
    enShd_WinHeight->SetValue(win->Shd_WinHeight);
    cbWinDBProducer->clear();
    // When the window's producer is unknown or empty, the first one is displayed, but the window
    // is not changed: it takes a producer only when the user picks one.
    int selected = 0;
    if (const TWinDBList *db = dmTormeli ? dmTormeli->WinDBList() : nullptr)
        for (int i = 0; i < db->count(); ++i)
            if (TWinProducer *producer = db->GetWinProducer(i)) {
                cbWinDBProducer->addItem(producer->name, QVariant::fromValue<void *>(producer));
                if (producer->idWinProducer.compare(win->WinDBProducer, Qt::CaseInsensitive) == 0)
                    selected = cbWinDBProducer->count() - 1;
            }
    cbWinDBProducer->setCurrentIndex(cbWinDBProducer->count() > 0 ? selected : -1);
    FillWinDBGroups();
    // Stops here when the window has no known producer, since the lists below would have nothing
    // to filter.
    if (!ProducerOf(win))
        return;
    // Goes before the spacer list because it may set the window's group, and the list takes only
    // the products of that group.
    SelectWinDBGroup(win);
    FillWinDBSpacerCombo(false);
    // Starts with no choice, so a spacer that the group no longer offers shows as empty and not as
    // another one. The frame below is treated the same way.
    cbWinDBSpacebar->setCurrentIndex(-1);
    for (int i = 0; i < cbWinDBSpacebar->count(); ++i)
        if (auto *spacer = static_cast<TWinSpacebar *>(cbWinDBSpacebar->itemData(i).value<void *>());
            spacer && spacer->idSpacebar == win->WinDBWinSpaceBar)
            cbWinDBSpacebar->setCurrentIndex(i);
    enWinDBFixNumber->setValue(win->WinDBFixNumber);
    enWinDBHautTraverse->SetValue(win->WinDBHautTraverse);
    ShowWinDBShapeRadios(win);
    // Filled after the spacers, because FillWinDBSpacerCombo empties the frame list.
    FillWinDBFrameCombo(false);
    cbWinDBFrame->setCurrentIndex(-1);
    for (int i = 0; i < cbWinDBFrame->count(); ++i)
        if (auto *frame = static_cast<TWinFrame *>(cbWinDBFrame->itemData(i).value<void *>());
            frame && frame->idFrame == win->WinDBFrame)
            cbWinDBFrame->setCurrentIndex(i);
}

// Selects the table row of the window's group. When the producer does not have that group, the
// window takes the group of the first row, so the window and the table agree and the lists filled
// next are not empty for want of a group.
void TWindowPage::SelectWinDBGroup(TPirdWindow *win)
{
    TWinProducer *producer = ProducerOf(win);
    if (!producer)
        return;
    int position = -1;
    for (int i = 0; i < producer->WinGroups.Count(); ++i)
        if (producer->WinGroups.Objects(i)->idGroup == win->WinDBGroupProd)
            position = i;
    if (position < 0) {
        if (dgWinDB->rowCount() > 0 && dgWinDB->item(0, 0))
            win->WinDBGroupProd = dgWinDB->item(0, 0)->data(Qt::UserRole).toString();
        position = 0;
    }
    // Without the block the change of row would run the table's handler, which is meant for a
    // choice by the user.
    const QSignalBlocker block(dgWinDB);
    for (int r = 0; r < dgWinDB->rowCount(); ++r)
        if (dgWinDB->item(r, 0) &&
            dgWinDB->item(r, 0)->data(Qt::UserRole).toString() == win->WinDBGroupProd) {
            dgWinDB->setCurrentCell(r, 0);
            return;
        }
}

// Checks the radio button of the window's shape and unchecks the others.
void TWindowPage::ShowWinDBShapeRadios(TPirdWindow *win)
{
    if (!win)
        return;
    TUpdatingScope guard(FPages.Host());
    for (int tag = 1; tag <= 6; ++tag) {
        QRadioButton *r = ckWinDBShape[std::size_t(tag)];
        // Qt does not let the checked button of an exclusive group be unchecked, so with shape 0
        // the last choice would stay on. Exclusiveness is therefore switched off for the change
        // and back on afterwards.
        r->setAutoExclusive(false);
        r->setChecked(win->WinDBShape == tag);
        r->setAutoExclusive(true);
    }
}

// Shows the shapes that suit the type of the current group and enables each step only once the one
// before it is chosen: shapes need a spacer, and the frame and fixed leaves need a shape.
void TWindowPage::ShowWinDBShapeState(TPirdWindow *win)
{
    if (!win)
        return;
    TUpdatingScope guard(FPages.Host());
    const int type = CurrentGroupType();
    const bool window = type == TWinGroupesTypeWin, door = type == TWinGroupesTypeDoor,
               winDoor = type == TWinGroupesTypeWinDoor;
    const bool spacer = !win->WinDBWinSpaceBar.isEmpty();
    const int shape = win->WinDBShape;
    for (int tag = 1; tag <= 6; ++tag) {
        const auto t = std::size_t(tag);
        // Shape 1 is for windows and doors, 2 to 4 are for windows and window-doors, and 5 and 6,
        // those with a transom, are for windows only.
        const bool visible = tag == 1 ? window || door : tag <= 4 ? window || winDoor : window;
        ckWinDBShape[t]->setVisible(visible);
        ckWinDBShape[t]->setEnabled(spacer);
        imWinDBShape[t]->setVisible(window);
        imWinDBShape[t]->setEnabled(spacer);
        // The window-door array has no picture for some shapes, so both its length and the entry
        // are tested.
        if (t < imWinDBWDShape.size() && imWinDBWDShape[t]) {
            imWinDBWDShape[t]->setVisible(winDoor);
            imWinDBWDShape[t]->setEnabled(spacer);
        }
    }
    imWinDBDoorShape1->setVisible(door);
    imWinDBDoorShape1->setEnabled(spacer);
    // The maximum first, so that the post rule reads the shape's own.
    const int maximum = MaxFixedLeaves(shape);
    // A spin box limits its value to its maximum, so the maximum is set before the value. Under
    // the guard a value cut down here is only shown and not stored in the window.
    enWinDBFixNumber->setMaximum(maximum);
    enWinDBFixNumber->setValue(std::min(win->WinDBFixNumber, maximum));
    const bool fixEnabled = spacer && shape != 0;
    // A separating post needs at least two leaves that are not fixed, and no transom. Shape 3 with
    // 1 fixed leaf gives 3 - 1 = 2 and allows it; shape 2 with 1 fixed leaf gives 1 and does not.
    ck__WinDBPoteauCheck->setEnabled(fixEnabled &&
                                     enWinDBFixNumber->maximum() - enWinDBFixNumber->value() >= 2 &&
                                     shape != 5 && shape != 6);
    const bool transom = fixEnabled && (shape == 5 || shape == 6);
    for (QWidget *w : std::initializer_list<QWidget *>{enWinDBHautTraverse, la__WinDBHautTraverse,
                                                       laWinDBHautTraverseUnit})
        w->setEnabled(transom);
    ShowWinDBShapeRadios(win);
    for (QWidget *w :
         std::initializer_list<QWidget *>{la__WinDBFixNumber, enWinDBFixNumber, la__WinDBFrame, cbWinDBFrame})
        w->setEnabled(maximum != 0);
    // The glazing values come from the spacer selected in the combo. Without a selection or a
    // matching glazing the labels are cleared, so no values of a former choice remain.
    TGlazing *glz = nullptr;
    if (cbWinDBSpacebar->currentIndex() >= 0 && dmTormeli && dmTormeli->GlazingList())
        if (auto *s = static_cast<TWinSpacebar *>(cbWinDBSpacebar->currentData().value<void *>()))
            glz = s->getGlazing(dmTormeli->GlazingList());
    if (glz) {
        enWinDBU->setText(Number(glz->FData.Kie, 3));
        enWinDBGp->setText(Number(glz->FData.Gp, 2));
        enWinDBTlum->setText(Number(glz->FData.TLum, 2));
    } else {
        for (QLabel *l : {enWinDBU, enWinDBGp, enWinDBTlum})
            l->clear();
    }
}

// Fills the table with the groups of the focused window's producer, puts the producer's logo on
// the resellers button and refills the spacer list. The window's own choices are not changed here.
void TWindowPage::FillWinDBGroups()
{
    TPirdWindow *win = FocusedWindow();
    TWinProducer *producer = ProducerOf(win);
    if (!producer)
        return;
    // The logo button: a picture that cannot be read is no logo.
    QImage logo;
    // The test of the height also protects the division that scales the logo.
    if (!producer->imLogo.isEmpty() && logo.load(producer->imLogo) && logo.height() > 0) {
        imProducer->setPixmap(QPixmap::fromImage(logo));
        logo = logo.convertToFormat(QImage::Format_ARGB32);
        // Makes pure white transparent so that the logo sits on the button's colour. The mask
        // leaves out the alpha byte; shades that are only nearly white remain.
        for (int y = 0; y < logo.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(logo.scanLine(y));
            for (int x = 0; x < logo.width(); ++x)
                if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                    line[x] = 0;
        }
        // Scales to a height of 42 and keeps the proportions: a logo of 200 by 100 becomes 84 by
        // 42. The button is then made 12 pixels larger each way.
        const int width = int(std::lround(double(logo.width()) * 42 / logo.height()));
        ResizeBitmap(logo, width, 42);
        buProducerResseller->setText(QString());
        buProducerResseller->setIcon(QIcon(QPixmap::fromImage(logo)));
        buProducerResseller->setIconSize(logo.size());
        buProducerResseller->setFixedSize(logo.width() + 12, logo.height() + 12);
    } else {
        imProducer->clear();
        buProducerResseller->setIcon(QIcon());
        // Lifts the fixed size a former logo has set, which is both a minimum and a maximum.
        // Without this the dots would stand on a button of the old logo's size.
        buProducerResseller->setMinimumSize(0, 0);
        buProducerResseller->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        buProducerResseller->setText(QStringLiteral("..."));
    }
    {
        // Emptying and filling the table changes its current row. Blocked, this does not count as
        // a choice of group, which would clear the window's spacer, shape and frame.
        const QSignalBlocker block(dgWinDB);
        dgWinDB->setEnabled(false);
        dgWinDB->setRowCount(0);
        const QString lang = LangCode();
        for (int i = 0; i < producer->WinGroups.Count(); ++i) {
            const TWinGroup *group = producer->WinGroups.Objects(i);
            auto *item =
                new QTableWidgetItem(group->Name + QStringLiteral(" : \n") + group->getInfoValue(lang));
            QImage picture;
            if (!group->imLogo.isEmpty() && picture.load(group->imLogo, "PNG"))
                item->setIcon(QIcon(QPixmap::fromImage(picture)));
            item->setData(Qt::UserRole, group->idGroup);
            // value gives an empty string for a type outside the list, and WinGroupTypeOf reads
            // that as a window group.
            item->setData(Qt::UserRole + 1, GroupTypeGuids.value(int(group->WinGroupesType)));
            const int row = dgWinDB->rowCount();
            dgWinDB->insertRow(row);
            dgWinDB->setItem(row, 0, item);
        }
        if (dgWinDB->rowCount() > 0)
            dgWinDB->setCurrentCell(0, 0);
    }
    FillWinDBSpacerCombo(false);
    dgWinDB->setEnabled(true);
}

// Lists each spacer of the products in the window's group once, with its glazing. With clear set,
// as after a choice of another group, the window's spacer, shape and frame are emptied as well,
// because they belonged to the former group.
void TWindowPage::FillWinDBSpacerCombo(bool clear)
{
    TPirdWindow *win = FocusedWindow();
    TWinProducer *producer = ProducerOf(win);
    if (!producer)
        return;
    {
        const QSignalBlocker block(cbWinDBSpacebar);
        cbWinDBSpacebar->clear();
    }
    // Frames depend on the spacer, so the old ones go together with the spacer list.
    ClearWinDBFrames();
    enWinDBFixNumber->setEnabled(false);
    for (QLabel *l : {enWinDBU, enWinDBGp, enWinDBTlum})
        l->clear();
    const TGlazingList *list = dmTormeli ? dmTormeli->GlazingList() : nullptr;
    // Several products can share one spacer and differ only in shape or frame; the set keeps such
    // a spacer from being listed repeatedly.
    QSet<QString> met;
    const QSignalBlocker block(cbWinDBSpacebar);
    for (int i = 0; i < producer->WinWindows.Count(); ++i) {
        const TWinWindow *product = producer->WinWindows.Objects(i);
        if (product->idGroup != win->WinDBGroupProd)
            continue;
        if (met.contains(product->idSpacebar))
            continue;
        met.insert(product->idSpacebar);
        TGlazing *glz = product->getGlazing(list);
        // Products whose glazing or spacer cannot be found are left out, since the text and the
        // item data need both.
        if (!glz || !product->WinSpacebar)
            continue;
        cbWinDBSpacebar->addItem(GlazingName(glz) + QStringLiteral(" - ") +
                                     Tr(QStringLiteral("spacebardb"), QStringLiteral("Interc. W/mK ")) +
                                     QLocale().toString(product->WinSpacebar->PhiSpaceBar, 'g', 15) +
                                     QStringLiteral(" - Ug : ") + Number(glz->FData.Kie, 3),
                                 QVariant::fromValue<void *>(product->WinSpacebar));
    }
    // A combo box selects its first item by itself when it was empty before. Setting -1 leaves the
    // choice to the user or to the caller.
    cbWinDBSpacebar->setCurrentIndex(-1);
    if (clear) {
        win->WinDBWinSpaceBar.clear();
        win->WinDBShape = 0;
        win->WinDBFrame.clear();
    }
}

// Lists the frames of the products that match the window's group, spacer and shape. With clear set
// the window's own frame is emptied, as after a click on a shape. At the end the page state is
// refreshed.
void TWindowPage::FillWinDBFrameCombo(bool clear)
{
    TPirdWindow *win = FocusedWindow();
    {
        const QSignalBlocker block(cbWinDBFrame);
        cbWinDBFrame->clear();
        QString noFrame;
        TWinProducer *producer = ProducerOf(win);
        // The range test comes first because the shape is used as an index into Winshape below.
        // Shape 0, none chosen, leaves the list empty without an explanation.
        if (producer && win->WinDBShape >= 1 && win->WinDBShape <= 6) {
            const QString lang = LangCode();
            for (int i = 0; i < producer->WinWindows.Count(); ++i) {
                const TWinWindow *product = producer->WinWindows.Objects(i);
                if (product->idGroup != win->WinDBGroupProd || product->idSpacebar != win->WinDBWinSpaceBar ||
                    !product->Winshape[std::size_t(win->WinDBShape)] || !product->winFrame)
                    continue;
                const QVariant data = QVariant::fromValue<void *>(product->winFrame);
                // Products can share a frame object, and the comparison by pointer lists it once.
                if (ComboIndexOfData(cbWinDBFrame, data) >= 0)
                    continue;
                QString text = product->winFrame->getInfoValue(lang);
                if (text.isEmpty())
                    text = product->winFrame->name;
                cbWinDBFrame->addItem(text, data);
            }
            // An empty list of a chosen shape says why.
            if (cbWinDBFrame->count() == 0)
                noFrame =
                    Tr(QStringLiteral("WinDBNoFrameForShape"),
                       QStringLiteral("Aucun produit de ce groupe avec ce vitrage n'offre de cadre pour "
                                      "cette forme"));
        }
        // With no current item the combo shows its placeholder text, which is how the reason for
        // an empty list becomes visible. For a filled list the text is empty.
        cbWinDBFrame->setCurrentIndex(-1);
        cbWinDBFrame->setPlaceholderText(noFrame);
        cbWinDBFrame->setToolTip(noFrame);
    }
    if (clear && win)
        win->WinDBFrame.clear();
    FPages.Host().Results().RefreshFocusedPageState(FPages.Host());
}

// Also takes away the explanation left by a former shape. The combo stays disabled until
// ShowWinDBShapeState finds a shape again.
void TWindowPage::ClearWinDBFrames()
{
    cbWinDBFrame->clear();
    cbWinDBFrame->setPlaceholderText(QString());
    cbWinDBFrame->setToolTip(QString());
    cbWinDBFrame->setEnabled(false);
}

// Lets a catalogue window take over the values of its product and shows them. It acts on the
// focused window only: a null argument means that one, and another window is ignored because the
// page does not show it.
void TWindowPage::RefreshWindowFromWinDB(TPirdWindow *win)
{
    if (FPages.Host().UpdatingFromData())
        return;
    TPirdWindow *focused = FocusedWindow();
    if (!focused || (win && win != focused) || !focused->IsWinDBProduct)
        return;
    focused->UpdateFromWinDB();
    ShowWindowValues(focused);
}

// ---- handlers ----------------------------------------------------------------------------------

void TWindowPage::edWinNameChange()
{
    if (TPirdWindow *win = EditTarget()) {
        win->Setcaption(edWinName->text());
        Changed(win);
    }
}

// Stores the one field whose control has sent the change and then calls Changed once. The branches
// that return early, for a combo without a choice or an unknown sender, leave the window unmarked.
// A new control needs both a connection in the constructor and a branch here.
void TWindowPage::WindowFieldChanged(QWidget *sender)
{
    TPirdWindow *win = EditTarget();
    if (!win)
        return;
    if (sender == enNbObjects)
        win->NbObjects = int(std::lround(enNbObjects->Value()));
    else if (sender == enWinArea)
        win->Area = enWinArea->Value();
    else if (sender == ck__WinHorsLCA)
        win->Renovated = !ck__WinHorsLCA->isChecked();
    else if (sender == enWinLifespan)
        win->Lifespan = int(std::lround(enWinLifespan->Value()));
    else if (sender == ckWinLifeSpanAuto)
        win->LifespanAuto = ckWinLifeSpanAuto->isChecked();
    else if (sender == cbLCAShutter) {
        // Without this test an empty selection would read as 0 and store the first shutter type.
        if (cbLCAShutter->currentIndex() < 0)
            return;
        win->LCAShutter = TLCAShutter(cbLCAShutter->currentData().toInt());
    } else if (sender == rg__DimWinNew) {
        win->SetDimType(rg__DimWinNew->ItemIndex());
        // Back in the simplified mode the sizes typed are back: the sheet
        // shows them.
        ShowWindowValues(win);
    } else if (sender == ckFrm_FractionCheck) {
        // The value in use is read before the new tick is stored, so that it is the one that
        // applied until now. OwnValueTicked starts the typed value from it.
        const double inUse = win->ratFrameCalc();
        win->RatioFrameCheck = ckFrm_FractionCheck->isChecked();
        OwnValueTicked(win, ckFrm_FractionCheck, win->RatioFrameCheck, win->RatioFrame, inUse,
                       enFrm_Fraction);
    } else if (sender == enFrm_Fraction)
        win->RatioFrame = enFrm_Fraction->Value();
    else if (sender == TBFrmBar)
        win->RatioFrameBar = TBFrmBar->value();
    else if (sender == ckInterLengthCheck) {
        // Read before the tick is stored, as for the frame share above.
        const double inUse = win->interLengthCalc();
        win->InterLengthCheck = ckInterLengthCheck->isChecked();
        OwnValueTicked(win, ckInterLengthCheck, win->InterLengthCheck, win->InterLength, inUse,
                       enInterLength);
    } else if (sender == enInterLength)
        win->InterLength = enInterLength->Value();
    else if (sender == enU_Value_Lin)
        win->InterPSI = enU_Value_Lin->Value();
    else if (sender == ckWinFrameTypeCheck)
        win->WinFrameCheck = ckWinFrameTypeCheck->isChecked();
    else if (sender == cbWinFrameType) {
        if (cbWinFrameType->currentIndex() < 0)
            return;
        win->WinFrame = TWinFrameType(cbWinFrameType->currentData().toInt());
    } else if (sender == cb__TypeMenuiserie)
        win->Menuiserie = TTypeMenuiserie(std::max(0, cb__TypeMenuiserie->currentIndex()));
    else if (sender == enFrm_U_Value)
        win->UFrame = enFrm_U_Value->Value();
    else if (sender == ckglz_check)
        win->WinGlazingCheck = ckglz_check->isChecked();
    else if (sender == lcGlz_Type) {
        // The empty entry carries a null pointer, so choosing it removes the window's glazing.
        win->WinGlazing = static_cast<TGlazing *>(lcGlz_Type->currentData().value<void *>());
        SelectGlazing(win->WinGlazing);
    } else if (sender == englz_Kie)
        win->Kie = englz_Kie->Value();
    else if (sender == englz_Gp)
        win->Gp = englz_Gp->Value();
    else if (sender == englz_TLum)
        win->TLum = englz_TLum->Value();
    else if (sender == englz_nb)
        win->GlzNb = double(std::lround(englz_nb->Value()));
    else if (sender == ckIsLCAGlazing)
        win->isLCAGlazing = ckIsLCAGlazing->isChecked();
    else if (sender == cbLCAGlazing) {
        if (cbLCAGlazing->currentIndex() < 0)
            return;
        win->LCAGlazing = cbLCAGlazing->currentData().toString();
    } else if (sender == ck__SwisswindowsProducts) {
        // The window switches first and the sheet is filled from it afterwards, since the switch
        // can change the values to show.
        win->SetWinDBProduct(ck__SwisswindowsProducts->isChecked());
        if (win->IsWinDBProduct)
            ShowWinDBValues(win);
        else
            // The values typed by hand are back: the sheet shows them.
            ShowWindowValues(win);
    } else
        return;
    Changed(win);
}

void TWindowPage::OwnValueTicked(TPirdWindow *win, QWidget *box, bool ticked, double &value, double inUse,
                                 TNumericEdit *field)
{
    // There is one record per box, made empty on first use. It counts only for the window it
    // names, so a tick in another window starts over and replaces it.
    TStartedValue &started = FStartedValues[box];
    const bool startedHere = started.Window == win;
    double shown = 0;
    if (ticked) {
        // The value typed after the last tick is the window's own.
        if (startedHere && started.Typed)
            return;
        // Keeps the window, the value stored before the tick and the value started with; nothing
        // is typed yet.
        started = {win, value, inUse, false};
        shown = inUse;
    } else if (startedHere) {
        // A value other than the one started with must have been typed. It is marked as the
        // window's own and is neither reset now nor replaced at the next tick.
        if (started.Typed || value != started.Started) {
            started.Typed = true;
            return;
        }
        shown = started.Before;
        started = {};
    } else
        return;
    // value refers to the window's own field, so this changes the window. The guard below keeps
    // the display of it from coming back as an edit.
    value = shown;
    TUpdatingScope guard(FPages.Host());
    field->SetValue(shown);
}

// Writes the texts of all three parts anew after a change in one of them, and lets the values of a
// part be typed only while its box is ticked.
void TWindowPage::ckWinUserLCAGlazingClick()
{
    TPirdWindow *win = EditTarget();
    if (!win)
        return;
    QString *texts[3] = {&win->UserLCAGlazing, &win->UserLCAFrame, &win->UserLCAShutter};
    for (std::size_t i = 0; i < 3; ++i) {
        std::array<double, 4> values{};
        const bool used = ckWinUserLCA[i]->isChecked();
        for (std::size_t k = 0; k < 4; ++k) {
            values[k] = enWinUserLCA[i][k]->Value();
            enWinUserLCA[i][k]->setEnabled(used);
        }
        // A part that shows again what the window held when its page opened
        // gets that text back: a box ticked and unticked, or another part
        // changed, rewrites nothing (an empty text reads as values not used,
        // all 0) and rounds no value to the decimals shown.
        if (win == FUserLCAOpened.Window && ShowsUserLCAText(i, FUserLCAOpened.Texts[i]))
            *texts[i] = FUserLCAOpened.Texts[i];
        else
            *texts[i] = UserLCAText(used, values);
    }
    Changed(win);
}

// Tells whether a part shows exactly what a text says. The box must agree with the flag, and each
// stored value is passed through the field's own writing and reading before it is compared, so a
// difference due only to the decimals shown does not count as a change.
bool TWindowPage::ShowsUserLCAText(std::size_t part, const QString &text) const
{
    std::array<double, 4> values{};
    if (ParseUserLCAText(text, values) != ckWinUserLCA[part]->isChecked())
        return false;
    for (std::size_t k = 0; k < 4; ++k) {
        TNumericEdit *edit = enWinUserLCA[part][k];
        if (edit->Value() != edit->TextToValue(edit->ValueToText(values[k], true)))
            return false;
    }
    return true;
}

// Stores the zone and refreshes only the focused results; the other controls of the page do not
// depend on it.
void TWindowPage::cbWinParentZoneCategChange()
{
    TPirdWindow *win = EditTarget();
    if (!win || cbWinParentZoneCateg->currentIndex() < 0)
        return;
    win->ParentZone = cbWinParentZoneCateg->currentData().toInt();
    win->SetModified();
    FPages.Host().Results().RefreshFocusedResults(FPages.Host());
}

void TWindowPage::cbWinDBProducerChange()
{
    TPirdWindow *win = EditTarget();
    if (!win)
        return;
    auto *producer = static_cast<TWinProducer *>(cbWinDBProducer->currentData().value<void *>());
    if (!producer)
        return;
    // Picking the same producer again keeps the window's choices and only fills the lists anew.
    // The ids are compared without regard to letter case, as in ShowWinDBValues.
    if (producer->idWinProducer.compare(win->WinDBProducer, Qt::CaseInsensitive) != 0) {
        // The former producer's group, glazing, shape and frame name none of
        // the new one's products: the choice starts again from its first
        // group, as the sheet shows it.
        win->WinDBProducer = producer->idWinProducer;
        win->WinDBGroupProd =
            producer->WinGroups.IsEmpty() ? QString() : producer->WinGroups.Objects(0)->idGroup;
        win->WinDBWinSpaceBar.clear();
        win->WinDBShape = 0;
        win->WinDBFrame.clear();
    }
    win->SetModified();
    // Called once the window holds its new producer and group, because the table and the spacer
    // list are filled from them.
    FillWinDBGroups();
    FPages.Host().Results().WindowChanged(FPages.Host(), win);
}

// Another spacer means other products, so shape and frame are chosen anew. The frame list stays
// empty until a shape is clicked, which fills it.
void TWindowPage::cbWinDBSpacebarChange()
{
    TPirdWindow *win = EditTarget();
    if (!win)
        return;
    auto *spacer = static_cast<TWinSpacebar *>(cbWinDBSpacebar->currentData().value<void *>());
    if (!spacer)
        return;
    win->WinDBWinSpaceBar = spacer->idSpacebar;
    win->WinDBShape = 0;
    win->WinDBFrame.clear();
    ClearWinDBFrames();
    la__WinDBFrame->setEnabled(false);
    Changed(win);
}

// Stores the shape first, because the frame list filled below is filtered by it, and clears the
// former frame. For a window-door, shape 3 starts with 2 fixed leaves out of at most 3.
void TWindowPage::imWinDBShapeClick(int tag)
{
    TPirdWindow *win = EditTarget();
    if (!win)
        return;
    win->WinDBShape = tag;
    win->WinDBFixNumber = FixedLeavesOfShapeClick(CurrentGroupType(), tag);
    {
        TUpdatingScope guard(FPages.Host());
        // Set under the guard and before the value, so that the spin box neither cuts the new
        // value to the old maximum nor reports it as an edit.
        enWinDBFixNumber->setMaximum(MaxFixedLeaves(tag));
        enWinDBFixNumber->setValue(std::min(win->WinDBFixNumber, MaxFixedLeaves(tag)));
    }
    FillWinDBFrameCombo(true);
    Changed(win);
}

// The counterpart of WindowFieldChanged for the producer sheet, with the same rule: one sender,
// one field, then Changed.
void TWindowPage::WinDBFieldChanged(QWidget *sender)
{
    TPirdWindow *win = EditTarget();
    if (!win)
        return;
    if (sender == enWinDBFixNumber)
        win->WinDBFixNumber = enWinDBFixNumber->value();
    else if (sender == enWinDBHautTraverse)
        win->WinDBHautTraverse = enWinDBHautTraverse->Value();
    else if (sender == cbWinDBFrame) {
        auto *frame = static_cast<TWinFrame *>(cbWinDBFrame->currentData().value<void *>());
        // A combo without a choice gives a null pointer, and the stored frame then stays as it is.
        if (!frame)
            return;
        win->WinDBFrame = frame->idFrame;
    } else if (sender == ck__WinDBPoteauCheck)
        win->WinDBPoteauCheck = ck__WinDBPoteauCheck->isChecked();
    else if (sender == ck__WinDBSecure)
        win->WinDBSecure = ck__WinDBSecure->isChecked();
    else if (sender == ck__WinDBSelfCleaning)
        win->WinDBSelfCleaning = ck__WinDBSelfCleaning->isChecked();
    else if (sender == enSHD_WinWidth)
        win->Shd_WinWidth = enSHD_WinWidth->asFloat();
    else if (sender == enShd_WinHeight)
        win->Shd_WinHeight = enShd_WinHeight->asFloat();
    else
        return;
    Changed(win);
}

// Takes the group of the newly selected row. The group is stored first since the spacer list is
// filtered by it, then the former choices are cleared, and only then does the window read its
// values from the catalogue and the page show its new state.
void TWindowPage::dsWinDBDataChange()
{
    if (FPages.Host().UpdatingFromData() || dgWinDB->rowCount() == 0)
        return;
    TPirdWindow *win = FocusedWindow();
    const int row = dgWinDB->currentRow();
    if (!win || row < 0 || !dgWinDB->item(row, 0))
        return;
    win->WinDBGroupProd = dgWinDB->item(row, 0)->data(Qt::UserRole).toString();
    FillWinDBSpacerCombo(true);
    RefreshWindowFromWinDB(win);
    NoteModelChange();
    UpdateWindowPageState(win);
    win->SetModified();
}

// Only reads the window, so it uses FocusedWindow and marks nothing as modified.
void TWindowPage::buProducerRessellerClick()
{
    if (TPirdWindow *win = FocusedWindow())
        ShowWinDBResellers(win->WinDBProducer);
}

// The common end of both ways to pick a glazing. A null glazing means nothing was picked and
// leaves the window's own in place; removing a glazing is done through the empty entry of the
// list.
void TWindowPage::TakeGlazing(TGlazing *glz)
{
    TPirdWindow *win = EditTarget();
    if (!win || !glz)
        return;
    win->WinGlazing = glz;
    SelectGlazing(glz);
    Changed(win);
}

void TWindowPage::bbSearchGlzClick()
{
    TPirdWindow *win = EditTarget();
    TGlazingList *list = dmTormeli ? dmTormeli->GlazingList() : nullptr;
    if (!win || !list)
        return;
    TakeGlazing(list->SearchGlazingDlg(win->WinGlazing, glzTypeGlazing));
}

void TWindowPage::bbShowGlazingClick()
{
    TPirdWindow *win = EditTarget();
    if (!win)
        return;
    TGlazing *glz = FPages.ShowGlazings(win->WinGlazing);
    // The glazings dialog can return an entry of another type, so only one with the glazing bit is
    // taken, the same test as in FillGlazingLookup.
    if (glz && (glz->FData.Type_GLZ & glzTypeGlazing))
        TakeGlazing(glz);
}

// Passes the window's frame dimensions through the calculator as a plain array and writes them
// back when it is confirmed. When it returns false the window stays unchanged and unmarked.
void TWindowPage::bbShowframeCalculatorClick()
{
    TPirdWindow *win = EditTarget();
    if (!win)
        return;
    const TPirdWindow::TFrameDims d = win->ExtractConstruction();
    // The order of these 11 values must match the assignments from dims[0] to dims[10] below; a
    // swap on one side only would exchange dimensions without an error.
    std::array<double, 11> dims = {d.N1, d.N2, d.C1, d.D1, d.B1, d.B2, d.B3, d.B4, d.A1, d.A2, d.A3};
    if (!FPages.EditFrameDimensions(dims, true, win->caption()))
        return;
    TPirdWindow::TFrameDims out;
    out.N1 = dims[0];
    out.N2 = dims[1];
    out.C1 = dims[2];
    out.D1 = dims[3];
    out.B1 = dims[4];
    out.B2 = dims[5];
    out.B3 = dims[6];
    out.B4 = dims[7];
    out.A1 = dims[8];
    out.A2 = dims[9];
    out.A3 = dims[10];
    // The window works out its sizes from the dimensions before the results are refreshed from it.
    win->UpdSizesFromConstruction(out);
    win->SetModified();
    FPages.Host().Results().WindowChanged(FPages.Host(), win);
}
