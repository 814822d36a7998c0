#pragma once

// The report documents over the shipped sample data: the program folder made
// runnable once per test program, the LCA reference data connected and
// installed, the demonstration project at hand, a fixed date and locale and
// a recorder for the writer's messages.

#include "support/ConnectedMaterialHosts.h"
#include "support/FakeProjectHost.h"
#include "support/LCATestTables.h"
#include "support/TestSupport.h"

#include "common/SimpleXml.h"
#include "materials/MaterialList.h"
#include "materials/MaterialServices.h"
#include "meImpacts/LCACalc.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdProject.h"
#include "results/LCAReportXml.h"

#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class ReportXmlFixture : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        appFolder = new QTemporaryDir;
        LCATest::PackAppFolder(AppDataPath(), appFolder->path());
    }
    static void TearDownTestSuite()
    {
        delete appFolder;
        appFolder = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(appFolder && appFolder->isValid());
        ASSERT_TRUE(user.isValid());
        dm.Init(AppPath("LCA") + "/", AppPath("predim") + "/");
        dm.Install();
        dmLCA = &dm;
        host.lcaData = &dm;
        materials = std::make_unique<TMaterialList>(
            AppPath("lib"), [](const QString &, const QString &text) { return text; }, user.filePath("user"));
        host.materialList = materials.get();
    }

    void TearDown() override
    {
        host.project = nullptr;
        project.reset();
        dmLCA = nullptr;
    }

    static QString AppPath(const QString &rel) { return appFolder->filePath(rel); }

    // Connects the reference data for that norm and those options.
    void Connect(TLCANorm norm, const TLCACalcOptions &options)
    {
        ASSERT_TRUE(dm.Connect(AppPath("LCA"), norm, options, user.filePath("user"), 0))
            << qPrintable(dm.LastError());
    }

    // The demonstration project, opened and connected, not yet calculated.
    TPirdProject &OpenSample()
    {
        project = std::make_unique<TPirdProject>();
        host.project = project.get();
        project->LoadProject(AppDataPath("exemples/maison.pird"));
        Connect(project->LCACalcNorm, project->LCACalcOpts);
        return *project;
    }

    // The demonstration project calculated as the print command does.
    const TLCABuilding &CalculatedSample()
    {
        TPirdProject &p = OpenSample();
        EXPECT_TRUE(p.CalcLCA(-1)) << qPrintable(p.LCABuilding.output.lcaError);
        return p.LCABuilding;
    }

    // A fixed date in a fixed locale; messages are recorded.
    TLCAReportXmlContext Context()
    {
        TLCAReportXmlContext context;
        context.clock = &host;
        context.locale = QLocale(QLocale::French, QLocale::Switzerland);
        context.showMessage = [this](const QString &text) { messages << text; };
        return context;
    }

    QString Write(const TLCABuilding &building, TLCANorm norm, const TLCACalcOptions &options,
                  bool full = true, int unitType = 0)
    {
        return LCABuildingToReportXML(building, norm, options, 1, 0, full, unitType, Context());
    }

    static std::unique_ptr<XmlDocument> Parse(const QString &xml)
    {
        auto doc = std::make_unique<XmlDocument>();
        doc->loadFromString(xml);
        return doc;
    }

    static QTemporaryDir *appFolder;
    QTemporaryDir user;
    TdmLCA dm;
    ConnectedMaterialHosts materialHosts{dm};
    TScopedHost<IMaterialAppCore> appCore{materialHosts};
    TScopedHost<ILCAMaterialReference> reference{materialHosts};
    FakeProjectHost host;
    std::unique_ptr<TMaterialList> materials;
    std::unique_ptr<TPirdProject> project;
    QStringList messages;
};

inline QTemporaryDir *ReportXmlFixture::appFolder = nullptr;
