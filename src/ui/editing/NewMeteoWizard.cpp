/*
 * Guides the user through making a climate station: the first page takes the description,
 * coordinates and site type, which a list of known cities can fill in, and the second shows the
 * generated climate. Next runs pa__NewMeteopageNextButtonClick, which generates into FMeteo and
 * keeps the wizard on the page if that fails. Until Finish the station belongs to the wizard.
 * Finish hands it over to the station list and keeps it in FAdded; Cancel destroys it. The city
 * table shows FDisplayList, a filtered and sorted list of pointers into FCities.
 */
#include "ui/editing/NewMeteoWizard.h"

#include "ui/editing/MeteoDetails.h"
#include "ui/editing/PageUtils.h"

#include "core/dmTormeli.h"
#include "core/ui/DialogLaunchers.h"
#include "project/MeteoNorm.h"
#include "project/Meteos.h"

#include "common/AppTexts.h"
#include "common/StrUtils.h"
#include "common/Translater.h"
#include "common/widgets/ControlUtils.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/NumericEdit.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// The shown cities: name, country, latitude, longitude, altitude.
class TCitiesModel : public QAbstractTableModel
{
  public:
    // Rows and countries are kept as references to the wizard's own lists, not copied. The wizard
    // must therefore call Reset whenever it has changed its rows.
    TCitiesModel(const std::vector<const TVTCity *> &rows, const QStringList &countries, QObject *parent)
        : QAbstractTableModel(parent), FRows(rows), FCountries(countries)
    {
    }

