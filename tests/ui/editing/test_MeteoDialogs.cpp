// The climate station dialogs: the list with its filters, deleting and
// editing the user's stations, the city files, and the new station made
// through the stand-in climate generator.

#include "EditingTestModule.h"

#include "ui/editing/MeteoCities.h"
#include "ui/editing/MeteoDetails.h"
#include "ui/editing/MeteoEditDialog.h"
#include "ui/editing/MeteosDialog.h"
#include "ui/editing/NewMeteoWizard.h"

#include "core/ui/DialogLaunchers.h"
#include "project/MeteoNorm.h"
#include "project/Meteos.h"
#include "project/PirdGroup.h"
#include "project/PirdProject.h"

#include "common/Win1252.h"
#include "common/widgets/NumericEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <functional>

namespace
{

// Runs the station list, edit and new-station dialogs against the data module's station list, with
// the answers to prompts queued in advance. The fixture holds a file lock for the length of a
// test, because the test processes share one generator library on disk, and it unloads that
// library before and after. UseStations and UseCities come before the dialog is built, since the
// dialogs fill themselves from the list and the city files. Results are checked in the widgets, in
// the list and in the user's station file. The test of the city files needs no fixture and calls
// the readers directly.
QStringList Sorted(QStringList list)
{
    // Plain case-sensitive order by character code, so the expected lists in the tests have to be
    // written in that order.
    list.sort();
    return list;
}

QStringList StationNames(const std::vector<TMeteo *> &stations)
{
    QStringList names;
    for (const TMeteo *m : stations)
        names << m->station();
    return names;
}

class MeteoDialogsTest : public EditingTestModule
{
  protected:
    void SetUp() override
    {
        // One test moves the stand-in generator away that the others load
        // from beside the test program, and the test runner starts these
        // tests side by side in separate processes: they take turns.
        generatorLock.setStaleLockTime(0);
        // Blocks until the other process is done. With a stale time of 0 a lock does not expire by
        // age; under the default of 30 seconds a waiting process could break into a long test.
        generatorLock.lock();
        EditingTestModule::SetUp();
        // A library still loaded from an earlier test would hide that its file has been moved or
        // replaced.
        FreeMeteonormDll();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the lock goes last, so no other process touches the file while
        // this one may still have it loaded.
        FreeMeteonormDll();
        EditingTestModule::TearDown();
        generatorLock.unlock();
    }

    // The lock file lies beside the generator library, so processes that use the same library meet
    // at the same lock.
    QLockFile generatorLock{MeteonormDefaultLibraryPath() + QStringLiteral(".lock")};

    TMeteoList &List() const { return *dm->MeteoList(); }
    // Index -1 stands for the user's own station file, the same -1 that AddStation gives to a new
    // TMeteo.
    QString CustomFile() const { return List().GetFileName(-1); }

    // The list holds these stations only (written to the user's file).
    TMeteo *AddStation(const QString &name, const QString &country, const QString &reference, int level)
    {
        auto *m = new TMeteo(&List(), -1);
        // Level 0 makes a library station, which the dialog will neither edit nor delete; level 1
        // makes one of the user's own.
        m->SetInfos(name, country, QString(), QString(), QString(), level, true);
        m->SetMReference(MakeMetReference(reference, QString(), 1, 0));
        // EXPECT and not ASSERT: the fatal asserts return without a value and so cannot be used in
        // a function that returns one.
        EXPECT_TRUE(List().AddMeteo(m));
        return m;
    }
    void UseStations()
    {
        // The user's file is written as stations are added, so its folder has to exist first.
        QDir().mkpath(QFileInfo(CustomFile()).absolutePath());
        List().clear();
        // The four are chosen for the filter rules: Nowhere has no country, and Genève has its
        // country and reference in small letters. Tests count on exactly four, two of them of
        // level 0 and two of level 1.
        AddStation(QStringLiteral("Zürich"), QStringLiteral("CH"), QStringLiteral("SIA"), 0);
        AddStation(QStringLiteral("Nowhere"), QString(), QStringLiteral("SIA"), 1);
        AddStation(QStringLiteral("Paris"), QStringLiteral("FR"), QStringLiteral("Meteonorm"), 1);
        AddStation(QStringLiteral("Genève"), QStringLiteral("ch"), QStringLiteral("sia"), 0);
    }

