// The pre-dimensioning calculator and its premises dialog over small
// reference tables: the results of each category, the commands and files,
// and the room areas.

#include "EditingTestModule.h"

#include "ui/editing/PredimForm.h"
#include "ui/editing/PremisesDialog.h"

#include "project/PirdEnergy.h"
#include "project/PirdProject.h"

#include "common/MemTable.h"
#include "common/widgets/NumericEdit.h"
#include "meImpacts/dmLCA.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <initializer_list>
#include <utility>

namespace
{

using TValues = std::initializer_list<std::pair<const char *, QVariant>>;

// Each row is opened, filled by field name and posted in one call. QVariant lets ids, texts, areas
// and flags stand in the same list. Several rows leave fields out on purpose, because the tests
// count on the calculator coping with them.
void AddRow(TMemTable &t, TValues values)
{
    t.Append();
    for (const auto &[name, value] : values)
        t.FieldByName(QString::fromLatin1(name))->SetValue(value);
    t.Post();
}

// Owns the reference tables and lends them to the calculator through the global dmLCA. The
// expected figures in the tests are worked out from the rows and surfaces entered in SetUp, so
// changing a value there moves results in several tests at once.
class PredimTest : public EditingTestModule
{
  protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the next statements already use dm, and later
        // ones the prompts.
        EditingTestModule::SetUp();
        // A project without LCA connection; the reference tables below.
        ASSERT_NE(dm->NewProject(0), nullptr);
        project = dm->project();
        // The global is pointed at this fixture's own object, so the forms read the small tables
        // below and not a connected library.
        dmLCA = &lca;

        TMemTable &meteo = *lca.mtMeteo();
        // The two stations differ by exactly one degree. Station 2 with 9.4 gives a climate factor
        // of 1, and station 1 raises heating by 6 %, so 3000 kWh becomes 3180.
        AddRow(meteo, {{"id", 1}, {"station", "Froid"}, {"oea", 8.4}});
        AddRow(meteo, {{"id", 2}, {"station", "Zürich"}, {"oea", 9.4}});

        TMemTable &equip = *lca.mtLocalEquip();
        // The first pair fixes the element type for the braces that follow. The keys "log7",
        // "frigo2" and "buroEco15" are left out deliberately: categories below refer to them, and
        // a key that is not found has to count 0.
        for (const auto &[key, value] : {std::pair{"log3", 100.0},
                                         {"buroStd10", 50.0},
                                         {"buroStd15", 40.0},
                                         {"buroStd20", 30.0},
                                         {"buroEco10", 20.0},
                                         {"frigo1", 1000.0},
                                         {"frigo11", 10.0}})
            AddRow(equip, {{"id", key}, {"equip", value}});

        TMemTable &ouv = *lca.mtOuvrages();
        // Category 0 has no heating or hot water figures, so its results show "-" and not a
        // number. Rooms can still belong to it.
        AddRow(ouv, {{"id", 0}, {"name_fr", "(aucun)"}});
        // With a shape factor of 1 this gives 10 + 20 x 1 = 30 kWh per m², so 100 m² need 3000
        // kWh. The two weightings turn that into 2400 and 1500.
        AddRow(ouv, {{"id", 1},
                     {"name_fr", "Habitat"},
                     {"Qhli0", 10},
                     {"Qhli", 20},
                     {"Qww", 5},
                     {"pond_minergie", 0.8},
                     {"pond_minergiep", 0.5},
                     {"no_minergiep", false},
                     {"log_nbrooms", 3}});
        // Closed to Minergie-P by its flag, which blanks heating and hot water under norm 2. Its
        // seven rooms lead to the missing key "log7", so its equipment is 0.
        AddRow(ouv, {{"id", 2},
                     {"name_fr", "Villa"},
                     {"Qhli0", 10},
                     {"Qhli", 20},
                     {"Qww", 5},
                     {"no_minergiep", true},
                     {"log_nbrooms", 7}});
        // The counts are workplaces of 10, 15 and 20 m². The device type picks the key family: 1
        // reads the "buroStd" keys and 2 the "buroEco" keys. No surface is entered for this
        // category, yet its equipment is not 0, because it comes from the workplaces alone.
        AddRow(ouv, {{"id", 3},
                     {"name_fr", "Bureaux"},
                     {"Qhli0", 10},
                     {"Qhli", 10},
                     {"Qww", 2},
                     {"adm_nb10", 2},
                     {"adm_nb15", 1},
                     {"adm_nb20", 0},
                     {"adm_typeApp", 1}});
        // Has heating figures but gets no surface, so it shows "0.0" where category 0 shows "-".
        AddRow(ouv, {{"id", 4}, {"name_fr", "Ecoles"}, {"Qhli0", 10}, {"Qhli", 10}, {"Qww", 2}});
        // The five units of "frigo2" have no equipment row and add nothing, which leaves 2 x 1000
        // + 3 x 10 = 2030 before the factor 0.9.
        AddRow(ouv, {{"id", 5},
                     {"name_fr", "Commerce"},
                     {"Qhli0", 10},
                     {"Qhli", 10},
                     {"Qww", 2},
                     {"frigo1", 2},
                     {"frigo2", 5},
                     {"frigo11", 3}});

