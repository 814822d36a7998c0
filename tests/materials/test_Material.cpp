/*
 * Tests TMaterial from its identifier and display names through its physical properties and
 * periodic heat transfer matrix to the LCA input it writes for a building element. Materials are
 * built through one long constructor, mostly by way of makeMaterial. The LCA tests install fake
 * services for the length of a test and let FillLCAMaterial append to a section and to an error
 * text. Expected thermal values are recomputed from the closed formulas, not copied from a run.
 * The last test compares two drawn swatches pixel by pixel.
 */
#include "materials/Material.h"

#include "materials/MatDBEntries.h"
#include "materials/UValue.h"
#include "support/FakeLCAIndicators.h"
#include "support/MaterialFakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{

using cplx = std::complex<double>;

// Lets the tests check TCplxNumber results against std::cosh and std::sinh.
cplx toStd(const TCplxNumber &z)
{
    return {z.ireal, z.iimag};
}

// Some of the fixed arguments are relied on by tests: the date in 2021 by yeardate(), and 5 and 15
// by Mu_Mean(). The list, database and layer go in as plain pointers, so the tests declare them
// before the material that uses them.
std::unique_ptr<TMaterial> makeMaterial(IMaterialList *list, TSimpleMaterialDB *db, TOMatdb_layer *layer,
                                        const QString &country, const QStringList &names = {},
                                        TMaterialsDBGroupKind group = TMaterialsDBGroupKind::mdbGrpOthers,
                                        double lambda = 1, double density = 1000, double capa = 0.28,
                                        const QString &forceId = QString())
{
    return std::make_unique<TMaterial>(list, db, layer, country, names, group, TMaterialsDBKindUsages(), 0, 0,
                                       QDateTime(QDate(2021, 5, 3), QTime(0, 0)), TLCADataVersionLCACode(),
                                       QString(), 0, 0, false, 0, lambda, 0.9, 5, 15, density, capa,
                                       QString(), forceId);
}

TEST(Material, IdentifierFromLayerAndCountry)
{
    TSimpleMaterialDB db;
    db.id = QStringLiteral("E1");
    db.setCompany(QStringLiteral("ACME"));
    TOMatdb_layer *layer = db.AddLayer();
    layer->id = QStringLiteral("L1");
    FakeMaterialList list;
    auto withCountry = makeMaterial(&list, &db, layer, QStringLiteral("ch"));
    // The identifier is the layer id, a dot and the country in upper case, while CountryCode()
    // returns the country as it was given.
    EXPECT_EQ(withCountry->id(), QStringLiteral("L1.CH"));
    EXPECT_EQ(withCountry->CountryCode(), QStringLiteral("ch"));
    // Building a material from a database entry also registers it there, so the constructor has an
    // effect outside the new object.
    EXPECT_EQ(db.getCutomReference(), withCountry.get());
    EXPECT_EQ(withCountry->displayReference(), QStringLiteral("ACME"));
    EXPECT_EQ(withCountry->yeardate(), 2021);
    // A forced id is used only when there is no layer to take one from, so "IGNORED" has no effect
    // here, while "FORCED" below does.
    auto plain = makeMaterial(&list, &db, layer, QString(), {}, TMaterialsDBGroupKind::mdbGrpOthers, 1, 1000,
                              0.28, QStringLiteral("IGNORED"));
    EXPECT_EQ(plain->id(), QStringLiteral("L1"));
    auto forced = makeMaterial(nullptr, nullptr, nullptr, QString(), {}, TMaterialsDBGroupKind::mdbGrpOthers,
                               1, 1000, 0.28, QStringLiteral("FORCED"));
    EXPECT_EQ(forced->id(), QStringLiteral("FORCED"));
    EXPECT_TRUE(forced->displayReference().isEmpty());
    EXPECT_TRUE(forced->DisplayList().isEmpty());

    // Two of the materials share the entry E1, which must be listed once; the third has no entry
    // and adds nothing.
    QList<QPair<QString, TSimpleMaterialDB *>> entries;
    withCountry->AddParentEntryTo(entries);
    plain->AddParentEntryTo(entries);
    forced->AddParentEntryTo(entries);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].first, QStringLiteral("E1"));
}