    // The rows live in the wizard's list, so there is nothing to change between the two calls. The
    // reset makes the view read the count and the cells again and drops its current row.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    void SetTitles(const QStringList &titles)
    {
        FTitles = titles;
        emit headerDataChanged(Qt::Horizontal, 0, 4);
    }
    void SetSortColumn(int column)
    {
        FSortColumn = column;
        // With no rows the last row would be -1 and its index invalid, so an empty list announces
        // nothing.
        if (!FRows.empty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, 4));
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(FRows.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 5;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(FRows.size()))
            return QVariant();
        if (role == Qt::BackgroundRole && index.column() == FSortColumn)
            return QColor(0xF7, 0xF7, 0xF7);
        if (role == Qt::TextAlignmentRole && index.column() >= 2)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return QVariant();
        const TVTCity &c = *FRows[size_t(index.row())];
        // Values use the user's decimal sign but no thousands separator, so an altitude of 1250
        // reads "1250". The 'g' format drops trailing zeros, and 15 digits keep a coordinate as it
        // was read.
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        switch (index.column()) {
        case 0:
            return c.cityname;
        case 1:
            // The city's idcountry is an index into the country list; value() gives an empty text
            // when it is out of range.
            return FCountries.value(c.idcountry);
        case 2:
            return locale.toString(c.lat, 'g', 15);
        case 3:
            return locale.toString(c.lon, 'g', 15);
        case 4:
            return locale.toString(c.alt, 'g', 15);
        default:
            return QVariant();
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return FTitles.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

  private:
    const std::vector<const TVTCity *> &FRows;
    const QStringList &FCountries;
    QStringList FTitles;
    int FSortColumn = 0;
};

namespace
{

// The first page: Next asks the wizard whether to stay.
class TNewMeteoPage : public QWizardPage
{
  public:
    using QWizardPage::QWizardPage;
    // Gives true to stay on the page, the opposite of validatePage's result. Without a function
    // the page lets the wizard go on.
    std::function<bool()> Stop;
    bool validatePage() override { return !(Stop && Stop()); }
};

// The position matters: the index in the combo box is cast to TMeteoSiteDef for the generator, and
// a city's siteDef selects an entry by the same index. Reordering the texts would generate the
// climate for another kind of site.
const char *const kSiteTexts[14] = {
    "Open site, open terrain, north facing incline, no raised skyline. Applies to most sites.",
    "Depression or very flat valley floor, in which cold air collects, particularly in the Jura and the "
    "Alps.",
    "Extensive cold hollows, e.g. in the valleys of Goms and Oberengadin.",
    "Shore of sea or larger lake (up to 1 km from the shore).",
    "Centre of larger city (over 100'000 inhabitants).",
    "South facing incline (above approx. 10° inclination) (incline facing between SE - S - SW). At least 200 "
    "m "
    "above valley floor.",
    "West or east facing incline (exceeding approx. 10° inclination) (incline facing between SW - W - NW or. "
    "NE - "
    "E - SE). Minimum of 200 m above valley floor.",
    "Valley floor in mountainous valley at higher altitudes. Valley floor inclined (flat valleys are often "
    "treated as depressions).",
    "Floor of large central Alpine valley (e.g. Alpine regions of Valais).",
    "Valley floor of föhn valley (regions with warm descending air currents).",
    "Valley floor in northern Alpine foothills.",
    "South facing incline (exceeding approx. 10° inclination) up to 200 m above valley (incline facing "
    "between SE "
    "- S - SW).",
    "West or east facing incline (exceeding approx. 10° inclination) up to 200 m above valley floor (incline "
    "facing between SW - W - NW or. NE - E - SE).",
    "Open summit above 500 m. Overlooking surroundings in all directions.",
};

// The object name is set along with the box, so that it can be found by name.
QLineEdit *Edit(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// The names are more than labels for debugging: AfterTranslate finds the captions by them to build
// the titles of the city table. The text is read as UTF-8 because it holds accented letters.
QLabel *Caption(const char *name, const char *text, QWidget *parent)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Latitude, longitude and altitude share this set-up of a floating-point box starting at 0. What
// kind of coordinate it holds is set by the caller.
TNumericEdit *Coordinate(const char *name, QWidget *parent)
{
    auto *e = new TNumericEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetValueType(TNumericEdit::vtFloat);
    e->SetFloatFormat(TNumericEdit::ffGeneral);
    e->SetDecimal(4);
    e->ImmediateSetValue(false, 0);
    e->setMaximumWidth(120);
    return e;
}

} // namespace

TfmMeteoNew::TfmMeteoNew(QWidget *parent) : QWizard(parent)
{
    setObjectName(QStringLiteral("fmMeteoNew"));
    setWindowTitle(QStringLiteral("Création de nouvelle données météo"));
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    resize(980, 640);

    // Must be read before the model and the pages are made, since both use it. FDisplayList keeps
    // pointers to the cities in it, so the city list must not change after this.
    FCities = ReadMeteoCityFiles(TdmTormeli::GetLibraryFolder(libfolder_CLM));
    FCitiesModel = new TCitiesModel(FDisplayList, FCities.Countries, this);
    FMonthly = new TMeteoMonthlyModel(true, this);
    FHourly = new TMeteoHourlyModel(this);
    // The pages are added in this order and QWizard numbers them as they come, so the result page
    // follows the first one.
    BuildFirstPage();
    BuildResultPage();

    // The country filter: none, then the countries.
    cbFltCountry->addItem(QStringLiteral("(pas de filtre)"));
    // The countries follow the "no filter" entry without being sorted, so that box index n stands
    // for country n - 1. UpdateCityFilter depends on that shift.
    cbFltCountry->addItems(FCities.Countries);
    cbFltCountry->setCurrentIndex(0);
    // Called outright so that the city list is filled whatever the box has signalled while it was
    // being built.
    UpdateCityFilter();
    cb__CliSiteDefinition->setCurrentIndex(0);

    // Returning to the first page clears the error of an earlier attempt. When generation fails
    // the wizard stays on the page, no change of page is signalled, and the message just shown
    // remains.
    connect(this, &QWizard::currentIdChanged, this, [this](int id) {
        if (page(id) == pa__NewMeteopage) {
            laErrM->hide();
            laErrH->hide();
        }
    });
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(this);
    else
        AfterTranslate(AppTexts().ActiveLang());
}

// Defined here, where TMeteo is a complete type: FMeteo owns a station through a unique_ptr, and
// deleting it needs the full class.
TfmMeteoNew::~TfmMeteoNew() = default;

void TfmMeteoNew::BuildFirstPage()
{
    auto *first = new TNewMeteoPage(this);
    // Ties the page's validation to the wizard: pressing Next checks the boxes and generates the
    // climate before the page is left.
    first->Stop = [this] { return pa__NewMeteopageNextButtonClick(); };
    pa__NewMeteopage = first;
    pa__NewMeteopage->setObjectName(QStringLiteral("pa__NewMeteopage"));
    pa__NewMeteopage->setTitle(QStringLiteral("Création de nouvelle données météo"));
    pa__NewMeteopage->setSubTitle(QStringLiteral("Localisation et description"));
    auto *lay = new QHBoxLayout(pa__NewMeteopage);

    // The cities and their filter.
    auto *left = new QVBoxLayout;
    gb__Filter = new QGroupBox(QStringLiteral("Filtre"), pa__NewMeteopage);
    gb__Filter->setObjectName(QStringLiteral("gb__Filter"));
    auto *filter = new QFormLayout(gb__Filter);
    cbFltCountry = new QComboBox(gb__Filter);
    cbFltCountry->setObjectName(QStringLiteral("cbFltCountry"));
    edFltCity = Edit("edFltCity", gb__Filter);
    filter->addRow(Caption("la__MeteoFltCountry", "Pays", gb__Filter), cbFltCountry);
    filter->addRow(Caption("la__MeteoFltCity", "Ville", gb__Filter), edFltCity);
    left->addWidget(gb__Filter);
    auto *cities = new TIncrementalSearchTree(pa__NewMeteopage);
    // Looks through the cities now shown, from the top, so the row found fits the model as
    // filtered and sorted. -1 when no name matches.
    cities->FindRow = [this](const QString &typed) {
        for (size_t i = 0; i < FDisplayList.size(); ++i)
            if (IncrementalMatch(FDisplayList[i]->cityname, typed))
                return int(i);
        return -1;
    };
    vtCities = cities;
    vtCities->setObjectName(QStringLiteral("vtCities"));
    vtCities->setRootIsDecorated(false);
    vtCities->setUniformRowHeights(true);
    vtCities->setModel(FCitiesModel);
    vtCities->header()->setSectionsClickable(true);
    vtCities->header()->setSortIndicatorShown(true);
    vtCities->setColumnWidth(0, 170);
    vtCities->setColumnWidth(1, 100);
    left->addWidget(vtCities, 1);
    lay->addLayout(left, 3);

    // The description of the station.
    auto *right = new QVBoxLayout;
    auto *form = new QFormLayout;
    edCountry = Edit("edCountry", pa__NewMeteopage);
    edCity = Edit("edCity", pa__NewMeteopage);
    edState = Edit("edState", pa__NewMeteopage);
    edClimRegion = Edit("edClimRegion", pa__NewMeteopage);
    edSituation = Edit("edSituation", pa__NewMeteopage);
    enLatitude = Coordinate("enLatitude", pa__NewMeteopage);
    SetFieldKind(enLatitude, TFieldKind::Latitude);
    enLongitude = Coordinate("enLongitude", pa__NewMeteopage);
    SetFieldKind(enLongitude, TFieldKind::Longitude);
    enAltitude = Coordinate("enAltitude", pa__NewMeteopage);
    SetFieldKind(enAltitude, TFieldKind::Altitude);
    cb__CliSiteDefinition = new QComboBox(pa__NewMeteopage);
    cb__CliSiteDefinition->setObjectName(QStringLiteral("cb__CliSiteDefinition"));
    // The descriptions are long: the box shows their start, the list is
    // widened to the widest.
    cb__CliSiteDefinition->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cb__CliSiteDefinition->setMinimumContentsLength(30);
    for (const char *text : kSiteTexts)
        cb__CliSiteDefinition->addItem(QString::fromUtf8(text) + QLatin1Char('\t'));
    form->addRow(Caption("la__MeteoCountry", "Pays", pa__NewMeteopage), edCountry);
    form->addRow(Caption("la__MeteoStationName", "Nom de la station", pa__NewMeteopage), edCity);
    form->addRow(Caption("la__MeteoState", "State", pa__NewMeteopage), edState);
    form->addRow(Caption("la__MeteoClimRegion", "Région climatique", pa__NewMeteopage), edClimRegion);
    form->addRow(Caption("la__MeteoSituation", "Situation", pa__NewMeteopage), edSituation);
    form->addRow(Caption("la__MeteoLatitude", "Latitude", pa__NewMeteopage), enLatitude);
    form->addRow(Caption("la__MeteoLongitude", "Longitude", pa__NewMeteopage), enLongitude);
    form->addRow(Caption("la__MeteoAltitude", "Altitude", pa__NewMeteopage), enAltitude);
    form->addRow(Caption("la__CliSiteDefinition", "Type de site", pa__NewMeteopage), cb__CliSiteDefinition);
    right->addLayout(form);
    laErrM = Caption("laErrM", "Erreur de génération des données mensuelles", pa__NewMeteopage);
    laErrH = Caption("laErrH", "Erreur de génération des données horaires", pa__NewMeteopage);
    // Both messages exist from the start but take no space until shown.
    for (QLabel *l : {laErrM, laErrH}) {
        l->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
        l->setWordWrap(true);
        l->hide();
        right->addWidget(l);
    }
    right->addStretch(1);
    lay->addLayout(right, 2);
    addPage(pa__NewMeteopage);

    // Every change of either filter rebuilds the list. Unlike activated, currentIndexChanged also
    // comes when code changes the box.
    connect(cbFltCountry, &QComboBox::currentIndexChanged, this, [this] { UpdateCityFilter(); });
    connect(edFltCity, &QLineEdit::textChanged, this, [this] { UpdateCityFilter(); });
    // A reset of the model leaves no current row. The test on the index keeps such changes from
    // overwriting what is in the boxes.
    connect(vtCities->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    vtCitiesFocusChanged(current.row());
            });
    connect(vtCities->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // A click on the column already sorted upwards turns it downwards; any other click sorts
        // upwards. The decision is made here and not in SortCities, because that is also called
        // just to apply the present order again.
        const Qt::SortOrder order = column == FSortColumn && FSortOrder == Qt::AscendingOrder
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder;
        SortCities(column, order);
    });
}