    // Our own city files in the program folder.
    void UseCities()
    {
        // Written as Windows-1252, where the è of Genève is a single byte. The countries are out
        // of alphabetical order on purpose of the test: the wizard must list them sorted.
        WriteAll(AppFolder() + QStringLiteral("CLM/countries.dat"),
                 Win1252::fromUnicode(
                     QStringLiteral("code;name;\r\nCH;Suisse;\r\nFR;France;\r\nAT;Autriche;\r\n")));
        // The last field is the site type, which the wizard uses as an index in its combo box.
        // Angers, Bregenz and Engelberg have "ge" inside the name and Genève at its start, which
        // the city filter test needs.
        WriteAll(AppFolder() + QStringLiteral("CLM/cities.dat"),
                 Win1252::fromUnicode(QStringLiteral("name;country;region;lat;lon;alt;site;\r\n"
                                                     "Genève;CH;GE;46.2;6.15;375;3;\r\n"
                                                     "Paris;FR;75;48.86;2.35;35;4;\r\n"
                                                     "Angers;FR;49;47.47;-0.55;40;0;\r\n"
                                                     "Bregenz;AT;V;47.5;9.75;400;3;\r\n"
                                                     "Engelberg;CH;OW;46.82;8.41;1000;7;\r\n")));
    }

    // Gives the first page all it needs for Next, without any city file. A test that wants another
    // value sets it after this call, as the one with latitude 1e6 does.
    static void FillStation(TfmMeteoNew &wiz, const QString &name)
    {
        wiz.edCountry->setText(QStringLiteral("Suisse"));
        wiz.edCity->setText(name);
        wiz.enLatitude->SetValue(46.2);
        wiz.enLongitude->SetValue(6.15);
        wiz.enAltitude->SetValue(375);
        wiz.cb__CliSiteDefinition->setCurrentIndex(3);
    }
};

// Acts on the modal dialog once it shows.
template <class T> void WhenShown(const std::function<void(T &)> &act)
{
    // A modal dialog blocks its caller in an event loop of its own, so the action is queued
    // beforehand and the zero timer fires once that loop runs. act is captured by value because
    // WhenShown has returned by then. It has to close the dialog, or the caller does not get
    // control back.
    QTimer::singleShot(0, [act] {
        auto *dlg = qobject_cast<T *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        act(*dlg);
    });
}

// ---------------------------------------------------------------------------
// The stations dialog

TEST_F(MeteoDialogsTest, FilterRules)
{
    UseStations();
    TfmMeteos dlg;
    // Called directly because the dialog is not shown; this is what fills the list.
    dlg.FormShow();
    EXPECT_EQ(dlg.cbReferences->itemText(0), QStringLiteral("(pas de filtre)"));
    EXPECT_EQ(dlg.cbCountries->count(), 4); // no filter, "CH", "FR", "ch": no empty country
    struct Case {
        const char *reference, *country, *name;
        QStringList shown;
    } cases[] = {
        {"", "", "", {"Genève", "Nowhere", "Paris", "Zürich"}},
        {"SIA", "", "", {"Genève", "Nowhere", "Zürich"}}, // case ignored
        {"SIA", "FR", "", {"Nowhere"}},                   // a station without country passes
        {"", "CH", "", {"Genève", "Nowhere", "Zürich"}},
        {"", "", "  pa ", {"Paris"}}, // trimmed, case ignored
        {"", "", "è", {"Genève"}},
        {"Meteonorm", "CH", "", {}},
    };
    // Example for the country "CH" alone: Zürich matches, Genève matches because "ch" is compared
    // without case, Nowhere passes because it has no country, and Paris with "FR" is hidden.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.reference << "/" << c.country << "/" << c.name);
        // An empty text is not in the box, so findText gives -1 and max turns it into 0, the entry
        // without a filter. A reference missing from the box would end up there too.
        dlg.cbReferences->setCurrentIndex(
            std::max(0, dlg.cbReferences->findText(QString::fromUtf8(c.reference))));
        dlg.cbCountries->setCurrentIndex(
            std::max(0, dlg.cbCountries->findText(QString::fromUtf8(c.country))));
        dlg.edFind->setText(QString::fromUtf8(c.name));
        // Called by hand so that the three filters are in force together, whether or not a widget
        // starts the filtering itself.
        dlg.ApplyFilter();
        EXPECT_EQ(Sorted(StationNames(dlg.ShownStations())), c.shown);
        // A filter moves a station between the two lists and must not lose one: shown and hidden
        // still add up to four.
        EXPECT_EQ(dlg.ShownStations().size() + dlg.HiddenStations().size(), 4u);
        EXPECT_EQ(dlg.laCount->text(), QString::number(c.shown.size()));
    }
}

