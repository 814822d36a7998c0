#pragma once

// The surroundings a project reads into: the sample material libraries,
// an LCA module with its user tables, a station list and the sample
// glazings, each in scratch folders; one project at a time is the current
// one.

#include "FuzzSupport.h"

#include "project/MeteoTestUtils.h"
#include "support/FakeProjectHost.h"

#include "common/Translater.h"
#include "common/UserPrompts.h"
#include "materials/Glazings.h"
#include "materials/MaterialList.h"
#include "meImpacts/dmLCA.h"
#include "project/Meteos.h"
#include "project/PirdProject.h"
#include "project/PirdProjectFile.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <memory>

namespace fuzz
{

class ProjectFixture : public IProjectFileHost
{
  public:
    ProjectFixture()
    {
        const QString main = Folder("projmain"), cust = Folder("projcust");
        if (!QFile::copy(QStringLiteral(VARNOK_APP_DATA "/MCT/VarnokMaterials.cel"),
                         main + QStringLiteral("VarnokMaterials.cel")))
            std::abort();
        materials = std::make_unique<TMaterialList>(
            main, [](const QString &, const QString &t) { return t; }, cust);
        materials->LoadFromDirectories(nullptr);
        host.materialList = materials.get();
        host.lcaData = &lca;
        stations = std::make_unique<TMeteoList>(QStringLiteral(VARNOK_APP_DATA "/CLM/"), Folder("clmcust"));
        bool added = false;
        stations->loadFromIniFile(QStringLiteral(VARNOK_APP_DATA "/CLM/stations.CLM"), nullptr, added);
        dico.Langsdef() = MainLangsdef();
        glazings = std::make_unique<TGlazingList>(QStringLiteral(VARNOK_APP_DATA "/GLZ/"), Folder("glzcust"),
                                                  &dico, nullptr, nullptr);
        LoadGlazingTables(*glazings, nullptr);
        SetAppGlazingList(glazings.get());
    }
    ~ProjectFixture() override { SetAppGlazingList(nullptr); }

    // A fresh current project.
    TPirdProject &Fresh()
    {
        meteoHost.warnings.clear(); // kept by the fake, they would pile up
        host.project = nullptr;
        project = std::make_unique<TPirdProject>();
        host.project = project.get();
        return *project;
    }

    TMeteo *LoadMeteoFromProjectFile(const TMeteoReadLine &readLine) override
    {
        return stations->loadFromProjectFile(readLine);
    }

    static QString Folder(const char *name)
    {
        const QString f = ScratchDir() + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('/');
        QDir().mkpath(f);
        return f;
    }

    // Every question is answered yes, so that a file of a newer version
    // is read on as far as it goes; nothing is kept.
    class TYesPrompts : public IUserPrompts
    {
      public:
        int MessageDlg(const QString &, TMsgDlgType, TMsgDlgButtons) override { return mrYes; }
    };

    FakeProjectHost host;
    FakeMeteoHost meteoHost;
    TYesPrompts yes;
    TScopedHost<IUserPrompts> yesInstalled{yes};
    TScopedHost<IProjectFileHost> fileHostInstalled{*this};
    TdmLCA lca;
    TTranslater dico{nullptr, 0, false};
    std::unique_ptr<TMaterialList> materials;
    std::unique_ptr<TMeteoList> stations;
    std::unique_ptr<TGlazingList> glazings;
    std::unique_ptr<TPirdProject> project;
};

} // namespace fuzz