// Builds the page for a station that does not exist yet: the panel and tables stay without one
// until Next has succeeded.
void TfmMeteoNew::BuildResultPage()
{
    paResult = new QWizardPage(this);
    paResult->setObjectName(QStringLiteral("paResult"));
    paResult->setTitle(QStringLiteral("Météo calculé"));
    auto *lay = new QHBoxLayout(paResult);
    paDetails = new TMeteoDetailsPanel(paResult);
    lay->addWidget(paDetails);
    auto *tabs = new QTabWidget(paResult);
    // The tabs are not kept in a member; AfterTranslate finds them by this name.
    tabs->setObjectName(QStringLiteral("pcResult"));
    vtMonthly = new QTableView(tabs);
    vtMonthly->setObjectName(QStringLiteral("vtMonthly"));
    vtMonthly->setModel(FMonthly);
    vtMonthly->verticalHeader()->hide();
    vtMonthly->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vtHourly = new QTableView(tabs);
    vtHourly->setObjectName(QStringLiteral("vtHourly"));
    vtHourly->setModel(FHourly);
    tabs->addTab(vtMonthly, QStringLiteral("Météo mensuelle"));
    tabs->addTab(vtHourly, QStringLiteral("Météo horaire"));
    SetTabShown(tabs, 1, false);
    tabs->setCurrentIndex(0);
    lay->addWidget(tabs, 1);
    addPage(paResult);
}