TEST(Material, DisplayNamesFollowTheListLanguages)
{
    FakeMaterialList list;
    // Names arrive as "language=text" and are sorted into one slot for each language of the list:
    // French in slot 0, English in slot 2. The unknown "xx" is dropped and a language without a
    // name stays empty. Indexes outside the list give an empty string as well.
    auto m =
        makeMaterial(&list, nullptr, nullptr, QString(),
                     {QStringLiteral("fr=Béton"), QStringLiteral("en=Concrete"), QStringLiteral("xx=?")});
    ASSERT_EQ(m->DisplayList().size(), 4);
    EXPECT_EQ(m->GetTranslatedName(0), QStringLiteral("Béton"));
    EXPECT_EQ(m->GetTranslatedName(1), QString());
    EXPECT_EQ(m->GetTranslatedName(2), QStringLiteral("Concrete"));
    EXPECT_EQ(m->GetTranslatedName(4), QString());
    EXPECT_EQ(m->GetTranslatedName(-1), QString());

    FakeMaterialAppCore core;
    // TranslatedName() asks the installed host for the current language, so the guards have to be
    // in place before the call. The one fake serves both interfaces.
    TScopedHost<IMaterialAppCore> guard(core);
    TScopedHost<IAppTexts> guardTexts(core);
    core.lang = 2;
    EXPECT_EQ(m->TranslatedName(), QStringLiteral("Concrete"));
}

TEST(Material, PhysicalFlags)
{
    FakeMaterialList list;
    struct Row {
        double lambda;
        TMaterialsDBGroupKind group;
        bool insulation;
    } rows[] = {
        {0.094, TMaterialsDBGroupKind::mdbGrpOthers, true},
        {0.095, TMaterialsDBGroupKind::mdbGrpInsulation, false},
        {0.02, TMaterialsDBGroupKind::mdbGrpAir, false},
    };
    for (const Row &r : rows) {
        auto m = makeMaterial(&list, nullptr, nullptr, QString(), {}, r.group, r.lambda);
        EXPECT_EQ(m->IsInsulation(), r.insulation) << r.lambda;
        EXPECT_EQ(m->IsAir(), r.group == TMaterialsDBGroupKind::mdbGrpAir);
    }
    auto wood = makeMaterial(&list, nullptr, nullptr, QString(), {},
                             TMaterialsDBGroupKind::mdbGrpWood_Timberproducts, 0.13, 500, 0.45);
    EXPECT_TRUE(wood->IsWood());
    // The mean of the 5 and 15 set in makeMaterial.
    EXPECT_DOUBLE_EQ(wood->Mu_Mean(), 10);
    // 500 kg/m3 x 0.45 Wh/(kg.K) x 3600 over at most 0.1 m, in kJ/(m2.K).
    EXPECT_DOUBLE_EQ(wood->ArealHeatCapacity(0.2, 0.1), 81);
    // The layer is thinner than the 0.1 m limit, so its own thickness counts: 500 x 0.45 x 3600 x
    // 0.05 = 40500 J, or 40.5 kJ.
    EXPECT_DOUBLE_EQ(wood->ArealHeatCapacity(0.05, 0.1), 40.5);
}

TEST(Material, HealthyNeedsBothEmissionValues)
{
    // The value -1000 stands for a missing measurement, and one missing value is enough to fail.
    // The last row shows that neighbours such as -999.9 and -1000.1 are treated as ordinary
    // numbers.
    struct Row {
        double tvoc, formaldehide;
        bool ok;
    } rows[] = {{0, 0, true}, {-1000, 5, false}, {5, -1000, false}, {-999.9, -1000.1, true}};
    for (const Row &r : rows) {
        // The constructor takes formaldehyde before TVOC, the reverse of the order in the rows.
        TMaterial m(nullptr, nullptr, nullptr, QString(), {}, TMaterialsDBGroupKind::mdbGrpOthers, {}, 0, 0,
                    QDateTime(), {}, QString(), r.formaldehide, r.tvoc, false, 0, 1, 0.9, 1, 1, 1, 1,
                    QString(), QStringLiteral("X"));
        EXPECT_EQ(m.IsHealthyOk(), r.ok) << r.tvoc << " " << r.formaldehide;
    }
}

