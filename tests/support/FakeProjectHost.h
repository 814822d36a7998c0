#pragma once

// A project host for tests: the project under test is the current one, the
// LCA facade answers its stored values, texts are the French defaults
// (or the ones put into `texts`), the clock is fixed, and the calls the user
// interface would get are counted. Tests may install a material list, LCA
// reference data (else the program-wide dmLCA) and the active language.
// Installed for its lifetime as the project host, the program's texts and
// the clock.

#include "common/AppTexts.h"
#include "common/Clock.h"
#include "project/PirdProject.h"
#include "project/ProjectHost.h"

#include <QHash>

class FakeProjectHost : public IProjectHost, public IAppTexts, public IClock
{
  public:
    FakeProjectHost() = default;
    FakeProjectHost(const FakeProjectHost &) = delete;
    FakeProjectHost &operator=(const FakeProjectHost &) = delete;

    TPirdProject *project = nullptr;
    QHash<QString, QString> texts;
    TMeteo *defaultMeteo = nullptr;
    TAdresseBlock defaultAuthor;
    QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    int inspectorUpdates = 0;
    int actionUpdates = 0;
    TMaterialList *materialList = nullptr;
    TdmLCA *lcaData = nullptr;
    int language = 0;

    TPirdProject *CurrentProject() override { return project; }
    bool IsPHB() override
    {
        return project && (project->Mode == TPirdMode::modPHB || project->Mode == TPirdMode::modPHBECO);
    }
    bool IsLCA() override
    {
        return project && (project->Mode == TPirdMode::modECO || project->Mode == TPirdMode::modPHBECO);
    }
    bool IsBLD() override { return IsLCA() && project->Content == TPirdContent::contBuilding; }
    TLCANorm LCAGetCalcNorm() override { return project ? project->LCACalcNorm : TLCANorm::cnMinergieEco; }
    TLCACalcVersion LCAGetCalcVersion() override { return LCAGetCalcOptions().calcVersion; }
    TLCADataVersion LCAGetDataVersion() override { return LCAGetCalcOptions().dataVersion; }
    TLCACalcOptions LCAGetCalcOptions() override
    {
        return project ? project->LCACalcOpts : TLCACalcOptions();
    }
    int LCAGetLifespan() override { return project ? project->bls() : 60; }
    double LCAGetSurfRef() override { return project ? project->sRef() : 0; }
    QString Translate(const QString &ident, const QString &frenchDefault) const override
    {
        return texts.value(ident, frenchDefault);
    }
    QString TranslateNM(const QString &ident, const QString &frenchDefault) const override
    {
        return texts.value(ident, frenchDefault);
    }
    int ActiveLang() const override { return language; }
    QString ApplicationVersion() override { return QStringLiteral("4.2 (build 17)"); }
    QString ApplicationExeName() override { return QStringLiteral("varnok"); }
    TPirdCalcOptions DefaultCalcOptions() override { return TPirdCalcOptions(); }
    TMeteo *GetDefaultMeteo() override { return defaultMeteo; }
    void LoadAdresseBlock(const QString &, TAdresseBlock &address) override { address = defaultAuthor; }
    void SaveAdresseBlock(const QString &, const TAdresseBlock &address) override { defaultAuthor = address; }
    void UpdateInspectorNode(TPirdElem *) override { ++inspectorUpdates; }
    void EnableActions() override { ++actionUpdates; }
    QDateTime Now() const override { return now; }
    TMaterialList *MaterialList() override { return materialList; }
    TdmLCA *LCAData() override { return lcaData ? lcaData : IProjectHost::LCAData(); }

  private:
    TScopedHost<IProjectHost> m_installed{*this};
    TScopedHost<IAppTexts> m_texts{*this};
    TScopedHost<IClock> m_clock{*this};
};