        TMemTable &rooms = *lca.mtPremises();
        // The main room of category 1: cooling is 2 x 50 x 0.9 = 90, the figure most tests come
        // back to.
        AddRow(rooms, {{"id", 1},
                       {"id_ouvrage", 1},
                       {"id_local", 1},
                       {"notheated", false},
                       {"area", 50},
                       {"name_fr", "Séjour"},
                       {"cooling", 2},
                       {"lighting_0", 10},
                       {"lighting_1", 8},
                       {"lighting_2", 6},
                       {"ventilation", 4}});
        // Starts with no area, so its large cooling value stays out of the results until a test
        // gives it one. Any area wrongly counted here would show at once, at 90 per m².
        AddRow(rooms, {{"id", 2},
                       {"id_ouvrage", 1},
                       {"id_local", 2},
                       {"notheated", false},
                       {"area", 0},
                       {"name_fr", "Chambre"},
                       {"cooling", 100}});
        // An unheated room. Its lighting counts in the results, but the premises dialog of
        // category 1 does not list it.
        AddRow(rooms, {{"id", 3},
                       {"id_ouvrage", 1},
                       {"id_local", 3},
                       {"notheated", true},
                       {"area", 30},
                       {"name_fr", "Cave"},
                       {"lighting_0", 1}});
        // The same kind of cellar under category 0, where the dialog does list unheated rooms.
        AddRow(rooms, {{"id", 4},
                       {"id_ouvrage", 0},
                       {"id_local", 3},
                       {"notheated", true},
                       {"area", 20},
                       {"name_fr", "Cave"},
                       {"lighting_0", 1}});
        AddRow(rooms, {{"id", 5},
                       {"id_ouvrage", 0},
                       {"id_local", 4},
                       {"notheated", false},
                       {"area", 5},
                       {"name_fr", "Local"}});
        AddRow(rooms, {{"id", 6},
                       {"id_ouvrage", 2},
                       {"id_local", 1},
                       {"notheated", false},
                       {"area", 10},
                       {"name_fr", "Séjour"},
                       {"cooling", 3},
                       {"lighting_2", 2}});

        // In order: the norm, the id of the station and the shape factor. They are set before a
        // form exists because the form starts from them.
        lca.predimParams() = TPredimParams{0, 2, 1.0};
        // Surfaces: 100 + 50 + 30 over the categories 1 to 12.
        project->setCatFloorArea(0, 40);
        // The 40 m² of category 0 stay out of the total that per-m² results are divided by: 10800
        // / 180 gives 60.0, whereas 220 m² would give 49.1.
        project->setCatFloorArea(1, 100);
        project->setCatFloorArea(2, 50);
        project->setCatFloorArea(5, 30);
        // Drops whatever the set-up asked, so that tests can count their own questions.
        prompts->Prompts.clear();
    }

    void TearDown() override
    {
        // The global must not keep the address of lca, which is destroyed with the fixture. The
        // forms are local to the test bodies and are already gone at this point.
        dmLCA = nullptr;
        EditingTestModule::TearDown();
    }

    // The text of a result of category id.
    static QString Result(const Tfm__Predim &form, int id, const char *field)
    {
        // RecordCount and RecordAt see only the rows the filter lets through, so a category hidden
        // by a filter counts as absent here.
        TMemTable &t = *form.mtOuvrages;
        for (int r = 0; r < t.RecordCount(); ++r)
            if (t.RecordAt(r).AsInteger(QStringLiteral("id")) == id)
                return t.RecordAt(r).AsString(QString::fromLatin1(field));
        // A text no calculation produces, so a missing category fails the comparison and cannot
        // pass for "-" or "0.0".
        return QStringLiteral("no row");
    }