TEST_F(MeteoDialogsTest, NameFilterHidesAndRestoresWithoutRebuilding)
{
    UseStations();
    TfmMeteos dlg;
    dlg.FormShow();
    // FormShow makes the first fill. The count must still be 1 at the end, after three changes of
    // the name filter.
    ASSERT_EQ(dlg.FillCount(), 1);
    dlg.edFind->setText(QStringLiteral("Z"));
    // No ApplyFilter here: changing the text must be enough.
    EXPECT_EQ(StationNames(dlg.ShownStations()), QStringList{"Zürich"});
    EXPECT_EQ(dlg.HiddenStations().size(), 3u);
    dlg.edFind->setText(QStringLiteral("Zü"));
    EXPECT_EQ(StationNames(dlg.ShownStations()), QStringList{"Zürich"});
    dlg.edFind->clear();
    // The stations come back from the hidden ones when the filter widens, without a new fill.
    EXPECT_EQ(dlg.ShownStations().size(), 4u);
    EXPECT_TRUE(dlg.HiddenStations().empty());
    EXPECT_EQ(dlg.FillCount(), 1);
}

TEST_F(MeteoDialogsTest, LibraryStationsStayAsTheyAre)
{
    UseStations();
    TfmMeteos dlg;
    dlg.FormShow();
    // Row of a station in the current order, or -1 when it is not shown. The place in
    // ShownStations is also the row in the tree's model, so the result serves for both.
    const auto rowOf = [&dlg](const char *name) {
        const auto &rows = dlg.ShownStations();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->station() == QString::fromUtf8(name))
                return int(i);
        return -1;
    };
    dlg.SelectStationNode(rowOf("Zürich"));
    EXPECT_EQ(dlg.SelectedStation()->station(), QStringLiteral("Zürich"));
    EXPECT_FALSE(dlg.bb__edit->isEnabled());
    EXPECT_FALSE(dlg.bb__delete->isEnabled());
    const QAbstractItemModel *model = dlg.vtMeteos->model();
    // Library stations have dark red text in this column; a station of the user gets no colour
    // from the model, hence the invalid value below.
    EXPECT_EQ(model->data(model->index(rowOf("Zürich"), 3), Qt::ForegroundRole).value<QColor>(),
              QColor(128, 0, 0));
    EXPECT_FALSE(model->data(model->index(rowOf("Paris"), 3), Qt::ForegroundRole).isValid());
    // The handlers are called directly, since click() does nothing on a disabled button. They must
    // refuse a library station by themselves, and without a prompt.
    dlg.bb__deleteClick();
    dlg.bb__editClick();
    EXPECT_TRUE(prompts->Prompts.isEmpty());

    dlg.SelectStationNode(rowOf("Paris"));
    EXPECT_TRUE(dlg.bb__edit->isEnabled());
    EXPECT_TRUE(dlg.bb__delete->isEnabled());
    // AddStation gave no coordinates, so the panel shows dashes instead of a number.
    EXPECT_EQ(dlg.paDetails->laLatitude->text(), QStringLiteral("---"));
}

TEST_F(MeteoDialogsTest, DeleteAsksFirst)
{
    UseStations();
    TfmMeteos dlg;
    dlg.FormShow();
    const auto &rows = dlg.ShownStations();
    const int paris =
        int(std::find_if(rows.begin(), rows.end(),
                         [](const TMeteo *m) { return m->station() == QStringLiteral("Paris"); }) -
            rows.begin());
    dlg.SelectStationNode(paris);
    // Queued before the click, because the question is asked and answered inside it.
    prompts->Answers = {mrNo};
    dlg.bb__delete->click();
    ASSERT_EQ(prompts->Prompts.size(), 1);
    EXPECT_EQ(prompts->Prompts[0].Text, QStringLiteral("Voulez-vous vraiment effecer la météo:\nParis (FR)"));
    EXPECT_EQ(prompts->Prompts[0].DlgType, mtWarning);
    EXPECT_EQ(List().count(), 4);

    prompts->Answers = {mrYes};
    dlg.bb__delete->click();
    EXPECT_EQ(List().count(), 3);
    EXPECT_EQ(Sorted(StationNames(dlg.ShownStations())), (QStringList{"Genève", "Nowhere", "Zürich"}));
    // The file has to lose the station as well, or it would be back at the next load.
    EXPECT_FALSE(ReadAll(CustomFile()).contains("Paris"));
}

