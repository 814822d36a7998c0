/*
 * Gives the material browser's tests an application to run in: fakes whose public fields a test
 * sets and reads, and a gtest fixture that puts them in place. SetUp fixes the locale, copies the
 * libraries, builds the list through Reload and then fills in the impacts, so a test body starts
 * with all of it ready. The list and FakeBrowserHost are tied by the raw pointer host.list, which
 * Reload and TearDown clear before the list is destroyed. Impacts, reference id and reference name
 * are all answered from one map keyed by material code.
 */
#pragma once

// The material browser's tests: a small fixture library (two main
// libraries and the custom folder beside them, copied to a throw-away
// folder), the material list over it, and scripted stand-ins for the data
// modules, the texts, the indicators, the prompts and the open project.

#include "ui/materials/MaterialBrowserHost.h"

#include "support/FakeUserPrompts.h"
#include "support/MaterialFakes.h"
#include "support/TestSupport.h"

#include "materials/MatDBEntries.h"
#include "materials/Material.h"
#include "materials/MaterialList.h"
#include "materials/MaterialProjectHost.h"
#include "meImpacts/LCAIndicatorSource.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

// The four indicators of the current data version.
class FakeIndicators : public ILCAIndicatorSource
{
  public:
    // The three arrays run in parallel, so one index describes one indicator: i = 1 gives GWP in
    // kg CO2-eq with digits 3. A fifth entry would need the arrays, the loop bound, inds and the
    // range in indicatorAtPos changed together.
    FakeIndicators()
    {
        const char *abr[] = {"NRE", "GWP", "UBP", "CED"};
        const char *unit[] = {"MJ", "kg CO2-eq", "UBP", "MJ"};
        const int digits[] = {2, 3, 0, 2};
        for (int i = 0; i < 4; ++i) {
            inds[i].abr = QLatin1String(abr[i]);
            inds[i].unity = QLatin1String(unit[i]);
            inds[i].digits = digits[i];
        }
    }
    // Positions count from one: 1 gives inds[0], 4 gives inds[3], and 0 or 5 gives nullptr. The
    // pointer leads into this object, so it is valid only while the fake lives.
    const TLCAIndicator *indicatorAtPos(TIndPos pos) const override
    {
        return pos >= 1 && pos <= 4 ? &inds[pos - 1] : nullptr;
    }
    TLCAIndicator inds[4];
};

class FakeBrowserHost : public IMaterialBrowserHost
{
  public:
    TMaterialList *list = nullptr;
    bool dev = false;
    bool mm = false;
    QList<std::tuple<QString, QString, QString>> conf;
    // Raw pointers that BrowserFixture::TearDown deletes, so a test on that fixture adds heap
    // objects here and leaves the freeing to it.
    QList<TLCAMatInfo *> lcaMats;
    int lcaListLoads = 0;
    TLCACalcVersion calcVersion = TLCACalcVersion::verMECO2023;
    TLCADataVersion dataVersion = TLCADataVersion::datKBOB2022v62;
    std::optional<TLCADataBase> database = TLCADataBase::dbKBOB;
    // By code (upper case, without braces).
    QMap<QString, TLCAImpacts> impacts;

    // Brings different spellings of a code to one key: "{ab-1}" becomes "AB-1". The lookups below
    // pass through here but inserts into impacts do not, so an entry inserted in lower case or
    // with braces would not be found.
    static QString Key(const QString &code) { return code.toUpper().remove(u'{').remove(u'}'); }

    TMaterialList *MaterialList() const override { return list; }
    bool DevVersion() const override { return dev; }
    bool ThicknessInMM() const override { return mm; }
    void SetConfString(const QString &ident, const QString &value, const QString &section) override
    {
        conf << std::make_tuple(ident, value, section);
    }
    void TranslateForm(QWidget *) override {}
    void LCALoadMaterialsList() override { ++lcaListLoads; }
    QList<TLCAMatInfo *> LCAMatList() const override { return lcaMats; }
    TLCACalcVersion LCAGetCalcVersion() const override { return calcVersion; }
    // This call, LCAGetDataVersion and LCALoadedDataVersion share one field, so the three versions
    // cannot differ in a test.
    TLCADataVersion LCACalcDataVersion() const override { return dataVersion; }
    TLCADataVersion LCAGetDataVersion() const override { return dataVersion; }
    std::optional<TLCADataBase> LCADatabase() const override { return database; }
    TLCADataVersion LCALoadedDataVersion() const override { return dataVersion; }
    // A code without an entry yields a default TLCAImpacts, just as ZeroCode does. The two cases
    // are told apart by LCAMaterialID and LCAMaterialName, which return an empty string only when
    // the entry is absent.
    TLCAImpacts LCAMaterialImpacts(const QString &code) const override { return impacts.value(Key(code)); }
    QString LCAMaterialID(const QString &code) const override
    {
        return impacts.contains(Key(code)) ? QStringLiteral("01.002") : QString();
    }
    QString LCAMaterialName(const QString &code) const override
    {
        // WoolCode gives "Reference A0000000". The three codes in BrowserIds share their first
        // eight characters, so this name does not tell them apart.
        return impacts.contains(Key(code)) ? QStringLiteral("Reference ") + Key(code).left(8) : QString();
    }
};