    // Unit 0 is MJ per year, 1 is MJ per m², 2 is kWh per year and 3 is kWh per m². Setting the
    // index from code does not emit activated, hence the explicit recalculation.
    static void SetUnit(Tfm__Predim &form, int unit)
    {
        form.cb__ConsoUnit->setCurrentIndex(unit);
        form.RecalculateAll();
    }

    // Declared as a value, so each test starts with fresh tables and nothing one test posts
    // reaches the next.
    TdmLCA lca;
    TPirdProject *project = nullptr;
};

TEST_F(PredimTest, ResultsByUnitCategoryAndBasis)
{
    // One form serves all the cases. Each case sets norm, station and unit anew, so none depends
    // on the order of the table.
    Tfm__Predim form;
    form.Prepare();
    // The unit and the norm are list positions, while the station is an id looked up in the item
    // data. The expected text is compared as shown, rounded to one decimal: 3000 / 180 = 16.67
    // reads "16.7".
    struct Case {
        int unit, norm, meteo;
        int id;
        const char *field;
        QString text;
    } cases[] = {
        // Heating: (Qhli0 + Qhli x shape) x climate x weighting x surface x 3.6 x unit.
        {2, 0, 2, 1, "r_heating", "3000.0"},  // [kWh/an]: 30 x 100
        {0, 0, 2, 1, "r_heating", "10800.0"}, // [MJ/an]
        {1, 0, 2, 1, "r_heating", "60.0"},    // per m² of the 180 m² of categories 1..12
        {3, 0, 2, 1, "r_heating", "16.7"},
        {2, 1, 2, 1, "r_heating", "2400.0"}, // Minergie weighting 0.8
        {2, 2, 2, 1, "r_heating", "1500.0"}, // Minergie-P weighting 0.5
        {2, 0, 1, 1, "r_heating", "3180.0"}, // 8.4 °C: 6 % more
        {2, 0, 2, 1, "r_dhw", "500.0"},
        // The category "none" has no heating nor hot water; a category
        // without surface shows zeros.
        {2, 0, 2, 0, "r_heating", "-"},
        {2, 0, 2, 0, "r_dhw", "-"},
        {2, 0, 2, 4, "r_heating", "0.0"},
        {2, 0, 2, 4, "r_dhw", "0.0"},
        // Outside Minergie-P: no heating nor hot water, rooms still counted.
        {0, 2, 2, 2, "r_heating", "-"},
        {0, 2, 2, 2, "r_dhw", "-"},
        {0, 2, 2, 2, "r_cooling", "27.0"},    // 3 x 10 m² x 0.9
        {0, 2, 2, 2, "r_lighting_2", "18.0"}, // 2 x 10 x 0.9
        // Rooms: only those with an area, heated or not; per m² divided too.
        {0, 0, 2, 1, "r_cooling", "90.0"},     // 2 x 50 x 0.9
        {0, 0, 2, 1, "r_lighting_0", "477.0"}, // (10 x 50 + 1 x 30) x 0.9
        {1, 0, 2, 1, "r_cooling", "0.5"},      // 90 / 180
        {0, 0, 2, 0, "r_lighting_0", "18.0"},  // rooms of "none" count
        // Equipment: dwellings by size, a missing key counting 0; offices by
        // workplaces; catering by refrigeration.
        {0, 0, 2, 1, "r_equipment", "9000.0"}, // 100 m² x 0.9 x 100
        {2, 0, 2, 1, "r_equipment", "2500.0"},
        {0, 0, 2, 2, "r_equipment", "0.0"},    // "log7" is missing
        {0, 0, 2, 3, "r_equipment", "1440.0"}, // (2 x 10 x 50 + 1 x 15 x 40) x 0.9
        {0, 0, 2, 5, "r_equipment", "1827.0"}, // (2 x 1000 + 3 x 10) x 0.9, "frigo2" missing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " norm " << c.norm << " meteo " << c.meteo
                                        << " id " << c.id << " " << c.field);
        form.cmbNorm->setCurrentIndex(c.norm);
        // The signal is emitted by hand because setCurrentIndex does not count as a user's choice,
        // and activated is what stands for one.
        form.cmbNorm->activated(c.norm);
        form.cbMeteo->setCurrentIndex(form.cbMeteo->findData(c.meteo));
        form.cbMeteo->activated(form.cbMeteo->currentIndex());
        // Comes last, so that the recalculation it runs sees the norm and station of this case.
        SetUnit(form, c.unit);
        EXPECT_EQ(Result(form, c.id, c.field), c.text);
    }
}