// The open project holds its station (and each situation its own) by
// pointer: a station it uses cannot go, and the user is told why. A station
// that only the program's defaults name goes, and the defaults take the
// default station, so that nothing points at a freed station (the
// sanitizer watches the save afterwards).
TEST_F(MeteoDialogsTest, AStationTheOpenProjectUsesIsNotDeleted)
{
    UseStations();
    // Made after UseStations, which clears the list: the project keeps a pointer to its station.
    TPirdProject *project = dm->NewProject(0);
    ASSERT_NE(project, nullptr);
    const auto station = [this](const char *name) {
        TMeteo *found = nullptr;
        for (int i = 0; i < List().count(); ++i)
            if (List().GetMeteo(i)->station() == QString::fromUtf8(name))
                found = List().GetMeteo(i);
        return found;
    };
    TMeteo *paris = station("Paris");
    TMeteo *nowhere = station("Nowhere");
    TMeteo *geneva = station("Genève");
    // A copy: the project sees the new station only once setCalcoptions hands it back. The same
    // goes for the situation and the defaults below.
    TPirdCalcOptions o = project->calcoptions();
    o.meteo = paris;
    project->setCalcoptions(o);
    TPirdGroup *situation = project->AddGroup(true);
    ASSERT_NE(situation, nullptr);
    TPirdCalcOptions so = situation->storedCalcoptions();
    // Another station than the project's own, so that the refusal for Nowhere can only come from
    // looking into the situations.
    so.meteo = nowhere;
    situation->setCalcoptions(so);

    TfmMeteos dlg;
    dlg.FormShow();
    // m must be among the shown stations, otherwise the row is one past the last.
    const auto select = [&dlg](const TMeteo *m) {
        const auto &rows = dlg.ShownStations();
        dlg.SelectStationNode(int(std::find(rows.begin(), rows.end(), m) - rows.begin()));
    };
    const struct {
        TMeteo *used;
        const char *text;
    } refused[] = {
        {paris, "Le projet ouvert utilise la météo Paris (FR): elle ne peut pas être effacée. Choisissez "
                "d'abord une autre météo pour le projet."},
        {nowhere, "Le projet ouvert utilise la météo Nowhere (): elle ne peut pas être effacée. Choisissez "
                  "d'abord une autre météo pour le projet."},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.text);
        prompts->Prompts.clear();
        // A Yes stands ready to show that the refusal replaces the question: there is a single
        // prompt, it is an error, and the station stays.
        prompts->Answers = {mrYes};
        select(c.used);
        dlg.bb__delete->click();
        ASSERT_EQ(prompts->Prompts.size(), 1);
        EXPECT_EQ(prompts->Prompts[0].DlgType, mtError);
        // The country is put in brackets even when it is empty, hence "Nowhere ()".
        EXPECT_EQ(prompts->Prompts[0].Text, QString::fromUtf8(c.text));
        EXPECT_EQ(List().count(), 4);
        EXPECT_EQ(dlg.SelectedStation(), c.used);
    }
    EXPECT_TRUE(ReadAll(CustomFile()).contains("Paris"));

    // Once the situation names another station, the program's defaults
    // alone keep the old one.
    so.meteo = geneva;
    situation->setCalcoptions(so);
    TPirdCalcOptions defaults = dm->DefaultPIRDopts();
    defaults.meteo = nowhere;
    dm->SetDefaultPIRDopts(defaults);
    prompts->Answers = {mrYes};
    select(nowhere);
    dlg.bb__delete->click();
    EXPECT_EQ(List().count(), 3);
    // Checked on its own, because two null pointers would pass the comparison below.
    EXPECT_NE(dm->DefaultPIRDopts().meteo, nullptr);
    EXPECT_EQ(dm->DefaultPIRDopts().meteo, dm->GetDefaultMeteo());

    const QString file = tmp.filePath(QStringLiteral("used.pird"));
    // SaveProject returns a text that is empty when the save went through. The file must still
    // name Paris, which the project kept.
    EXPECT_TRUE(project->SaveProject(file).isEmpty());
    EXPECT_TRUE(ReadAll(file).contains("Paris"));
}