TEST(Material, EditRecordUsages)
{
    TSimpleMatEditRecKindUsages rec;
    SetEditRecKindUsages(rec, TMaterialsDBKindUsages::of({TMaterialsDBKindUsage::matdbForRoof}));
    EXPECT_EQ(rec.KindUsagewall, 0);
    EXPECT_EQ(rec.KindUsageRoof, 1);
    EXPECT_EQ(rec.KindUsageFloor, 0);
    EXPECT_EQ(rec.KindUsageDoor, 0);
    // An empty set means no restriction and turns all four flags on. It therefore looks the same
    // in the record as a set naming all four.
    SetEditRecKindUsages(rec, TMaterialsDBKindUsages());
    EXPECT_EQ(rec.KindUsagewall + rec.KindUsageRoof + rec.KindUsageFloor + rec.KindUsageDoor, 4);

    rec = {1, 2, 1, 0}; // door, wall (2 does not count), roof, floor
    EXPECT_EQ(EditRecKindUsages(rec), TMaterialsDBKindUsages::of({TMaterialsDBKindUsage::matdbForDoor,
                                                                  TMaterialsDBKindUsage::matdbForRoof}));
}

TEST(Material, PenetrationDepth)
{
    // Concrete: lambda 2, 2400 kg/m3, 0.28 Wh/(kg.K) (1008 J/(kg.K)).
    auto concrete = makeMaterial(nullptr, nullptr, nullptr, QString(), {},
                                 TMaterialsDBGroupKind::mdbGrpConcrete, 2, 2400, 0.28, QStringLiteral("C"));
    // The depth is sqrt(lambda T / (pi c rho)) for a period T of one day, 86400 s: 172800 / (pi x
    // 1008 x 2400) = 0.02274, whose root is 0.1508 m.
    EXPECT_NEAR(concrete->PenetrationDepth(), std::sqrt(2 * 86400 / (M_PI * 1008 * 2400)), 1e-12);
    EXPECT_NEAR(concrete->PenetrationDepth(), 0.1508, 1e-4);
    struct Row {
        // Values that allow no sensible depth give 0: no density, no capacity, a conductivity of 0
        // or below, and capacities of 100 or 1008, which are out of range for Wh/(kg.K).
        double lambda, density, capa;
    } zeros[] = {{0, 2400, 0.28}, {2, 0, 0.28},    {2, 2400, 0},
                 {2, 2400, 100},  {2, 2400, 1008}, {-1, 2400, 0.28}};
    for (const Row &r : zeros) {
        auto m = makeMaterial(nullptr, nullptr, nullptr, QString(), {}, TMaterialsDBGroupKind::mdbGrpOthers,
                              r.lambda, r.density, r.capa, QStringLiteral("Z"));
        EXPECT_EQ(m->PenetrationDepth(), 0) << r.lambda << " " << r.density << " " << r.capa;
        TCplxNumberArray z;
        // The array starts with a non-zero entry to prove that it is overwritten. With a depth of
        // 0 the matrix is all zeros, so a caller must not expect an identity matrix for an
        // unusable material.
        z[0].ireal = 5;
        m->LayerHeatTransferMatrix(TParentEnveloppeType::evtp_wall, z, 0.2, 0.9, 0.9);
        for (const TCplxNumber &e : z)
            EXPECT_EQ(e, TCplxNumber());
    }
}