// Must run once both pages are built, since it sets titles and texts on their widgets. The
// constructor calls it directly when there is no dictionary.
void TfmMeteoNew::AfterTranslate(int ActiveLang)
{
    Q_UNUSED(ActiveLang);
    IAppTexts &texts = AppTexts();
    FMonthly->Translate();
    if (auto *tabs = paResult->findChild<QTabWidget *>(QStringLiteral("pcResult"))) {
        tabs->setTabText(
            0, texts.TranslateNM(QStringLiteral("MonthlyMeteo"), QStringLiteral("Météo mensuelle")));
        tabs->setTabText(1,
                         texts.TranslateNM(QStringLiteral("HourlyMeteo"), QStringLiteral("Météo horaire")));
    }
    pa__NewMeteopage->setTitle(texts.TranslateNM(QStringLiteral("NewMeteopage"),
                                                 QStringLiteral("Création de nouvelle données météo")));
    pa__NewMeteopage->setSubTitle(texts.TranslateNM(QStringLiteral("NewMeteopage_SubTitle"),
                                                    QStringLiteral("Localisation et description")));
    paResult->setTitle(texts.Translate(QStringLiteral("CliCalculated"), QStringLiteral("Météo calculé")));
    QStringList titles;
    // The titles are taken from the captions on the first page, in the column order of
    // TCitiesModel: city, country, latitude, longitude, altitude. They follow the language of the
    // captions, so those must be translated first.
    for (const char *name : {"la__MeteoFltCity", "la__MeteoFltCountry", "la__MeteoLatitude",
                             "la__MeteoLongitude", "la__MeteoAltitude"})
        if (auto *label = findChild<QLabel *>(QString::fromLatin1(name)))
            titles << label->text();
    FCitiesModel->SetTitles(titles);
    const QString unable = texts.Translate(QStringLiteral("UnableToCreateData"),
                                           QStringLiteral("Erreur de génération des données"));
    FErrH =
        unable + QLatin1Char(' ') + texts.Translate(QStringLiteral("Hourlies"), QStringLiteral("horaires"));
    FErrM = unable + QLatin1Char(' ') +
            texts.Translate(QStringLiteral("Monthlies"), QStringLiteral("mensuelles"));
    setButtonText(QWizard::BackButton,
                  texts.Translate(QStringLiteral("WizardBack"), QStringLiteral("< &Précédent")));
    setButtonText(QWizard::NextButton,
                  texts.Translate(QStringLiteral("WizardNext"), QStringLiteral("&Suivant >")));
    setButtonText(QWizard::FinishButton,
                  texts.Translate(QStringLiteral("WizardFinish"), QStringLiteral("&Terminer")));
    setButtonText(QWizard::CancelButton,
                  texts.TranslateNM(QStringLiteral("rscCancel"), QStringLiteral("Annuler")));
    // The constructor has already added this entry, so the item exists; replacing its text leaves
    // the chosen country alone.
    cbFltCountry->setItemText(0,
                              texts.Translate(QStringLiteral("noFilter"), QStringLiteral("(pas de filtre)")));
}

