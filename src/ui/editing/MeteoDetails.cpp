/*
 * Shows a climate station as a panel of labels and as table models, and gives a tree view a search
 * by typed text. The panel and the monthly model read a TMeteo they are handed: the panel copies
 * its texts into labels at once, while the monthly model keeps the pointer and reads the station
 * each time a view asks for a cell. Numbers go through a shared rounding to one decimal, apart
 * from the two humidity columns, which have two significant digits. Month names and titles are
 * cached by Translate, so a language change needs a new call to it.
 */
#include "ui/editing/MeteoDetails.h"

#include "core/dmTormeli.h"
#include "project/Meteos.h"

#include "common/AppTexts.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>

#include <algorithm>

namespace
{

// In the order of the columns in data(), and as many as columnCount() answers. The French text is
// also the key handed to the translation, so changing a title here changes what is looked up.
const char *const kMonthlyTitles[9] = {"Mois",          "Te [°C]",        "G hor. [MJ/m²]",  "G sud [MJ/m²]",
                                       "G est [MJ/m²]", "G nord [MJ/m²]", "G ouest [MJ/m²]", "Te hum. [°C]",
                                       "HR [%]"};

QLabel *Caption(const char *name, const char *text, QWidget *parent)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLabel *Value(const char *name, QWidget *parent)
{
    auto *l = new QLabel(QStringLiteral("---"), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumWidth(60);
    return l;
}

// Two significant digits in the general format.
QString TwoDigits(double value)
{
    // 5.67 gives 5.7 and 75.6 gives 76, with the decimal sign of the default locale.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 2);
}

} // namespace

QString MeteoDetailText(double value)
{
    // The test is on the exact value before rounding, so 0.04 is still passed on to be rounded,
    // while a true 0, such as an altitude at sea level, reads as not given.
    if (value == 0 || value == MeteoUnknownCoordinate)
        return QStringLiteral("---");
    return TdmTormeli::RoundedFloatToStr(value, 1);
}

TMeteoDetailsPanel::TMeteoDetailsPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("paMeteoDetails"));
    auto *lay = new QGridLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    laTe_min = Value("laTe_min", this);
    laHumTe_min = Value("laHumTe_min", this);
    laTem = Value("laTem", this);
    laLatitude = Value("laLatitude", this);
    laLongitude = Value("laLongitude", this);
    laAltitude = Value("laAltitude", this);
    laRegion = Value("laRegion", this);
    laSituation = Value("laSituation", this);
    struct TRow {
        QLabel *caption;
        QLabel *value;
        const char *unit;
    };
    // The value labels must exist before this table, which copies their pointers. The captions are
    // created here, as children of the panel.
    const TRow rows[] = {
        {Caption("la__MeteoTe_min", "Température minimum", this), laTe_min, "[°C]"},
        {Caption("la__MeteoHumTe_min", "Hum.", this), laHumTe_min, "[°C]"},
        {Caption("la__MeteoTem", "Température moyene", this), laTem, "[°C]"},
        {Caption("la__MeteoLatitude", "Latitude", this), laLatitude, ""},
        {Caption("la__MeteoLongitude", "Longitude", this), laLongitude, ""},
        {Caption("la__MeteoAltitude", "Altitude", this), laAltitude, "[m]"},
        {Caption("la__MeteoRegion", "Region", this), laRegion, ""},
        {Caption("la__MeteoSituation", "Situation", this), laSituation, ""},
    };
    int r = 0;
    for (const TRow &row : rows) {
        lay->addWidget(row.caption, r, 0);
        lay->addWidget(row.value, r, 1);
        // Latitude, longitude, altitude and the texts share this loop; an empty unit leaves the
        // third column of its row without a label.
        if (row.unit[0])
            lay->addWidget(new QLabel(QString::fromUtf8(row.unit), this), r, 2);
        ++r;
    }
    lay->setColumnStretch(1, 1);
}

void TMeteoDetailsPanel::ShowStation(const TMeteo *meteo)
{
    if (!meteo) {
        for (QLabel *l :
             {laTe_min, laHumTe_min, laTem, laLatitude, laLongitude, laAltitude, laRegion, laSituation})
            l->setText(QStringLiteral("---"));
        return;
    }
    // The numbers go through MeteoDetailText, but region and situation are shown as they are, so
    // an empty text gives an empty label and not "---".
    laTe_min->setText(MeteoDetailText(meteo->Data().Te_min));
    laHumTe_min->setText(MeteoDetailText(meteo->Data().HumTeMin));
    laTem->setText(MeteoDetailText(meteo->Tem()));
    laLatitude->setText(MeteoDetailText(meteo->Latitude()));
    laLongitude->setText(MeteoDetailText(meteo->Longitude()));
    laAltitude->setText(MeteoDetailText(meteo->Altitude()));
    laRegion->setText(meteo->ClimRegion());
    laSituation->setText(meteo->Situation());
}