// For a homogeneous layer with k = (1 + i) / depth, the diagonal holds cosh(kd), and the other two
// entries hold -sinh(kd) / (lambda k) and -lambda k sinh(kd). The determinant is cosh² - sinh² =
// 1, which checks the four entries against each other.
TEST(Material, LayerMatrixMatchesClosedFormAndIsUnimodular)
{
    struct Row {
        double lambda, density, capa, d;
    } rows[] = {
        {2, 2400, 0.28, 0.2}, {0.04, 30, 0.39, 0.16}, {0.13, 500, 0.45, 0.025}, {0.7, 1400, 0.28, 0.015}};
    for (const Row &r : rows) {
        auto m = makeMaterial(nullptr, nullptr, nullptr, QString(), {}, TMaterialsDBGroupKind::mdbGrpOthers,
                              r.lambda, r.density, r.capa, QStringLiteral("M"));
        TCplxNumberArray z;
        m->LayerHeatTransferMatrix(TParentEnveloppeType::evtp_wall, z, r.d, 0.9, 0.9);
        // The material's own depth is used, so this test judges the matrix alone; the depth
        // formula has its own test above.
        const double delta = m->PenetrationDepth();
        const cplx k = cplx(1, 1) / delta;
        const cplx z11 = std::cosh(k * r.d);
        const cplx z12 = -std::sinh(k * r.d) / (r.lambda * k);
        const cplx z21 = -r.lambda * k * std::sinh(k * r.d);
        SCOPED_TRACE(r.d);
        EXPECT_NEAR(std::abs(toStd(z[0]) - z11), 0, 1e-12);
        EXPECT_NEAR(std::abs(toStd(z[1]) - z12), 0, 1e-12);
        // The tolerance is wider because this entry is scaled by lambda k, whose magnitude is
        // about 19 for the concrete row, and rounding errors grow with it.
        EXPECT_NEAR(std::abs(toStd(z[2]) - z21), 0, 1e-9);
        EXPECT_EQ(z[0], z[3]);
        const cplx det = toStd(z[0]) * toStd(z[3]) - toStd(z[1]) * toStd(z[2]);
        EXPECT_NEAR(det.real(), 1, 1e-9);
        EXPECT_NEAR(det.imag(), 0, 1e-9);
        // A thin layer tends to its steady-state resistance.
    }
    auto thin = makeMaterial(nullptr, nullptr, nullptr, QString(), {}, TMaterialsDBGroupKind::mdbGrpOthers, 1,
                             1000, 0.28, QStringLiteral("T"));
    TCplxNumberArray z;
    thin->LayerHeatTransferMatrix(TParentEnveloppeType::evtp_wall, z, 1e-4, 0.9, 0.9);
    // At 0.1 mm and lambda 1 the resistance d / lambda is 1e-4. It appears here with a negative
    // sign, while the diagonal tends to 1.
    EXPECT_NEAR(z[1].ireal, -1e-4, 1e-9);
    EXPECT_NEAR(z[0].ireal, 1, 1e-6);
}

TEST(Material, AirLayerMatrixIsItsResistance)
{
    auto a = makeMaterial(nullptr, nullptr, nullptr, QString(), {}, TMaterialsDBGroupKind::mdbGrpAir, 0.3,
                          1.2, 0.28, QStringLiteral("AIR"));
    TCplxNumberArray z;
    a->LayerHeatTransferMatrix(TParentEnveloppeType::evtp_wall, z, 0.05, 0.9, 0.9);
    // Wall, 50 mm: ha 1.25, hr = E 4 sigma T^3 with E = 1/(2/0.9 - 1).
    const double hr = 1 / (2 / 0.9 - 1) * 2.268e-7 * std::pow(283.15, 3);
    // With E = 0.818 and T = 283.15 K (10 °C), hr is 4.21, so the resistance is 1 / (1.25 + 4.21)
    // = 0.183. The conductivity of 0.3 given to the material plays no part, since d / lambda would
    // be 0.167.
    EXPECT_NEAR(z[1].ireal, -1 / (1.25 + hr), 1e-9);
    EXPECT_NEAR(z[1].ireal, -0.18307, 1e-5);
    EXPECT_EQ(z[0], (TCplxNumber{1, 0}));
    EXPECT_EQ(z[3], (TCplxNumber{1, 0}));
    EXPECT_EQ(z[2], TCplxNumber());
    EXPECT_EQ(z[1].iimag, 0);
    // No envelope type: no convection, only radiation.
    a->LayerHeatTransferMatrix(TParentEnveloppeType::evpt_none, z, 0.05, 0.9, 0.9);
    // With the convective 1.25 gone, the resistance rises to 1 / 4.21 = 0.237.
    EXPECT_NEAR(z[1].ireal, -1 / hr, 1e-9);
}

class FakeLCAReference : public ILCAMaterialReference
{
  public:
    TLCANorm norm = TLCANorm::cnMinergieEco;
    QStringList known;
    // Counts how often a link is really looked up. It is mutable because the interface makes the
    // lookup const.
    mutable int entryLookups = 0;
    bool IsMaterialEntry(const QString &code) const override
    {
        ++entryLookups;
        return known.contains(code);
    }
    std::optional<TLCADataBase> Database() const override { return TLCADataBase::dbKBOB; }
    QString DatabaseName() const override { return QStringLiteral("KBOB"); }
    TLCANorm Norm() const override { return norm; }
    bool ECCCHasLifespan(const QString &ecccbat) const override { return ecccbat == QLatin1String("E1"); }
};