TEST_F(MeteoDialogsTest, StationAddedThroughTheWizard)
{
    TfmMeteos dlg;
    dlg.FormShow();
    const int before = List().count();
    // These filters would hide the new station: "Testville" has no "zz" in it. The dialog must
    // reset them after adding, so that the station can be shown and selected.
    dlg.edFind->setText(QStringLiteral("zz"));
    dlg.cbCountries->setCurrentIndex(1);
    dlg.ApplyFilter();
    // Set up before bb__addClick, which opens the wizard and returns only once accept() has closed
    // it. If the generation fails the page does not change, and the text of laErrM goes into the
    // test's message.
    WhenShown<TfmMeteoNew>([](TfmMeteoNew &wiz) {
        FillStation(wiz, QStringLiteral("Testville"));
        wiz.next();
        EXPECT_EQ(wiz.currentPage(), wiz.paResult) << wiz.laErrM->text().toStdString();
        wiz.accept();
    });
    dlg.bb__addClick();
    EXPECT_EQ(List().count(), before + 1);
    EXPECT_TRUE(dlg.edFind->text().isEmpty());
    EXPECT_EQ(dlg.cbCountries->currentIndex(), 0);
    EXPECT_EQ(dlg.cbReferences->currentIndex(), 0);
    ASSERT_NE(dlg.SelectedStation(), nullptr);
    EXPECT_EQ(dlg.SelectedStation()->station(), QStringLiteral("Testville"));
    // Level 1, so the new station can be edited and deleted like the user's others.
    EXPECT_EQ(dlg.SelectedStation()->Level(), 1);
    EXPECT_EQ(dlg.Meteo(), dlg.SelectedStation());
    // In the user's own stations file, not in the program folder.
    EXPECT_TRUE(CustomFile().startsWith(tmp.filePath(QStringLiteral("user"))));
    EXPECT_TRUE(ReadAll(CustomFile()).contains("Name=Testville"));
    EXPECT_FALSE(ReadAll(AppFolder() + QStringLiteral("CLM/stations.CLM")).contains("Testville"));
}

// ---------------------------------------------------------------------------
// The edit dialog

TEST_F(MeteoDialogsTest, EditFollowsAnExactDifferenceAndStoresTrimmedTexts)
{
    UseStations();
    TMeteo *m = List().GetMeteoByName(QStringLiteral("Nowhere"), QStringLiteral("SIA"));
    ASSERT_NE(m, nullptr);
    // Noted before the edit: a new name must not give the station a new id.
    const QString id = m->MeteoId();
    TfmMeteoEdit dlg(m);
    // Ok is enabled only while a text differs from the station's. The comparison takes the text as
    // typed; trimming comes later, on Ok.
    EXPECT_FALSE(dlg.bb__Ok->isEnabled());
    dlg.edCity->setText(QStringLiteral("Nowhere "));
    EXPECT_TRUE(dlg.bb__Ok->isEnabled()); // a trailing blank counts
    dlg.edCity->setText(QStringLiteral("Nowhere"));
    EXPECT_FALSE(dlg.bb__Ok->isEnabled());
    // Blanks and tabs go on both sides: this is stored as "Somewhere", and "VD " as "VD".
    dlg.edCity->setText(QStringLiteral("  Somewhere\t"));
    dlg.edState->setText(QStringLiteral("VD "));
    dlg.bb__Ok->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(m->station(), QStringLiteral("Somewhere"));
    EXPECT_EQ(m->State(), QStringLiteral("VD"));
    EXPECT_EQ(m->Level(), 1);
    EXPECT_EQ(m->MeteoId(), id);
    const QByteArray written = ReadAll(CustomFile());
    EXPECT_TRUE(written.contains("Name=Somewhere"));
    // The old name is gone from the file, so the station was changed in place and not written a
    // second time.
    EXPECT_FALSE(written.contains("Nowhere"));
}

