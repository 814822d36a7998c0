#pragma once

// A generated project of n elements over the shipped sample data set, as
// the result benchmarks use it: the reference tables packed and connected,
// the sample project's constructions in the material list, and a project
// whose opaque elements use them in turn; calculated once. The materials
// find their LCA links in the connected data, as in the program.

#include "support/ConnectedMaterialHosts.h"
#include "support/FakeProjectHost.h"
#include "support/PirdProjectGenerator.h"

#include "BenchSampleData.h"

#include "materials/MaterialList.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdProject.h"

#include <QDir>
#include <QTemporaryDir>

#include <map>
#include <memory>

class TBenchProjects
{
  public:
    // The one set of reference data, shared by every size.
    static TBenchProjects &Instance()
    {
        static TBenchProjects p;
        return p;
    }

    QString error;
    TdmLCA dm;
    FakeProjectHost host;
    ConnectedMaterialHosts materialHosts{dm};
    TScopedHost<IMaterialAppCore> appCore{materialHosts};
    TScopedHost<ILCAMaterialReference> reference{materialHosts};

    // The project of n elements, calculated; nullptr when the data failed.
    TPirdProject *Project(int n)
    {
        if (!error.isEmpty())
            return nullptr;
        auto it = FProjects.find(n);
        if (it != FProjects.end()) {
            host.project = it->second.get();
            return it->second.get();
        }
        auto project = std::make_unique<TPirdProject>();
        host.project = project.get();
        TPirdProjectGenOptions opts;
        opts.elements = n;
        opts.mode = TPirdMode::modECO;
        opts.groups = 0;
        opts.norm = TLCANorm::cnMinergieEco;
        opts.energyVectorId = QStringLiteral("{B6EAB89A-FC73-6D33-4E58-18205243B5A7}");
        opts.constructionIds = FConstructionIds;
        GeneratePirdProject(*project, opts);
        project->LCACalcOpts.calcVersion = TLCACalcVersion::verMECO2023;
        project->LCACalcOpts.dataVersion = TLCADataVersion::datKBOB2022v62;
        project->LCACalcOpts.threshold = TLCAThreshold::limMinergieEco;
        if (!FConnected) {
            FConnected =
                dm.Connect(FLCA, project->LCACalcNorm, project->LCACalcOpts, FTmp.filePath("user"), 0);
            if (!FConnected) {
                error = QStringLiteral("the sample data set could not be connected");
                return nullptr;
            }
        }
        project->CalcLCA(-1);
        TPirdProject *p = project.get();
        FProjects[n] = std::move(project);
        return p;
    }

    ~TBenchProjects()
    {
        host.project = nullptr;
        FProjects.clear();
        dmLCA = nullptr;
    }

  private:
    TBenchProjects()
    {
        if (!FTmp.isValid() || !PackSampleFolder(SampleFolder(), FTmp.path())) {
            error = QStringLiteral("the sample data set could not be packed");
            return;
        }
        FLCA = FTmp.filePath(QStringLiteral("LCA"));
        QDir().mkpath(FTmp.filePath(QStringLiteral("user")));
        dm.Init(FLCA + QLatin1Char('/'), FTmp.filePath(QStringLiteral("predim")) + QLatin1Char('/'));
        dm.Install();
        dmLCA = &dm;
        host.lcaData = &dm;
        FMaterials = std::make_unique<TMaterialList>(
            FTmp.path(), [](const QString &, const QString &text) { return text; }, FTmp.filePath("user"));
        host.materialList = FMaterials.get();
        auto sample = std::make_unique<TPirdProject>();
        host.project = sample.get();
        try {
            sample->LoadProject(QDir(SampleFolder()).filePath(QStringLiteral("exemples/maison.pird")));
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        for (TPirdElem *e : sample->ElementsList())
            if (auto *item = dynamic_cast<TPirdItem *>(e))
                FConstructionIds << item->ConsOrVariationId();
        host.project = nullptr;
    }

    QTemporaryDir FTmp;
    QString FLCA;
    bool FConnected = false;
    std::unique_ptr<TMaterialList> FMaterials;
    QStringList FConstructionIds;
    std::map<int, std::unique_ptr<TPirdProject>> FProjects;
};