class MaterialLCATest : public ::testing::Test
{
  protected:
    FakeMaterialList list;
    FakeMaterialAppCore core;
    FakeLCAReference ref;
    // The guards come after core and ref, so they are destroyed first and no host is left pointing
    // to a dead fake.
    TScopedHost<IMaterialAppCore> g1{core};
    TScopedHost<IAppTexts> g1Texts{core};
    TScopedHost<ILCAMaterialReference> g2{ref};
    TLCAElement element;
    QString errors;

    void SetUp() override
    {
        element.id = QStringLiteral("EL7");
        element.input.name = QStringLiteral("Mur nord");
        // Two sections exist so that filling index 1 shows the section index being respected; with
        // index 0 a mix-up would go unnoticed.
        element.sections.resize(2);
    }
    void fill(const TMaterial &m, bool notRenewed = false, int lifespan = 0,
              TLCACalcVersion v = TLCACalcVersion::verMECO2023, bool manuf = true,
              const QString &code = QStringLiteral("E2"))
    {
        // Each call appends one material to section 1 and adds any message to errors, so tests
        // that fill repeatedly clear errors in between. The 4.5 is the mass, the 3 the original
        // layer id and the 0.5 the conductivity.
        m.FillLCAMaterial(element, 1, errors, code, 4.5, 3, v, manuf, false, true, TAirInput(), 0.5, lifespan,
                          notRenewed, TLCATypeStructure::structBearing, 0.12);
    }
};

TEST_F(MaterialLCATest, RenewedLayerWithoutAnyLCADataReportsOneLine)
{
    auto m = makeMaterial(&list, nullptr, nullptr, QString(), {QStringLiteral("fr=Béton")},
                          TMaterialsDBGroupKind::mdbGrpConcrete, 2, 2400, 0.28, QStringLiteral("M1"));
    fill(*m);
    ASSERT_EQ(element.sections[1].materials.size(), 1);
    // This reference points into the list that fill() extends, so it must not be used after the
    // next fill, which may move the elements.
    const TLCAMaterial &lm = element.sections[1].materials[0];
    // The id is made of the material id, the element id, the section index and the position within
    // the section, which keeps two layers of the same material apart.
    EXPECT_EQ(lm.id, QStringLiteral("M1_EL7_1_0"));
    EXPECT_EQ(lm.input.name, QStringLiteral("Béton"));
    EXPECT_TRUE(lm.input.guid.isNull());
    EXPECT_EQ(lm.input.mass, 4.5);
    EXPECT_EQ(lm.input.density, 2400);
    // The conductivity comes from the call and not from the material, whose own value is 2.
    EXPECT_EQ(lm.input.lambda, 0.5);
    EXPECT_EQ(lm.input.position, 0);
    EXPECT_EQ(lm.input.originalLayerID, 3);
    EXPECT_EQ(lm.input.ecccbat, QStringLiteral("E2"));
    EXPECT_TRUE(lm.input.renovated);
    EXPECT_TRUE(lm.input.isHeated);
    EXPECT_FALSE(lm.input.isInsulation);
    // The message combines the element name, the translated material name and the database name
    // given by the reference.
    EXPECT_EQ(errors, QStringLiteral("Mur nord: Le matériau \"Béton\" n'est pas lié à \"KBOB\"\n"));

    // A layer that is not renewed needs no LCA link.
    errors.clear();
    fill(*m, true);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(element.sections[1].materials[1].input.position, 1);
}