TEST_F(PredimTest, OfficeDevicesAndShapeFactor)
{
    Tfm__Predim form;
    form.Prepare();
    EXPECT_TRUE(form.rbFactForme1->isChecked());
    // isHidden is asked and not isVisible: the form is never shown here, so isVisible would be
    // false for every control in it.
    EXPECT_TRUE(form.enFactForme->isHidden());
    // Economical devices: "buroEco15" is missing and counts 0.
    form.mtOuvrages->Locate(QStringLiteral("id"), 3);
    form.mtOuvrages->Edit();
    form.mtOuvrages->FieldByName(QStringLiteral("adm_typeApp"))->SetAsInteger(2);
    form.mtOuvrages->Post();
    // Nothing is recalculated by hand between the Post and this check, so editing the row has to
    // be enough. Only the 10 m² places count: 2 x 10 x 20 x 0.9 = 360.
    EXPECT_EQ(Result(form, 3, "r_equipment"), QStringLiteral("360.0"));

    SetUnit(form, 2);
    form.rbFactForme15->click();
    EXPECT_EQ(form.PredimParams().factForm, 1.5);
    EXPECT_EQ(Result(form, 1, "r_heating"), QStringLiteral("4000.0")); // (10 + 20 x 1.5) x 100
    form.rb__FactFormeOther->click();
    EXPECT_FALSE(form.enFactForme->isHidden());
    // The free factor has to reach both the parameters and the results by itself, as no
    // recalculation is asked for afterwards: (10 + 20 x 2) x 100 = 5000.
    form.enFactForme->SetValue(2);
    EXPECT_EQ(form.PredimParams().factForm, 2.0);
    EXPECT_EQ(Result(form, 1, "r_heating"), QStringLiteral("5000.0"));
    // The unit and the free factor do not make the estimate unsaved; the
    // other controls do.
    EXPECT_FALSE(form.Saved());
}

// Before any estimate was kept the reference data hold no shape factor:
// the calculator starts with the first one, not with 0.
TEST_F(PredimTest, AFirstEstimateStartsWithTheFirstShapeFactor)
{
    // Replaces the parameters of SetUp before the form is built. The last value, 0, stands for a
    // factor that was never chosen.
    lca.predimParams() = TPredimParams{0, 2, 0};
    Tfm__Predim form;
    form.Prepare();
    EXPECT_EQ(form.PredimParams().factForm, 1.0);
    EXPECT_TRUE(form.rbFactForme1->isChecked());
    EXPECT_TRUE(form.enFactForme->isHidden());
    SetUnit(form, 2);
    EXPECT_EQ(Result(form, 1, "r_heating"), QStringLiteral("3000.0")); // (10 + 20 x 1) x 100
}

// Per-m² results divide every category by the same total area, known before
// the first category is calculated, also right after opening.
TEST_F(PredimTest, PerSquareMetreDividesEveryCategoryByTheTotalArea)
{
    lca.predimParams() = TPredimParams{0, 2, 1.0};
    Tfm__Predim form;
    // Set before Prepare, so the calculation done on opening already works per m².
    form.cb__ConsoUnit->setCurrentIndex(1);
    form.Prepare();
    SetUnit(form, 1);
    QStringList first;
    for (int id = 0; id <= 5; ++id)
        first << Result(form, id, "r_heating") << Result(form, id, "r_cooling");
    // A second pass over unchanged data must give the same texts. If the total grew while the rows
    // were calculated, category 1 would be divided by the 100 m² known so far and show 108.0.
    form.RecalculateAll();
    QStringList second;
    for (int id = 0; id <= 5; ++id)
        second << Result(form, id, "r_heating") << Result(form, id, "r_cooling");
    EXPECT_EQ(first, second);
    EXPECT_EQ(Result(form, 1, "r_heating"), QStringLiteral("60.0"));
    EXPECT_EQ(Result(form, 2, "r_heating"), QStringLiteral("30.0"));

    // Without any surface, per-m² values are divided by 1.
    for (int i = 0; i <= 12; ++i)
        project->setCatFloorArea(i, 0);
    // A new form is needed to take up the zeroed surfaces. Dividing by 1 leaves heating at 0,
    // since it follows the surface, while cooling keeps its 90.0, since it follows the areas of
    // the rooms.
    Tfm__Predim bare;
    bare.Prepare();
    SetUnit(bare, 1);
    EXPECT_EQ(Result(bare, 1, "r_heating"), QStringLiteral("0.0"));
    EXPECT_EQ(Result(bare, 1, "r_cooling"), QStringLiteral("90.0"));
}