// ---------------------------------------------------------------------------
// The city files

TEST(MeteoCities, FilesAsTheyAreRead)
{
    QTemporaryDir dir;
    const QString countries = dir.filePath(QStringLiteral("countries.dat"));
    const QString cities = dir.filePath(QStringLiteral("cities.dat"));
    // Opened without the Text flag, so line ends reach the file exactly as given; the cases with
    // CR LF and with LF alone depend on it.
    const auto write = [](const QString &file, const QString &text) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(Win1252::fromUnicode(text));
    };
    write(countries, QStringLiteral("code;name;\r\nCH;Suisse;\r\nFR;France;\r\n"));
    struct Case {
        const char *label;
        QString text; // empty: no file
        QStringList names;
        QStringList countries;
    } cases[] = {
        {"missing file", QString(), {}, {}},
        {"first line skipped",
         QStringLiteral("Genève;CH;GE;46.2;6.15;375;3;\r\nParis;FR;75;48.9;2.35;35;4;\r\n"),
         {"Paris"},
         {"France"}},
        {"unknown code stands for itself",
         QStringLiteral("head\r\nGenève;CH;GE;46.2;6.15;375;3;\r\nVaduz;LI;;47.1;9.5;455;0;\r\n"),
         {"Genève", "Vaduz"},
         {"LI", "Suisse"}},
        {"a bad line keeps the cities before it",
         QStringLiteral("head\r\nGenève;CH;GE;46.2;6.15;375;3;\r\nbroken\r\nParis;FR;75;48.9;2.35;35;4;\r\n"),
         {"Genève"},
         {"Suisse"}},
        {"LF alone",
         QStringLiteral("head\nParis;FR;75;48.9;2.35;35;4;\nGenève;CH;GE;46.2;6.15;375;3;"),
         {"Paris", "Genève"},
         {"France", "Suisse"}},
    };
    // In "first line skipped" Genève stands on the first line and is lost, so Suisse is missing
    // from the countries too: only those with a city are listed. After "broken" the reading stops,
    // and Paris behind it is not read. In "LF alone" the last line has no line end and still
    // counts.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Removed each time, so that the first case really has no file and no case reads the text
        // of another.
        QFile::remove(cities);
        if (!c.text.isEmpty())
            write(cities, c.text);
        const TMeteoCityList list = ReadMeteoCities(cities, ReadMeteoCountries(countries));
        QStringList names;
        for (const TVTCity &city : list.Cities)
            names << city.cityname;
        // Cities keep the order of the file while countries are sorted: with Genève before Vaduz
        // the countries are "LI", then "Suisse".
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(list.Countries, c.countries);
    }

    // Every value of a line, its country by its place in the sorted list.
    write(cities, QStringLiteral("head\r\nParis;FR;75;48.86;2.35;35;4;\r\nNowhere;CH;;north;;;99;\r\n"));
    const TMeteoCityList list = ReadMeteoCities(cities, ReadMeteoCountries(countries));
    ASSERT_EQ(list.Cities.size(), 2u);
    const TVTCity &paris = list.Cities[0];
    // idcountry is a place in the sorted Countries, not in the countries file: France is 0 and
    // Suisse 1 here, though the file has Suisse first. value() gives an empty text for a place out
    // of range.
    EXPECT_EQ(list.Countries.value(paris.idcountry), QStringLiteral("France"));
    EXPECT_EQ(paris.lat, 48.86);
    EXPECT_EQ(paris.lon, 2.35);
    EXPECT_EQ(paris.alt, 35);
    EXPECT_EQ(paris.siteDef, 4);
    const TVTCity &nowhere = list.Cities[1];
    EXPECT_EQ(list.Countries.value(nowhere.idcountry), QStringLiteral("Suisse"));
    // A field that cannot be used becomes 0 and the city stays, unlike the line "broken", which
    // ended the reading.
    EXPECT_EQ(nowhere.lat, 0);     // not a number
    EXPECT_EQ(nowhere.siteDef, 0); // no such site type
    EXPECT_TRUE(ReadMeteoCountries(dir.filePath(QStringLiteral("none.dat"))).isEmpty());
}

// ---------------------------------------------------------------------------
// The new station wizard