void TfmMeteoNew::showEvent(QShowEvent *event)
{
    QWizard::showEvent(event);
    // Applies the present column and order again, so rows, coloured column and header arrow agree
    // when the wizard appears.
    SortCities(FSortColumn, FSortOrder);
    // Widens the drop-down list for the long site descriptions, as the box itself is kept short.
    FitComboDropDownWidth(cb__CliSiteDefinition);
}

// ---------------------------------------------------------------------------
// Cities

void TfmMeteoNew::UpdateCityFilter()
{
    const int country = cbFltCountry->currentIndex();
    const QString city = TrimBlanks(edFltCity->text()).toUpper();
    // Emptying the list destroys no city: it holds pointers into FCities.
    FDisplayList.clear();
    for (const TVTCity &c : FCities.Cities) {
        // Index 0 is "no filter". Otherwise the box is one ahead of the country list: index 3
        // accepts cities whose idcountry is 2.
        if (country > 0 && c.idcountry != country - 1)
            continue;
        if (!city.isEmpty() && !c.cityname.toUpper().contains(city))
            continue;
        FDisplayList.push_back(&c);
    }
    // The rebuilt list is in the order of the city files, so it is sorted again; SortCities also
    // makes the view read the new rows.
    SortCities(FSortColumn, FSortOrder);
}

// Sorts the shown cities in place and remembers column and order for the next filter change. Rows
// that compare equal keep their former order. The boxes of the description keep their values,
// whatever becomes of the current row.
void TfmMeteoNew::SortCities(int column, Qt::SortOrder order)
{
    FSortColumn = column;
    FSortOrder = order;
    const QStringList &countries = FCities.Countries;
    // The country column is compared by name and not by idcountry, so the order is the one the
    // user reads. The default case is the altitude.
    const auto less = [column, &countries](const TVTCity *a, const TVTCity *b) {
        switch (column) {
        case 0:
            return a->cityname.compare(b->cityname, Qt::CaseInsensitive) < 0;
        case 1:
            return countries.value(a->idcountry).compare(countries.value(b->idcountry), Qt::CaseInsensitive) <
                   0;
        case 2:
            return a->lat < b->lat;
        case 3:
            return a->lon < b->lon;
        default:
            return a->alt < b->alt;
        }
    };
    // For descending order the arguments are swapped. Negating the result would make equal cities
    // come before each other both ways, which is not a valid order for the sort.
    if (order == Qt::AscendingOrder)
        std::stable_sort(FDisplayList.begin(), FDisplayList.end(), less);
    else
        std::stable_sort(FDisplayList.begin(), FDisplayList.end(),
                         [&less](const TVTCity *a, const TVTCity *b) { return less(b, a); });
    FCitiesModel->SetSortColumn(column);
    FCitiesModel->Reset();
    vtCities->header()->setSortIndicator(column, order);
}