TEST_F(PredimTest, NewZeroesEverySurfaceAndRoomArea)
{
    Tfm__Predim form;
    form.Prepare();
    form.mtOuvrages->Locate(QStringLiteral("id"), 3); // whatever row is current
    form.bbNewClick();
    EXPECT_TRUE(prompts->Prompts.isEmpty()); // nothing to save yet
    for (int r = 0; r < form.mtOuvrages->RecordCount(); ++r)
        EXPECT_EQ(form.mtOuvrages->RecordAt(r).AsFloat(QStringLiteral("surface")), 0);
    // The rooms are read as physical records because the table is filtered. A loop over the
    // visible rows would miss rooms that were not cleared.
    for (int r = 0; r < form.mtLocaux->TotalRecordCount(); ++r)
        EXPECT_EQ(form.mtLocaux->PhysicalRecord(r).AsFloat(QStringLiteral("area")), 0);
    EXPECT_EQ(form.Total(QStringLiteral("surface")), 0);
    EXPECT_EQ(form.Total(QStringLiteral("cooling")), 0);
}

TEST_F(PredimTest, OkTakesTheSumsIntoTheEnergyNode)
{
    Tfm__Predim form;
    form.Prepare();
    // Forgets the calls made so far, so that an inspector update found later can only come from
    // accepting the estimate.
    host.Calls.clear();
    form.cmbNorm->setCurrentIndex(1);
    form.cmbNorm->activated(1);
    // The sums are read in the unit on display, and the energy node keeps kWh per year. With
    // another unit the comparisons below would set different quantities side by side.
    SetUnit(form, 2);
    const double heating = form.Total(QStringLiteral("heating"));
    // Without a sum above 0, the check after "No" and the check after "Yes" could not be told
    // apart.
    ASSERT_GT(heating, 0);

    // Cancel stays, No closes without touching the project.
    prompts->Answers = {mrCancel};
    form.bb__ok->click();
    // Still 0, so the dialog was not accepted. Answering "No" does end with Accepted, which means
    // the result alone does not tell whether the project took the sums.
    EXPECT_EQ(form.result(), 0);
    EXPECT_EQ(prompts->Prompts.last().DlgType, mtConfirmation);
    prompts->Answers = {mrNo};
    form.bb__ok->click();
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    EXPECT_EQ(project->energy()->input.heating.consumption, 0);
    EXPECT_FALSE(host.Calls.contains(QStringLiteral("UpdateInspectorNode")));

    prompts->Answers = {mrYes};
    form.bb__ok->click();
    const TLCAEnergies &e = project->energy()->input;
    EXPECT_DOUBLE_EQ(e.heating.consumption, heating);
    EXPECT_DOUBLE_EQ(e.dhw.consumption, form.Total(QStringLiteral("dhw")));
    EXPECT_DOUBLE_EQ(e.cooling.consumption, form.Total(QStringLiteral("cooling")));
    // Of the three lighting variants the project takes the middle one.
    EXPECT_DOUBLE_EQ(e.lighting.consumption, form.Total(QStringLiteral("lighting_1")));
    EXPECT_DOUBLE_EQ(e.ventilation.consumption, form.Total(QStringLiteral("ventilation")));
    EXPECT_DOUBLE_EQ(e.equipment.consumption, form.Total(QStringLiteral("equipment")));
    for (const TLCAEnergy *use : {&e.heating, &e.dhw, &e.cooling, &e.lighting, &e.ventilation, &e.equipment})
        EXPECT_EQ(use->unity, TLCAEnergyUnity::enKwh_y);
    EXPECT_TRUE(project->energy()->GetModified());
    EXPECT_TRUE(host.Calls.contains(QStringLiteral("UpdateInspectorNode")));
    // The reference data keep the accepted estimate.
    EXPECT_EQ(lca.predimParams().norm, 1);
    EXPECT_EQ(lca.mtOuvrages()->RecordCount(), 5); // "none" stays hidden there
    // Accepting replaces the reference rooms and does not append to them: there are still six,
    // including those a filter would hide.
    EXPECT_EQ(lca.mtPremises()->TotalRecordCount(), 6);
}