TEST_F(MeteoDialogsTest, CityFilterAndChoice)
{
    UseCities();
    TfmMeteoNew wiz;
    // The city files are read as the wizard is built, so UseCities has to run before it.
    EXPECT_EQ(wiz.Countries(), (QStringList{"Autriche", "France", "Suisse"}));
    EXPECT_EQ(wiz.cbFltCountry->itemText(0), QStringLiteral("(pas de filtre)"));
    EXPECT_EQ(wiz.DisplayList().size(), 5u);
    const auto shown = [&wiz] {
        QStringList names;
        for (const TVTCity *c : wiz.DisplayList())
            names << c->cityname;
        return Sorted(names);
    };
    // The text may stand anywhere in the name, in any case. Paris is the one city of the five
    // without "ge".
    wiz.edFltCity->setText(QStringLiteral("ge"));
    EXPECT_EQ(shown(), (QStringList{"Angers", "Bregenz", "Engelberg", "Genève"}));
    // Entry 0 is "no filter", so an entry is one further than its place in Countries(): France is
    // 1 there and 2 here. Both filters apply together, which leaves Angers.
    wiz.cbFltCountry->setCurrentIndex(2); // France
    EXPECT_EQ(shown(), QStringList{"Angers"});
    // Blanks alone are trimmed away and filter nothing, so both French cities show.
    wiz.edFltCity->setText(QStringLiteral("  "));
    EXPECT_EQ(shown(), (QStringList{"Angers", "Paris"}));
    wiz.cbFltCountry->setCurrentIndex(0);
    EXPECT_EQ(wiz.DisplayList().size(), 5u);

    // A city fills the description; it may still be changed.
    const auto &rows = wiz.DisplayList();
    // The place in DisplayList is the row in the view, so it is looked up only after the filters
    // are cleared.
    const int engelberg =
        int(std::find_if(rows.begin(), rows.end(),
                         [](const TVTCity *c) { return c->cityname == QStringLiteral("Engelberg"); }) -
            rows.begin());
    wiz.vtCities->setCurrentIndex(wiz.vtCities->model()->index(engelberg, 0));
    EXPECT_EQ(wiz.edCity->text(), QStringLiteral("Engelberg"));
    EXPECT_EQ(wiz.edCountry->text(), QStringLiteral("Suisse"));
    EXPECT_EQ(wiz.enLatitude->Value(), 46.82);
    EXPECT_EQ(wiz.enAltitude->Value(), 1000);
    // The site field of the city's line, 7, is taken directly as the index.
    EXPECT_EQ(wiz.cb__CliSiteDefinition->currentIndex(), 7);
    EXPECT_TRUE(wiz.cb__CliSiteDefinition->itemText(0).endsWith(QLatin1Char('\t')));
}

TEST_F(MeteoDialogsTest, NextNeedsACountryAndAName)
{
    TfmMeteoNew wiz;
    // A wizard that is not shown has no current page until restart(), and next() needs one to
    // leave.
    wiz.restart();
    wiz.edCountry->setText(QStringLiteral("Suisse"));
    wiz.edCity->setText(QStringLiteral(" \t"));
    wiz.next();
    EXPECT_EQ(wiz.currentPage(), wiz.pa__NewMeteopage);
    // The missing name is pointed out by blinking, not by the error label, which stays hidden.
    EXPECT_GT(BlinkCountLeft(), 0);
    EXPECT_EQ(wiz.GetSelectedMeteo(), nullptr); // nothing made yet
    EXPECT_TRUE(wiz.laErrM->isHidden());
}