// Copies the city into the description, replacing name, country, coordinates and site type, also
// where the user had typed something. State, climate region and situation are left, as they are
// not taken from the city.
void TfmMeteoNew::vtCitiesFocusChanged(int row)
{
    // The row is checked against the list as it is now, before the pointer is taken from it.
    if (row < 0 || row >= int(FDisplayList.size()))
        return;
    const TVTCity &c = *FDisplayList[size_t(row)];
    edCity->setText(c.cityname);
    edCountry->setText(FCities.Countries.value(c.idcountry));
    enLatitude->SetValue(c.lat);
    enLongitude->SetValue(c.lon);
    enAltitude->SetValue(c.alt);
    // The site type of the city is the index of its description in kSiteTexts.
    cb__CliSiteDefinition->setCurrentIndex(c.siteDef);
}

// ---------------------------------------------------------------------------
// Pages

bool TfmMeteoNew::pa__NewMeteopageNextButtonClick()
{
    // Country and station name are required, and blanks alone do not count. The first empty box
    // gets the focus and blinks, and true keeps the wizard on the page.
    for (QLineEdit *box : {edCountry, edCity})
        if (TrimBlanks(box->text()).isEmpty()) {
            box->setFocus();
            BlinkControl(box, 2);
            return true;
        }
    // Made once; each attempt gives it a new id. It belongs to the user's
    // stations file once added.
    if (!FMeteo)
        FMeteo = std::make_unique<TMeteo>(dmTormeli ? dmTormeli->MeteoList() : nullptr, -1);
    // Level 1 makes it one of the user's own stations: the stations dialog allows editing and
    // deleting above level 0.
    FMeteo->SetInfos(edCity->text(), edCountry->text(), edState->text(), edClimRegion->text(),
                     edSituation->text(), 1, true);
    // The tables are detached before the generator rewrites the station, which may be the one they
    // show from an earlier attempt. If generation fails they stay empty.
    FMonthly->SetMeteo(nullptr);
    FHourly->SetRowCount(0);
    int errM = 0;
    int errH = 0;
    const bool generated = FMeteo->MeteonormCreate(
        enLatitude->Value(), enLongitude->Value(), enAltitude->Value(),
        TMeteoSiteDef(std::max(0, cb__CliSiteDefinition->currentIndex())), errM, errH,
        TMeteonormCreate{TMeteonormCreateInfo::MeteoNormM, TMeteonormCreateInfo::MeteoNormH}, -15);
    // The station is kept for the next attempt, and the message stays on the page until generation
    // succeeds and the user comes back.
    if (!generated) {
        laErrM->setText(GenerationFailureText(errM));
        laErrM->show();
        return true;
    }
    // Reached after a successful generation only. The tables and the panel show the station
    // without owning it.
    FMonthly->SetMeteo(FMeteo.get());
    // One row for each hour of a 365-day year: 365 x 24 = 8760.
    FHourly->SetRowCount(8760);
    paDetails->ShowStation(FMeteo.get());
    paResult->setSubTitle(FMeteo->station() + QStringLiteral(" (") + FMeteo->Country() + QLatin1Char(')'));
    return false;
}

