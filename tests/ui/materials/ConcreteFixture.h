#pragma once

// The concrete calculator's window over the packed sample folder: the LCA
// data of Minergie-ECO 2023 on KBOB 2022, scripted user prompts, and the
// calculator's program and user folders in a throw-away folder.

#include "support/FakeUserPrompts.h"
#include "support/LCATestTables.h"
#include "support/TestSupport.h"

#include "meImpacts/dmLCA.h"
#include "ui/materials/ConcreteForm.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

class ConcreteCalculatorTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        LCATest::PackAppFolder(AppDataPath(), tmp.path());
        dm.Init(tmp.filePath("LCA") + "/", tmp.filePath("predim") + "/");
        TLCACalcOptions o;
        o.calcVersion = TLCACalcVersion::verMECO2023;
        o.dataVersion = TLCADataVersion::datKBOB2022v62;
        ASSERT_TRUE(dm.Connect(tmp.filePath("LCA"), TLCANorm::cnMinergieEco, o, QString(), 0));
        dmLCA = &dm;
        env.programFolder = tmp.path();
        env.userFolder = tmp.filePath("user");
    }
    void TearDown() override { dmLCA = nullptr; }

    QTemporaryDir tmp;
    TdmLCA dm;
    FakeUserPrompts prompts;
    TScopedHost<IUserPrompts> promptsInstall{prompts};
    TConcreteEnvironment env;
};
