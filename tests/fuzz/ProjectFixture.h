#pragma once

// The surroundings a project reads into: the sample material libraries,
// an LCA module with its user tables, a station list and the sample
// glazings, each in scratch folders; one project at a time is the current
// one.

#include "FuzzSupport.h"

#include "../project/FakeProjectHost.h"
#include "../project/MeteoTestUtils.h"

#include "common/Translater.h"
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
        SetProjectFileHost(this);
    }
    ~ProjectFixture() override
    {
        SetProjectFileHost(nullptr);
        SetAppGlazingList(nullptr);
    }

    // A fresh current project.
    TPirdProject &Fresh()
    {
        host.project = nullptr;
        project = std::make_unique<TPirdProject>();
        host.project = project.get();
        return *project;
    }

    bool AskYesNoWarning(const QString &) override { return true; }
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

    FakeProjectHost host;
    FakeMeteoHost meteoHost;
    TdmLCA lca;
    TTranslater dico{nullptr, 0, false};
    std::unique_ptr<TMaterialList> materials;
    std::unique_ptr<TMeteoList> stations;
    std::unique_ptr<TGlazingList> glazings;
    std::unique_ptr<TPirdProject> project;
};

} // namespace fuzz