// Finds the most precise reason, in a fixed order: the generator's code, unusable coordinates, a
// library that is missing or does not load, and otherwise the general text. A code of 7 gives the
// monthly error text followed by "(7)". The coordinates are read from the boxes again, so call it
// before they change.
QString TfmMeteoNew::GenerationFailureText(int errM) const
{
    // The generator's own failure has only its code to tell.
    if (errM != 0)
        return FErrM + QStringLiteral(" (") + QString::number(errM) + QLatin1Char(')');
    const IAppTexts &texts = AppTexts();
    if (!MeteonormCoordinatesKnown(enLatitude->Value(), enLongitude->Value(), enAltitude->Value()))
        return texts.Translate(QStringLiteral("MeteoCoordinatesUnknown"),
                               QStringLiteral("La latitude, la longitude et l'altitude de la station doivent "
                                              "être connues (100000 au plus) pour en générer le climat."));
    // A failed load is tried again, as every generation does.
    if (!LoadMeteonormDll()) {
        // The path decides between two messages: a file that exists but did not load is reported
        // with the loader's error, a missing file as not installed.
        const QString library = QDir::toNativeSeparators(MeteonormDefaultLibraryPath());
        QString text =
            QFileInfo::exists(library)
                ? texts
                      .Translate(QStringLiteral("MeteoGeneratorNotLoaded"),
                                 QStringLiteral("Le générateur de climat \"%1\" n'a pas pu être chargé : %2"))
                      .replace(QLatin1String("%2"), MeteonormLastError())
                : texts.Translate(
                      QStringLiteral("MeteoGeneratorMissing"),
                      QStringLiteral("Le générateur de climat n'est pas installé : la bibliothèque "
                                     "\"%1\" est introuvable. Aucun climat ne peut être généré "
                                     "sans elle."));
        // The path is put in last, so a "%2" that happens to be part of it is not taken for a
        // placeholder.
        return text.replace(QLatin1String("%1"), library);
    }
    // No code, known coordinates and a library that loads now: the cause is not known, so the
    // general text has to do.
    return FErrM;
}

// Passes the generated station to the station list. Without one, as when Next never succeeded,
// there is nothing to do.
void TfmMeteoNew::WizardFinishButtonClick()
{
    if (!FMeteo)
        return;
    // The user's stations file may be the first file of a custom-data
    // folder not made yet.
    if (TMeteoList *list = FMeteo->ParentList())
        QDir().mkpath(QFileInfo(list->GetFileName(FMeteo->ParentFileIndex())).absolutePath());
    // Ownership is given up before the call, since the list takes the station. Were it still held
    // by FMeteo, the wizard would delete a station that the list uses.
    TMeteo *meteo = FMeteo.release();
    bool added = false;
    try {
        added = dmTormeli && dmTormeli->AddCustomMeteo(meteo);
    } catch (const std::exception &) {
        // The list took the station before its file could not be written.
        FAdded = meteo;
        // Passed on to the Guarded call in done(). FAdded is already set, so the caller still
        // learns of the station that is now in the list.
        throw;
    }
    // False covers a missing data module as well as a refusal. FMeteo is empty by now, so
    // GetSelectedMeteo then gives null.
    if (added)
        FAdded = meteo;
    else
        delete meteo; // refused by the list: nothing was added
}

// Destroys the generated station, which no list has taken yet, and makes GetSelectedMeteo give
// null, by which the stations dialog knows that nothing was added.
void TfmMeteoNew::WizardCancelButtonClick()
{
    FMeteo.reset();
    FAdded = nullptr;
}

// Finish and Cancel both pass here. The station is added or dropped before the base class ends the
// dialog, so GetSelectedMeteo is settled when exec() returns.
void TfmMeteoNew::done(int result)
{
    if (result == QDialog::Accepted)
        Guarded(this, [this] { WizardFinishButtonClick(); });
    else
        WizardCancelButtonClick();
    QWizard::done(result);
}

// After Finish the station in the list, after Cancel null. While the wizard is open it is the
// generated station, which the wizard still owns and may yet destroy, so the caller must not keep
// that pointer.
TMeteo *TfmMeteoNew::GetSelectedMeteo() const
{
    return FAdded ? FAdded : FMeteo.get();
}

// 8760 after a successful generation; the next attempt sets it back to 0 once country and name
// have been checked.
int TfmMeteoNew::HourlyRowCount() const
{
    return FHourly->rowCount();
}

int TfmMeteoNew::MonthlyRowCount() const
{
    return FMonthly->rowCount();
}