TEST_F(PredimTest, FilesSaveOpenAndAnUnreadableFile)
{
    Tfm__Predim form;
    int asked = 0;
    const QString file = tmp.filePath(QStringLiteral("estimate"));
    // Stands in for the file dialog and counts how often a name is asked for. The first argument
    // tells saving from opening.
    form.AskFileName = [&](bool, const QString &, const QString &) {
        ++asked;
        return file;
    };
    form.Prepare();
    form.cmbNorm->setCurrentIndex(2);
    form.cmbNorm->activated(2);
    EXPECT_FALSE(form.Saved());
    form.bbSaveClick();
    // The second save already knows its file, so it must not ask again. The name given had no
    // extension; ".nrj" is added to it.
    form.bbSaveClick();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(form.PredimFile(), file + QStringLiteral(".nrj"));
    EXPECT_TRUE(form.Saved());

    // Changes, then the file read back over them.
    form.mtLocaux->SetFiltered(false);
    form.mtLocaux->Locate(QStringLiteral("id"), 1);
    form.mtLocaux->Edit();
    form.mtLocaux->FieldByName(QStringLiteral("area"))->SetAsFloat(12);
    form.mtLocaux->Post();
    form.mtLocaux->SetFiltered(true);
    form.cmbNorm->setCurrentIndex(0);
    form.cmbNorm->activated(0);
    // Answers the question about the unsaved norm change. "No" lets the file replace the changes.
    prompts->Answers = {mrNo};
    form.AskFileName = [&](bool save, const QString &, const QString &) {
        EXPECT_FALSE(save);
        return file + QStringLiteral(".nrj");
    };
    form.bbOpenClick();
    EXPECT_EQ(prompts->Prompts.size(), 1); // "save the current estimate?"
    EXPECT_EQ(form.PredimParams().norm, 2);
    EXPECT_EQ(form.cmbNorm->currentIndex(), 2);
    EXPECT_TRUE(form.Saved());
    // With the edited 12 m² this would read 21.6, so the value shows that the rooms were read back
    // and recalculated.
    EXPECT_EQ(Result(form, 1, "r_cooling"), QStringLiteral("90.0")); // 50 m² again
    const QList<double> areas = {50, 0, 30, 20, 5, 10};
    for (int id = 1; id <= 6; ++id) {
        form.mtLocaux->SetFiltered(false);
        ASSERT_TRUE(form.mtLocaux->Locate(QStringLiteral("id"), id));
        EXPECT_EQ(form.mtLocaux->FieldByName(QStringLiteral("area"))->AsFloat(), areas[id - 1]) << id;
        form.mtLocaux->SetFiltered(true);
    }

    // A file that does not read: said so; the current file and the saved
    // state stay, so the next save writes where the estimate came from.
    const QString bad = tmp.filePath(QStringLiteral("bad.nrj"));
    WriteAll(bad, "not an estimate");
    // Makes the estimate differ from its file again. Norm 1 is neither the saved norm nor a
    // starting value, so finding it afterwards shows that the failed reading touched nothing.
    form.cmbNorm->setCurrentIndex(1);
    form.cmbNorm->activated(1);
    prompts->Answers = {mrNo};
    form.AskFileName = [&](bool, const QString &, const QString &) { return bad; };
    form.bbOpenClick();
    // An assertion, because last() on an empty list is not allowed.
    ASSERT_FALSE(prompts->Texts(mtError).isEmpty());
    EXPECT_EQ(prompts->Texts(mtError).last(), QStringLiteral("Le fichier n'a pas pu être lu : ") + bad);
    EXPECT_EQ(form.PredimFile(), file + QStringLiteral(".nrj"));
    EXPECT_FALSE(form.Saved());
    EXPECT_EQ(form.PredimParams().norm, 1);
    EXPECT_EQ(ReadAll(bad), QByteArray("not an estimate"));
}