TEST_F(MaterialLCATest, KnownLCACodeAndLifespanMode)
{
    TLCADataVersionLCACode codes;
    const QString guid = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
    codes[TLCADataVersion::datKBOB2022v62] = guid;
    TMaterial m(&list, nullptr, nullptr, QString(), {QStringLiteral("fr=Laine")},
                TMaterialsDBGroupKind::mdbGrpOthers, {}, 0, 0, QDateTime(), codes, QString(), 0, 0, false, 0,
                0.069, 0.9, 1, 1, 30, 0.28, QString(), QStringLiteral("M2"));
    // The code has to be known to the reference before IsLCAOk() or fill() asks for it, otherwise
    // the material counts as unlinked.
    ref.known << m.LCACode();
    EXPECT_TRUE(m.IsLCAOk());
    // In this mode the lifespan is derived from the ECCC code. The fake knows only "E1", so the
    // default "E2" of fill() yields the message below although the LCA link itself is fine.
    core.lifespanMode = LCALifespanModeECCC;
    fill(m);
    const TLCAMaterial &lm = element.sections[1].materials[0];
    EXPECT_FALSE(lm.input.guid.isNull());
    // Judged on the material's 0.069; the 0.5 passed by fill() would be far above the limit.
    EXPECT_TRUE(lm.input.isInsulation); // conductivity below 0.07
    EXPECT_EQ(errors,
              QStringLiteral("Mur nord: Le code ECCC-Bat attribué au matériau \"Laine\" ne permet pas de "
                             "connaitre la durée de vie\"\n"));
    // Without a code the layer takes the other method's lifespan: nothing
    // to report.
    errors.clear();
    fill(m, false, 0, TLCACalcVersion::verMECO2023, true, QString());
    EXPECT_EQ(errors, QString());
}

TEST_F(MaterialLCATest, LuxembourgRenovationZoneKeepsOnlyInsulationRenovated)
{
    // Both conditions are needed for the rule: the Luxembourg norm and an element in a renovation
    // zone. Since fill() describes renewed layers, the brick would be marked as renovated without
    // them.
    ref.norm = TLCANorm::cnLux;
    element.input.isRenoZone = true;
    auto brick = makeMaterial(&list, nullptr, nullptr, QString(), {}, TMaterialsDBGroupKind::mdbGrpMasonry,
                              0.5, 1400, 0.28, QStringLiteral("B"));
    // A conductivity of 0.1 is above the 0.07 limit, so the wool counts as insulation here because
    // of its group.
    auto wool = makeMaterial(&list, nullptr, nullptr, QString(), {}, TMaterialsDBGroupKind::mdbGrpInsulation,
                             0.1, 30, 0.28, QStringLiteral("W"));
    fill(*brick);
    fill(*wool);
    EXPECT_FALSE(element.sections[1].materials[0].input.renovated);
    EXPECT_TRUE(element.sections[1].materials[1].input.renovated);
}

TEST_F(MaterialLCATest, ManufacturerDataOfTheLibrary)
{
    FakeLCAIndicators indicators;
    // The indicator source has to be installed before the first fill, which reads it to lay out
    // the manufacturer values.
    TScopedHost<ILCAIndicatorSource> g3(indicators);
    TSimpleMaterialDB db;
    db.id = QStringLiteral("ENTRY");
    TOMatdb_layer *layer = db.AddLayer();
    layer->id = QStringLiteral("L1");
    layer->AddLCIA(QStringList{QStringLiteral("UBP=100"), QStringLiteral("NRE=36"), QStringLiteral("GWP=2"),
                               QStringLiteral("CED=7.2")});
    // The origin recorded for the entry id decides whether the layer is flagged as manufacturer
    // data or as user data.
    list.origins.insert(QStringLiteral("ENTRY"), int(TMaterialsOrigin::matorgProductor));
    auto m =
        makeMaterial(&list, &db, layer, QString(), {}, TMaterialsDBGroupKind::mdbGrpOthers, 1, 1000, 0.28);
    fill(*m, false, 0, TLCACalcVersion::verMECO2023);
    fill(*m, false, 0, TLCACalcVersion::verMECO2020);
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    // Taken only after both fills, because each one may move the list elements. The fill at the
    // end of the test would make the two references stale.
    const TLCAMaterialInput &a = element.sections[1].materials[0].input;
    EXPECT_TRUE(a.isMatDBManuf);
    EXPECT_FALSE(a.isMatDBUser);
    EXPECT_DOUBLE_EQ(a.impMatDB.impTotal[1], 100);
    // For verMECO2023 the NRE of 36 is divided by 3.6 and arrives as 10, while verMECO2020 takes
    // the 36 unchanged.
    EXPECT_DOUBLE_EQ(a.impMatDB.impTotal[2], 10);
    EXPECT_DOUBLE_EQ(a.impMatDB.impManufacturing[4], 2);
    EXPECT_DOUBLE_EQ(a.impMatDB.impElimination[2], 0);
    const TLCAMaterialInput &b = element.sections[1].materials[1].input;
    EXPECT_DOUBLE_EQ(b.impMatDB.impTotal[2], 36);

    // Without the manufacturer flag of the options the layer has no LCA link.
    fill(*m, false, 0, TLCACalcVersion::verMECO2023, false);
    // errors was empty up to here, so a single line break means exactly one message.
    EXPECT_EQ(errors.count(QLatin1Char('\n')), 1);
}

