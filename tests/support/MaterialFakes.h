#pragma once

// A small in-memory material list and application core for the tests of
// materials, constructions and their codecs.

#include "common/AppTexts.h"
#include "materials/ConstructionLCAServices.h"
#include "materials/Material.h"
#include "materials/MaterialProjectHost.h"
#include "materials/MaterialServices.h"

#include <QMap>

#include <memory>
#include <vector>

class FakeMaterialList : public IMaterialList
{
  public:
    QStringList languages = {QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("en"),
                             QStringLiteral("it")};
    QMap<QString, int> origins; // entry id -> TMaterialsOrigin ordinal
    mutable int originLookups = 0;

    TMaterial *FindMaterial(const QString &aMatId, const QString &) const override
    {
        QString id = aMatId.trimmed();
        id.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
        return byId.value(id, nullptr);
    }
    int FindMaterialDBOrigin(const QString &aUniqName, bool) const override
    {
        ++originLookups;
        return origins.value(aUniqName, NoMaterialsOrigin);
    }
    QStringList LanguageKeys() const override { return languages; }

    // A material with a forced identifier, owned by the list.
    TMaterial *add(const QString &id, double lambda, double density = 1000, double capa = 0.28,
                   TMaterialsDBGroupKind group = TMaterialsDBGroupKind::mdbGrpOthers,
                   double fixedThickness = 0, double emissivity = 0.9, double mu = 10)
    {
        auto m = std::make_unique<TMaterial>(this, nullptr, nullptr, QString(), QStringList(), group,
                                             TMaterialsDBKindUsages(), 0, 0, QDateTime(),
                                             TLCADataVersionLCACode(), QString(), 0, 0, false, fixedThickness,
                                             lambda, emissivity, mu, mu, density, capa, QString(), id);
        return adopt(std::move(m));
    }
    TMaterial *addAir(const QString &id)
    {
        return add(id, 0.025, 1.2, 0.28, TMaterialsDBGroupKind::mdbGrpAir);
    }
    TMaterial *adopt(std::unique_ptr<TMaterial> m)
    {
        TMaterial *p = m.get();
        byId.insert(p->id(), p);
        owned.push_back(std::move(m));
        return p;
    }
    // Frees the material, as a reload or a replaced library entry does.
    void remove(const QString &id)
    {
        const TMaterial *p = byId.take(id);
        std::erase_if(owned, [p](const std::unique_ptr<TMaterial> &m) { return m.get() == p; });
    }

  private:
    QMap<QString, TMaterial *> byId;
    std::vector<std::unique_ptr<TMaterial>> owned;
};

// The application core with its texts (the French defaults) and language;
// installed with TScopedHost<IMaterialAppCore> and TScopedHost<IAppTexts>.
class FakeMaterialAppCore : public IMaterialAppCore, public IAppTexts
{
  public:
    int lang = 0;
    TLCADataVersion dataVersion = TLCADataVersion::datKBOB2022v62;
    int lifespanMode = 0;
    QString Translate(const QString &, const QString &defaultText) const override { return defaultText; }
    QString TranslateNM(const QString &, const QString &defaultText) const override { return defaultText; }
    int ActiveLang() const override { return lang; }
    std::optional<TLCADataVersion> LCAGetDataVersion() const override { return dataVersion; }
    int LCAGetLifespanMode() const override { return lifespanMode; }
};

// The open project as a construction's LCA asks it: every element a wall
// against the outside, a building of 60 years of new work, these options.
class FakeLCAConstructionCore : public ILCAConstructionCore
{
  public:
    bool open = false;
    TLCACalcOptions options;
    bool IsProjectOpen() const override { return open; }
    TLCAElementType GetLCAElementType(TParentEnveloppeType, bool, bool) const override
    {
        return TLCAElementType::LCAWall;
    }
    TLCAAgainst GetLCAElementAgainst(TPirdAgainst, bool) const override { return TLCAAgainst::LCAagExt; }
    void LCAGetOptions(int &lifespan, TLCAWorkType &workType) const override
    {
        lifespan = 60;
        workType = TLCAWorkType::wtNew;
    }
    TLCACalcOptions LCAGetCalcOptions() const override { return options; }
};

// An open project whose elements use the entries of these ids.
class FakeOpenProjectEntries : public IMaterialProjectHost
{
  public:
    QStringList used;
    bool HasCurrentProject() const override { return true; }
    QStringList UsedMaterialDBIds() const override { return used; }
};