// ---------------------------------------------------------------------------
// Premises

TEST_F(PredimTest, PremisesOfACategory)
{
    Tfm__Predim form;
    form.Prepare();
    const auto rooms = [](const TfrmPredimPremises &dlg) {
        QStringList names;
        for (int r = 0; r < dlg.mtLocaux->RecordCount(); ++r)
            names << dlg.mtLocaux->RecordAt(r).AsString(QStringLiteral("name_fr"));
        return names;
    };
    // An empty panel name means that the category has no equipment panel. Room names are expected
    // in table order.
    struct Case {
        int id;
        QStringList rooms;
        QString panel;
    } cases[] = {
        {0, {"Cave", "Local"}, ""},                        // heated or not
        {1, {"Séjour", "Chambre"}, "plLogement__EquipEl"}, // the unheated cellar is not listed
        {3, {}, "plBureau__EquipEl"},
        {4, {}, ""},
        {5, {}, "plResto__EquipEl"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        TfrmPredimPremises dlg;
        // The calculator's current row is set to the same category as the id handed over, because
        // the equipment controls of the dialog work on that row.
        form.mtOuvrages->Locate(QStringLiteral("id"), c.id);
        dlg.Prepare(*form.mtLocaux, *form.mtOuvrages, c.id, 100, QStringLiteral("x"));
        EXPECT_EQ(rooms(dlg), c.rooms);
        EXPECT_EQ(dlg.EquipmentPanel() ? dlg.EquipmentPanel()->objectName() : QString(), c.panel);
    }
}

TEST_F(PredimTest, PremisesAreasUpToTheSurface)
{
    Tfm__Predim form;
    form.Prepare();
    form.mtOuvrages->Locate(QStringLiteral("id"), 1);
    int taken = 0;
    // Runs in place of the modal dialog, so the test can act as the user while EditPremises waits
    // for it to return.
    form.RunPremises = [&](QDialog &d) {
        auto &dlg = static_cast<TfrmPredimPremises &>(d);
        EXPECT_EQ(dlg.CategoryArea(), 100);
        // 60 + 41 > 100: refused, the dialog stays.
        dlg.mtLocaux->First();
        dlg.mtLocaux->Edit();
        dlg.mtLocaux->FieldByName(QStringLiteral("area"))->SetAsFloat(60);
        dlg.mtLocaux->Post();
        dlg.mtLocaux->Next();
        dlg.mtLocaux->Edit();
        dlg.mtLocaux->FieldByName(QStringLiteral("area"))->SetAsFloat(41);
        dlg.mtLocaux->Post();
        EXPECT_FALSE(dlg.bb__okClick());
        EXPECT_EQ(
            prompts->Texts(mtError),
            QStringList{QStringLiteral(
                "Attention, la somme des locaux est supérieure à la surface de ce type d'affectation")});
        // Exactly the surface is accepted.
        dlg.mtLocaux->Edit();
        dlg.mtLocaux->FieldByName(QStringLiteral("area"))->SetAsFloat(40);
        dlg.mtLocaux->Post();
        EXPECT_TRUE(dlg.bb__okClick());
        // The dwelling size is written into the calculator's row.
        dlg.db__NbRooms->setCurrentIndex(0);
        dlg.db__NbRooms->activated(0);
        ++taken;
    };
    form.EditPremises();
    form.RecalculateAll();
    // Shows that the function above really ran. Otherwise all the checks inside it would have been
    // skipped unnoticed.
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(Result(form, 1, "r_cooling"), QStringLiteral("3708.0")); // (2 x 60 + 100 x 40) x 0.9
    EXPECT_EQ(form.mtOuvrages->FieldByName(QStringLiteral("log_nbrooms"))->AsInteger(), 1);
    // Reads the calculator's own table, to see that the area entered in the dialog came back to
    // it.
    form.mtLocaux->SetFiltered(false);
    ASSERT_TRUE(form.mtLocaux->Locate(QStringLiteral("id"), 2));
    EXPECT_EQ(form.mtLocaux->FieldByName(QStringLiteral("area"))->AsFloat(), 40);
}

} // namespace