// ---------------------------------------------------------------------------

TMeteoMonthlyModel::TMeteoMonthlyModel(bool zeroAsDash, QObject *parent)
    : QAbstractTableModel(parent), FZeroAsDash(zeroAsDash)
{
    Translate();
}

void TMeteoMonthlyModel::Translate()
{
    FMonthText.clear();
    // The empty first entry makes the list index equal the month number: FMonthText[1] is the
    // first month, which data() asks for with row + 1.
    FMonthText << QString();
    // Without dmTormeli the months are shown as the numbers 1 to 12.
    for (int m = 1; m <= 12; ++m)
        FMonthText << (dmTormeli ? dmTormeli->InttoMonths(m) : QString::number(m));
    FTitles.clear();
    for (const char *t : kMonthlyTitles) {
        const QString title = QString::fromUtf8(t);
        FTitles << AppTexts().TranslateNM(title, title);
    }
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    // Only the month names in column 0 depend on the translation. Without a station the table has
    // no rows, so there are no cells to announce; this is also the case when the constructor calls
    // Translate.
    if (FMeteo)
        emit dataChanged(index(0, 0), index(11, 0));
}

void TMeteoMonthlyModel::SetMeteo(const TMeteo *meteo)
{
    // A full reset is needed because the row count can change between 0 and 12. The model doesn't
    // own the station and hears nothing of later edits to it, so views need another call to show
    // them.
    beginResetModel();
    FMeteo = meteo;
    endResetModel();
}

int TMeteoMonthlyModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a cell has no children, hence 0 for a valid parent.
    return parent.isValid() || !FMeteo ? 0 : 12;
}

int TMeteoMonthlyModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 9;
}

QVariant TMeteoMonthlyModel::data(const QModelIndex &index, int role) const
{
    if (!FMeteo || !index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole && index.column() > 0)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    // The monthly arrays are read from index 1, so row 0 takes element 1 and row 11 element 12.
    const int m = index.row() + 1;
    const TMonthlyCli &d = FMeteo->Data();
    const auto rounded = [this](double v) {
        // The dash stands for an exact 0 only; a small value that rounds to zero is still shown as
        // a number. The humidity columns below don't use this helper, so zeroAsDash has no effect
        // on them.
        return FZeroAsDash && v == 0 ? QStringLiteral("---") : TdmTormeli::RoundedFloatToStr(v, 1);
    };
    switch (index.column()) {
    case 0:
        return FMonthText.value(m);
    case 1:
        return rounded(d.Te_Mth[size_t(m)]);
    case 2:
        return rounded(d.GH_Mth[size_t(m)]);
    case 3:
        return rounded(d.GS_Mth[size_t(m)]);
    case 4:
        return rounded(d.GE_Mth[size_t(m)]);
    case 5:
        return rounded(d.GN_Mth[size_t(m)]);
    case 6:
        return rounded(d.GW_Mth[size_t(m)]);
    case 7:
        return TwoDigits(d.HumTeMth[size_t(m)]);
    case 8:
        // The series holds a fraction: 0.756 becomes 75.6 and is shown as 76.
        return TwoDigits(d.HumRelHum[size_t(m)] * 100);
    default:
        return QVariant();
    }
}

QVariant TMeteoMonthlyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return FTitles.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---------------------------------------------------------------------------

void TMeteoHourlyModel::SetRowCount(int rows)
{
    // The reset makes attached views ask for the row count again.
    beginResetModel();
    FRows = rows;
    endResetModel();
}

int TMeteoHourlyModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FRows;
}

int TMeteoHourlyModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant TMeteoHourlyModel::data(const QModelIndex &, int) const
{
    // An invalid answer for every role leaves the cells blank, whatever the row count.
    return QVariant();
}

// ---------------------------------------------------------------------------

bool IncrementalMatch(const QString &name, const QString &typed)
{
    // "Genève" matches a typed "gen" over 3 characters, and the name "Gen" also matches a typed
    // "geneva". If either text is empty, n is 0 and the answer is true.
    const qsizetype n = std::min(name.size(), typed.size());
    return QStringView(name).left(n).compare(QStringView(typed).left(n), Qt::CaseInsensitive) == 0;
}

void TIncrementalSearchTree::keyboardSearch(const QString &search)
{
    if (search.isEmpty() || !model())
        return;
    // Keys add up while the pause stays within the interval: "g" then "e" looks for "ge". After a
    // longer pause the "e" starts a new search.
    if (!FLastKey.isValid() || FLastKey.elapsed() > QApplication::keyboardInputInterval())
        FTyped.clear();
    FLastKey.restart();
    FTyped += search;
    // With no FindRow or no match the current row stays, but the typed text is kept, so the next
    // key still extends it. The row is taken as a top-level row of the model.
    const int row = FindRow ? FindRow(FTyped) : -1;
    if (row >= 0)
        setCurrentIndex(model()->index(row, 0));
}
