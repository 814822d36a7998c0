#include "ui/editing/ResultDisplay.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/LCAOptionsTab.h"
#include "ui/editing/PageUtils.h"

#include "core/ui/PageHost.h"

#include "common/widgets/Guarded.h"
#include "meImpacts/LCAStatus.h"
#include "project/PirdEnergy.h"
#include "project/PirdItem.h"
#include "project/PirdWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLocale>
#include <QPainter>

#include <cmath>

namespace
{
// At most three decimals, no trailing zeros, the user's separator.
QString ThreeDecimals(double v)
{
    QString text = QLocale().toString(std::round(v * 1000.0) / 1000.0, 'f', 3);
    const QChar sep = QLocale().decimalPoint().at(0);
    if (text.contains(sep)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(sep))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

constexpr const char *ConnectedProperty = "editingPagesConnected";

// True the first time a control is met, so that each is connected once.
bool FirstConnection(QObject *control)
{
    if (!control || control->property(ConnectedProperty).toBool())
        return false;
    control->setProperty(ConnectedProperty, true);
    return true;
}
} // namespace

TElementDisplayTexts ElementsTableDisplayTexts(int type, double udyn, double capatherm)
{
    static const char *const idents[] = {"Wall",     "Roof",     "Floor",    "ItemWindow",
                                         "ItemDoor", "Wall_Int", "Floor_int"};
    static const char *const french[] = {"Mur",   "Toiture",       "Plancher",          "Fenêtre",
                                         "Porte", "Mur intérieur", "Plancher intérieur"};
    TElementDisplayTexts t;
    if (type >= 0 && type < 7)
        t.typeName = Tr(QString::fromLatin1(idents[type]), QString::fromUtf8(french[type]));
    const bool window = type == 3;
    t.udyn_str = window ? QStringLiteral("-") : ThreeDecimals(udyn);
    t.capatherm_str = window ? QStringLiteral("-") : ThreeDecimals(capatherm);
    return t;
}

QColor ProjLCANumRowColor(int row, const QColor &buttonFace)
{
    if (row <= 0)
        return buttonFace;
    if (row <= 4)
        return ColorFromHex(QStringLiteral("e5e9ff"));
    if (row == 5)
        return ColorFromHex(QStringLiteral("c5cfff"));
    if (row <= 12)
        return ColorFromHex(QStringLiteral("ffe7e5"));
    if (row == 13)
        return ColorFromHex(QStringLiteral("ffd0cb"));
    if (row <= 19)
        return ColorFromHex(QStringLiteral("d2ffd1"));
    if (row == 20)
        return ColorFromHex(QStringLiteral("b9ffb7"));
    if (row == 21)
        return ColorFromHex(QStringLiteral("ffe5a7"));
    return QColor(Qt::white);
}

void TProjLCANumDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    painter->save();
    painter->fillRect(option.rect, ProjLCANumRowColor(index.row(), option.palette.color(QPalette::Button)));
    painter->setPen(Qt::black);
    painter->setFont(option.font);
    painter->drawText(option.rect, Qt::AlignCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

// ---- switches ----------------------------------------------------------------------------------

TResultSwitches::TResultSwitches(TEditingPages &pages) : QObject(&pages), FPages(pages) {}

void TResultSwitches::ckProj__ImpactsByM2SREClick()
{
    IPageHost &host = FPages.Host();
    host.Results().RefreshProjectLCA(host, false);
}

void TResultSwitches::ck__ManufacturingClick(QAbstractButton *box)
{
    IPageHost &host = FPages.Host();
    QWidget *page = host.InfoSheet(QStringLiteral("tsProjectLCA"));
    QString name = box->objectName();
    name.replace(QLatin1String("ck__"), QLatin1String("im"));
    if (QWidget *image = page ? page->findChild<QWidget *>(name) : nullptr)
        image->setVisible(box->isChecked() && box->isEnabled());
    host.Results().DrawProjectLifeCycleCharts(host);
}

void TResultSwitches::ckTecFolder__ImpactsByM2SREClick()
{
    IPageHost &host = FPages.Host();
    host.Results().RefreshTechnicalFolder(host);
    host.UpdateIndicatorLabels();
}

void TResultSwitches::ckElemsFolder__ImpactsByM2SREClick()
{
    IPageHost &host = FPages.Host();
    host.Results().RefreshElementsFolder(host);
    host.UpdateIndicatorLabels();
}

void TResultSwitches::ckElemsFolder__Total2Click()
{
    IPageHost &host = FPages.Host();
    host.Results().RefreshFocusedPageState(host);
    host.Results().DrawElementsComparison(host);
}

void TResultSwitches::ckEnergy__ImpactsByM2SREClick()
{
    IPageHost &host = FPages.Host();
    TPirdElem *e = host.GetFocusedElement(false);
    if (!e || e->elemtype() != TPirdElemType::eltPirdEnergy)
        return;
    host.Results().RefreshEnergyLCA(host, static_cast<TPirdEnergy *>(e));
    host.UpdateIndicatorLabels();
}

void TResultSwitches::ckItem__ManufacturingClick(QAbstractButton *box)
{
    IPageHost &host = FPages.Host();
    host.Results().RefreshFocusedPageState(host);
    TPirdElem *e = host.GetFocusedElement(false);
    QString name = box->objectName();
    if (e && e->elemtype() == TPirdElemType::eltPirdItem) {
        host.Results().RefreshElementLCA(host, static_cast<TPirdItem *>(e));
        name.replace(QLatin1String("ckItem__"), QLatin1String("imItem"));
    } else if (e && e->elemtype() == TPirdElemType::eltPirdWindow) {
        host.Results().RefreshWindowLCA(host, static_cast<TPirdWindow *>(e));
        name.replace(QLatin1String("ckWin__"), QLatin1String("imWin"));
    }
    if (QWidget *image = box->window()->findChild<QWidget *>(name); image && image != box)
        image->setVisible(box->isChecked() && box->isEnabled());
}

void TResultSwitches::ckItem__ImpactsByM2SREClick(QAbstractButton *box)
{
    IPageHost &host = FPages.Host();
    QWidget *window = box->window();
    const auto other = [window](const char *name) {
        return window->findChild<QAbstractButton *>(QString::fromLatin1(name));
    };
    const QString name = box->objectName();
    if (name == QLatin1String("ckItem__ImpactsByM2SRE") && box->isChecked()) {
        if (QAbstractButton *b = other("ck__ImpactsByM2Item"))
            b->setChecked(false);
    } else if (name == QLatin1String("ck__ImpactsByM2Item") && box->isChecked()) {
        if (QAbstractButton *b = other("ckItem__ImpactsByM2SRE"))
            b->setChecked(false);
    } else if (name == QLatin1String("ckWin__ImpactsByM2SRE") && box->isChecked()) {
        if (QAbstractButton *b = other("ck__ImpactsByM2Win"))
            b->setChecked(false);
    } else if (name == QLatin1String("ck__ImpactsByM2Win")) {
        if (QAbstractButton *b = other("ckWin__ImpactsByM2SRE"))
            b->setChecked(!box->isChecked());
    }
    TPirdElem *e = host.GetFocusedElement(false);
    if (e && e->elemtype() == TPirdElemType::eltPirdItem)
        host.Results().RefreshElementLCA(host, static_cast<TPirdItem *>(e));
    else if (e && e->elemtype() == TPirdElemType::eltPirdWindow)
        host.Results().RefreshWindowLCA(host, static_cast<TPirdWindow *>(e));
    host.UpdateIndicatorLabels();
}

void TResultSwitches::rbWinMats__SeparatedClick()
{
    IPageHost &host = FPages.Host();
    host.Results().RefreshFocusedPageState(host);
    TPirdElem *e = host.GetFocusedElement(false);
    if (e && e->elemtype() == TPirdElemType::eltPirdWindow)
        host.Results().RefreshWindowLCA(host, static_cast<TPirdWindow *>(e));
}

// ---- connection ------------------------------------------------------------------------------------

void TEditingPages::ConnectResultControls()
{
    QWidget *page = FHost.InfoSheet(QStringLiteral("tsProjectLCA"));
    if (!page)
        return;
    TResultSwitches *sw = Switches();
    QWidget *window = page->window();
    for (const char *name : {"ckProj__ImpactsByM2SRE", "ckProj__ImpactsByYear"}) {
        auto *box = page->findChild<QAbstractButton *>(QString::fromLatin1(name));
        if (FirstConnection(box))
            connect(box, &QAbstractButton::clicked, sw,
                    [sw, window] { Guarded(window, [sw] { sw->ckProj__ImpactsByM2SREClick(); }); });
    }
    // Every legend box of the charts: "ck__X" beside its picture "imX".
    for (QAbstractButton *box : page->findChildren<QAbstractButton *>()) {
        const QString name = box->objectName();
        if (!name.startsWith(QLatin1String("ck__")))
            continue;
        const QString image = QStringLiteral("im") + name.mid(4);
        if (!page->findChild<QWidget *>(image) || !FirstConnection(box))
            continue;
        connect(box, &QAbstractButton::clicked, sw,
                [sw, window, box] { Guarded(window, [sw, box] { sw->ck__ManufacturingClick(box); }); });
    }
    auto *limits = page->findChild<QComboBox *>(QStringLiteral("cbLimits"));
    if (FirstConnection(limits))
        connect(limits, &QComboBox::activated, LCATab, [this, window, limits] {
            Guarded(window, [this, limits] { LCATab->LCAParamsChange(limits); });
        });
    auto *grid = page->findChild<QAbstractItemView *>(QStringLiteral("gdProjLCANum"));
    if (FirstConnection(grid))
        grid->setItemDelegate(new TProjLCANumDelegate(grid));
}