class FakeOpenProject : public IMaterialProjectHost
{
  public:
    bool open = false;
    QStringList used;
    bool HasCurrentProject() const override { return open; }
    // Answers from used whatever open says, so a test that wants an open project with materials
    // sets both fields.
    QStringList UsedMaterialDBIds() const override { return used; }
};

namespace BrowserIds
{
inline const QString Brick = QStringLiteral("20000000-0000-0000-0000-000000000001");
inline const QString BrickLayer1 = QStringLiteral("21000000-0000-0000-0000-000000000001");
inline const QString BrickLayer2 = QStringLiteral("21000000-0000-0000-0000-000000000002");
inline const QString Wool = QStringLiteral("22000000-0000-0000-0000-000000000001");
inline const QString Thick400 = QStringLiteral("23000000-0000-0000-0000-000000000001");
inline const QString Panel12 = QStringLiteral("24000000-0000-0000-0000-000000000001");
inline const QString Panel9 = QStringLiteral("25000000-0000-0000-0000-000000000001");
inline const QString OldRender = QStringLiteral("26000000-0000-0000-0000-000000000001");
inline const QString ZeroConcrete = QStringLiteral("27000000-0000-0000-0000-000000000001");
inline const QString Film = QStringLiteral("28000000-0000-0000-0000-000000000001");
inline const QString Plaster = QStringLiteral("29000000-0000-0000-0000-000000000001");
inline const QString NoReference = QStringLiteral("2A000000-0000-0000-0000-000000000001");
// The codes are written in the form FakeBrowserHost::Key produces, because SetUp inserts them into
// impacts as they stand.
inline const QString WoolCode = QStringLiteral("A0000000-0000-0000-0000-000000000001");
inline const QString ZeroCode = QStringLiteral("A0000000-0000-0000-0000-000000000002");
inline const QString PlasterCode = QStringLiteral("A0000000-0000-0000-0000-000000000003");
} // namespace BrowserIds

class BrowserFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Numbers are then formatted and parsed with a decimal point, whatever the machine's own
        // locale is.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(root.isValid());
        QDir().mkpath(Main());
        QDir().mkpath(Cust());
        // A failed ASSERT leaves SetUp, and gtest then skips the test body but still runs
        // TearDown. A main folder that could not be made also shows up here, since the result of
        // mkpath is not looked at.
        for (const char *name : {"browser.cel", "nocompany.cel"})
            ASSERT_TRUE(QFile::copy(TestDataPath(QStringLiteral("matbrowser/main/") + QLatin1String(name)),
                                    Main() + QLatin1Char('/') + QLatin1String(name)));
        Reload();
        // Indexes 1 to 4 follow the one-based positions of FakeIndicators, so 0.5 stands under GWP
        // and 800 under UBP.
        TLCAImpacts some{};
        some[1] = 12;
        some[2] = 0.5;
        some[3] = 800;
        some[4] = 14;
        host.impacts.insert(BrowserIds::WoolCode, some);
        host.impacts.insert(BrowserIds::ZeroCode, TLCAImpacts{});
        host.impacts.insert(BrowserIds::PlasterCode, some);
    }
    void TearDown() override
    {
        // The list goes while the fakes are still alive, as members are destroyed only after
        // TearDown. It may be null here if SetUp stopped early, which reset accepts.
        host.list = nullptr;
        list.reset();
        qDeleteAll(host.lcaMats);
        QLocale::setDefault(QLocale::system());
    }

    QString Main() const { return root.path() + QStringLiteral("/main"); }
    QString Cust() const { return root.path() + QStringLiteral("/cust"); }

    // The libraries read again from their files.
    void Reload()
    {
        // The host lets go of the old list before it is destroyed, and gets the new one only once
        // it is loaded. Pointers obtained from the old list, such as a result of Mat, must be
        // fetched again afterwards.
        host.list = nullptr;
        list.reset();
        list = std::make_unique<TMaterialList>(
            Main(), [](const QString &, const QString &def) { return def; }, Cust());
        list->LoadFromDirectories(nullptr);
        host.list = list.get();
    }

    // The material of a layer (and country, when the layer has several).
    TMaterial *Mat(const QString &layerId, const QString &country = QString()) const
    {
        // The first match in list order wins, so without a country a layer sold in several gives
        // whichever comes first. Materials without a parent layer are passed over.
        for (int i = 0; i < list->mctCount(); ++i) {
            TMaterial *m = list->GetMct(i);
            if (m->ParentMatLayer() && m->ParentMatLayer()->id == layerId &&
                (country.isEmpty() || m->CountryCode() == country))
                return m;
        }
        return nullptr;
    }

    // Members are built in this order and destroyed in reverse: each fake stands before the
    // TScopedHost that refers to it, and list comes last so that it never outlives them.
    QTemporaryDir root;
    FakeMaterialAppCore core;
    TScopedHost<IMaterialAppCore> coreInstall{core};
    TScopedHost<IAppTexts> textsInstall{core};
    FakeIndicators indicators;
    TScopedHost<ILCAIndicatorSource> indicatorsInstall{indicators};
    FakeBrowserHost host;
    TScopedHost<IMaterialBrowserHost> hostInstall{host};
    FakeOpenProject project;
    TScopedHost<IMaterialProjectHost> projectInstall{project};
    FakeUserPrompts prompts;
    std::unique_ptr<TMaterialList> list;
};