// When no climate can be generated the page says why in words: the
// generator is not installed (naming the library looked for), it is there
// but cannot be loaded, or the place is unknown; the error label never
// shows a bare code.
TEST_F(MeteoDialogsTest, WithoutAClimateTheFirstPageSaysWhy)
{
    const QString library = MeteonormDefaultLibraryPath();
    ASSERT_TRUE(QFile::exists(library)) << library.toStdString();
    // Puts the real library back on every way out, a failed ASSERT included, since that returns
    // from the test. A file left at the path is removed first, because QFile::rename does not
    // overwrite. Without an ".away" file nothing was moved, and the library is left alone.
    struct TPutBack {
        QString file;
        ~TPutBack()
        {
            if (QFile::exists(file + QStringLiteral(".away"))) {
                QFile::remove(file);
                QFile::rename(file + QStringLiteral(".away"), file);
            }
        }
    } putBack{library};

    enum TLibrary { Installed, Missing, NoLibrary };
    const struct {
        const char *name;
        TLibrary library;
        double latitude;
        QString said;
    } cases[] = {
        // The library in place first: the others move it away.
        {"unknown place", Installed, 1e6,
         QStringLiteral("La latitude, la longitude et l'altitude de la station doivent être connues (100000 "
                        "au plus) pour en générer le climat.")},
        {"not installed", Missing, 46.2,
         QStringLiteral("Le générateur de climat n'est pas installé : la bibliothèque \"%1\" est "
                        "introuvable. Aucun climat ne peut être généré sans elle.")
             .arg(library)},
        {"not a library", NoLibrary, 46.2,
         QStringLiteral("Le générateur de climat \"%1\" n'a pas pu être chargé : Error while loading module")
             .arg(library)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the library loaded in the case before; otherwise the file on disk would not be
        // looked at again.
        FreeMeteonormDll();
        if (c.library != Installed) {
            // The second case moves the library away; the third finds ".away" already there and
            // skips the rename, which would fail.
            ASSERT_TRUE(QFile::exists(library + QStringLiteral(".away")) ||
                        QFile::rename(library, library + QStringLiteral(".away")));
            // Right after a rename there is nothing here and remove just returns false. It matters
            // when a file lies at the path although ".away" exists.
            QFile::remove(library);
            if (c.library == NoLibrary)
                WriteAll(library, QByteArray("not a shared library"));
        }
        TfmMeteoNew wiz;
        wiz.restart();
        FillStation(wiz, QStringLiteral("Testville"));
        // After FillStation, which sets 46.2. The 1e6 of the first case is above the 100000 that
        // the message gives as the limit.
        wiz.enLatitude->SetValue(c.latitude);
        wiz.next();
        EXPECT_EQ(wiz.currentPage(), wiz.pa__NewMeteopage);
        EXPECT_FALSE(wiz.laErrM->isHidden());
        // Only the beginning is compared, so a message may go on with more detail.
        EXPECT_TRUE(wiz.laErrM->text().startsWith(c.said)) << wiz.laErrM->text().toStdString();
        EXPECT_FALSE(wiz.laErrM->text().contains(QStringLiteral("(0)")));
        EXPECT_TRUE(wiz.laErrH->isHidden());
        EXPECT_EQ(wiz.MonthlyRowCount(), 0);
    }
}

TEST_F(MeteoDialogsTest, GenerationThenCancelAddsNothing)
{
    const int before = List().count();
    TfmMeteoNew wiz;
    wiz.restart();
    FillStation(wiz, QStringLiteral("Testville"));
    wiz.next();
    ASSERT_EQ(wiz.currentPage(), wiz.paResult) << wiz.laErrM->text().toStdString();
    EXPECT_EQ(wiz.MonthlyRowCount(), 12);
    // 365 days of 24 hours: a year without a leap day.
    EXPECT_EQ(wiz.HourlyRowCount(), 8760);
    TMeteo *made = wiz.GetSelectedMeteo();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->station(), QStringLiteral("Testville"));
    EXPECT_EQ(made->Level(), 1);
    // Shows that generated values reached the station and not just its name.
    EXPECT_NE(made->Data().Te_Mth[1], 0);
    EXPECT_EQ(wiz.paResult->subTitle(), QStringLiteral("Testville (Suisse)"));

    // Back and Next again: the same station, a new id.
    const QString firstId = made->MeteoId();
    wiz.back();
    wiz.next();
    // The wizard fills the same object again, so the pointer stays good. Only the id is new, which
    // is why the first one was copied before going back.
    EXPECT_EQ(wiz.GetSelectedMeteo(), made);
    EXPECT_NE(made->MeteoId(), firstId);

    // From here on made is not used again: the wizard no longer offers a station.
    wiz.reject();
    EXPECT_EQ(wiz.GetSelectedMeteo(), nullptr);
    EXPECT_EQ(List().count(), before);
    // This test does not call UseStations, which would create the file, so its absence shows that
    // nothing was written.
    EXPECT_FALSE(QFile::exists(CustomFile()));
}

} // namespace
