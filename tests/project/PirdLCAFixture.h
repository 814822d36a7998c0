#pragma once

// A building project in LCA mode (the free Swiss norm on Minergie-ECO 2023
// and KBOB 2022) over a material list read from test libraries, with the
// building's LCA engine replaced by the test's own for its length.

#include "support/FakeProjectHost.h"
#include "support/TestSupport.h"

#include "materials/MaterialList.h"
#include "project/PirdProject.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

class PirdLCAProjectTest : public ::testing::Test
{
  protected:
    explicit PirdLCAProjectTest(TPirdProject::TBuildingLCAEngine engine)
    {
        TPirdProject::SetBuildingLCAEngine(engine);
    }
    ~PirdLCAProjectTest() override
    {
        host.project = nullptr;
        project.reset();
        TPirdProject::SetBuildingLCAEngine(nullptr);
    }

    // The material list of these libraries, and the project over it; called
    // by the test's constructor once what reading needs is in place.
    void OpenProject(std::initializer_list<const char *> libraries)
    {
        materials = std::make_unique<TMaterialList>(
            tmp.path(), [](const QString &, const QString &text) { return text; }, tmp.path());
        QStringList messages;
        for (const char *file : libraries)
            materials->AddMaterialsDB(TestDataPath(file), TMaterialsOrigin::matorgApplication, false, true,
                                      &messages);
        EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join('\n'));
        host.materialList = materials.get();
        project = std::make_unique<TPirdProject>();
        host.project = project.get();
        project->Mode = TPirdMode::modECO;
        project->Content = TPirdContent::contBuilding;
        project->LCACalcNorm = TLCANorm::cnFreeCh;
        project->LCACalcOpts.calcVersion = TLCACalcVersion::verMECO2023;
        project->LCACalcOpts.dataVersion = TLCADataVersion::datKBOB2022v62;
    }

    QTemporaryDir tmp;
    FakeProjectHost host;
    std::unique_ptr<TMaterialList> materials;
    std::unique_ptr<TPirdProject> project;
};