// A calculation's scope reads each material's link once: the layers filled
// within it get what a fill without scope gets; another data version, or a
// fill after the scope, reads the link again.
TEST_F(MaterialLCATest, LinkScopeReadsEachMaterialsLinkOnce)
{
    TSimpleMaterialDB db;
    db.id = QStringLiteral("ENTRY");
    TOMatdb_layer *layer = db.AddLayer();
    layer->id = QStringLiteral("L1");
    list.origins.insert(QStringLiteral("ENTRY"), int(TMaterialsOrigin::matorgUser));
    TLCADataVersionLCACode codes;
    const QString guid = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
    codes[TLCADataVersion::datKBOB2022v62] = guid;
    TMaterial m(&list, &db, layer, QString(), {QStringLiteral("fr=Laine")},
                TMaterialsDBGroupKind::mdbGrpOthers, {}, 0, 0, QDateTime(), codes, QString(), 0, 0, false, 0,
                0.04, 0.9, 1, 1, 30, 0.28, QString(), QString());
    ref.known << guid;
    fill(m);
    // Copied and not referenced, because the later fills extend the same list and the value is
    // compared again at the end.
    const TLCAMaterialInput alone = element.sections[1].materials[0].input;
    ASSERT_FALSE(alone.guid.isNull());
    // The fill without a scope has already counted, so both counters restart before the scope
    // opens.
    ref.entryLookups = list.originLookups = 0;
    {
        const TMaterialLinkScope links;
        {
            // The inner scope must neither start afresh nor drop what the outer one holds when it
            // ends: the two fills after it still add no lookup.
            const TMaterialLinkScope nested;
            fill(m);
        }
        fill(m);
        fill(m);
        EXPECT_EQ(ref.entryLookups, 1);
        EXPECT_EQ(list.originLookups, 1);
        // Index 0 belongs to the fill made without a scope; 1 to 3 are the ones made within it.
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(element.sections[1].materials[i].input.guid, alone.guid) << i;
        // The material has no code for this version, so its link is empty. Had the stored link
        // been reused without regard to the version, the old guid would appear here.
        core.dataVersion = TLCADataVersion::datKBOB2016;
        fill(m);
        EXPECT_TRUE(element.sections[1].materials[4].input.guid.isNull());
        EXPECT_EQ(list.originLookups, 2);
        core.dataVersion = TLCADataVersion::datKBOB2022v62;
    }
    // The scope has ended, so the origin is looked up a third time although material and version
    // are the same as before.
    fill(m);
    EXPECT_EQ(list.originLookups, 3);
    EXPECT_EQ(element.sections[1].materials[5].input.guid, alone.guid);
}

} // namespace

#include "materials/MaterialGroupSwatch.h"

#include <QImage>
#include <QPainter>

namespace
{

TEST(Material, SwatchIsThatOfTheGroup)
{
    // Own colour and hatch differ from the group's; the swatch ignores them.
    TMaterial m(nullptr, nullptr, nullptr, QString(), {}, TMaterialsDBGroupKind::mdbGrpInsulation, {},
                0x123456, 7, QDateTime(), {}, QString(), 0, 0, false, 0, 0.04, 0.9, 1, 1, 30, 0.28, QString(),
                QStringLiteral("W"));
    QImage a(16, 12, QImage::Format_ARGB32), b(16, 12, QImage::Format_ARGB32);
    // A QImage created by size has undefined pixels, so both are painted white first; otherwise
    // the comparison would also depend on whatever lies outside the swatch.
    a.fill(Qt::white);
    b.fill(Qt::white);
    {
        // The painters live in their own block so that both have finished before the images are
        // compared.
        QPainter pa(&a), pb(&b);
        DrawMaterialGroupSwatch(m, pa, QRect(1, 1, 14, 10));
        DrawMaterialGroupSwatch(TMaterialsDBGroupKind::mdbGrpInsulation, pb, QRect(1, 1, 14, 10));
    }
    EXPECT_EQ(a, b);
    EXPECT_NE(a, QImage(16, 12, QImage::Format_ARGB32));
}

} // namespace
