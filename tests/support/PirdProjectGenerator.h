#pragma once

// A generated building project of any size, the same on every run: opaque
// elements (with and without situation), windows, situations, the operating
// energy and installations of several kinds. Used by the project-file
// tests and by the benchmarks of the file and of the project LCA.
//
// The project host (project/ProjectHost.h) should be installed before the
// project is created, as for any project.

#include "project/PirdEnergy.h"
#include "project/PirdGroup.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"
#include "project/PirdWindow.h"

#include <QString>
#include <QStringList>

struct TPirdProjectGenOptions {
    int elements = 500;  // opaque elements and windows together
    int windowEvery = 4; // every n-th element is a window (0: none)
    int groups = 3;      // situations; every other opaque element gets one
    // Library entries the opaque elements use in turn; made-up ids when
    // empty (the elements then have no construction).
    QStringList constructionIds;
    // Energy vector of the heating and hot-water uses.
    QString energyVectorId = QStringLiteral("{A1B2C3D4-0000-4000-8000-00000000E001}");
    // LCA norm, mode and content of the project.
    TLCANorm norm = TLCANorm::cnFreeCh;
    TPirdMode mode = TPirdMode::modPHBECO;
};

inline void GeneratePirdProject(TPirdProject &project, const TPirdProjectGenOptions &opts = {})
{
    project.LCACalcNorm = opts.norm;
    project.Mode = opts.mode;
    project.Content = TPirdContent::contBuilding;
    project.ProjectType = TPirdProjectType::prjNew;
    project.CommentTitle0 = QStringLiteral("Immeuble généré");
    project.CommentContain0 = QStringLiteral("Logements, 4 étages; façade ventilée, \"test\" 50%");
    project.ProjectAddr.city = QStringLiteral("Lausanne");
    project.ProjectAddr.anAdresse = QStringLiteral("Rue du Test 12\r\n1000 Lausanne");
    project.setCatFloorArea(1, 1200);
    project.setCatFloorArea(3, 250.5);
    project.LCACalcOpts.useAllZones = true;
    project.LCACalcOpts.calcVersion = TLCACalcVersion::verMECO2021;
    project.LCACalcOpts.ct2032version = TLCA2032Version::ct2032_2020;
    project.LCACalcOpts.dataVersion = TLCADataVersion::datKBOB2016;
    project.PrepWorkShoring = QStringLiteral("{3B7E3C52-0000-4000-8000-0000000000A1}=12.5|");

    QList<TPirdGroup *> groups;
    for (int g = 0; g < opts.groups; ++g) {
        TPirdGroup *group = project.AddGroup(false);
        group->name = QStringLiteral("Situation %1").arg(g + 1);
        TPirdCalcOptions o = group->storedCalcoptions();
        o.TiConst = 18 + g;
        group->setCalcoptions(o);
        groups.append(group);
    }

    static const TParentEnveloppeType envs[] = {
        TParentEnveloppeType::evtp_wall, TParentEnveloppeType::evtp_roof, TParentEnveloppeType::evtp_floor};
    int opaque = 0;
    for (int i = 0; i < opts.elements; ++i) {
        if (opts.windowEvery > 0 && i % opts.windowEvery == opts.windowEvery - 1) {
            auto *w = static_cast<TPirdWindow *>(project.AddWindow(false));
            w->name = QStringLiteral("Fenêtre %1").arg(i);
            w->NbObjects = 1 + i % 3;
            w->Area = 1.2 + 0.01 * (i % 50);
            w->GlzNb = 2 + i % 2;
            w->Lifespan = 30;
            continue;
        }
        auto *item = static_cast<TPirdItem *>(project.AddItem(false));
        const QString id =
            opts.constructionIds.isEmpty()
                ? QStringLiteral("0B7A6C2E-1111-4E2A-9C11-%1").arg(opaque % 40, 12, 10, QLatin1Char('0'))
                : opts.constructionIds.at(opaque % opts.constructionIds.size());
        item->SetInfos(id, false, false);
        item->Name = QStringLiteral("Élément %1").arg(i);
        item->OwnerEnvType = envs[opaque % 3];
        item->IsInternal = opaque % 7 == 3;
        item->area = 5 + (opaque % 37) * 1.25;
        item->ParentZone = opaque % 5 == 0 ? -1 : 1;
        if (!groups.isEmpty() && opaque % 2 == 1)
            item->SetSelectedGroup(groups.at((opaque / 2) % groups.size()));
        ++opaque;
    }

    TPirdEnergy *energy = project.energy();
    energy->input.heating = EnergyFromText(QStringLiteral("45000;0;%1 1 0.9 0;").arg(opts.energyVectorId));
    energy->input.dhw = EnergyFromText(QStringLiteral("12000;0;%1 1 0.85 0;").arg(opts.energyVectorId));

    TPirdTechnical *prod = project.TecProd();
    prod->setIsValid(true);
    if (auto *sys = prod->AddSys(TPirdTecType::itProd)) {
        sys->setName(QStringLiteral("Chaudière"));
        sys->SetArea(1, 1200);
        sys->setLifespan(20);
        sys->setLifespanAuto(true);
    }
    TPirdTechnical *distrib = project.TecDistrib();
    distrib->setIsValid(true);
    if (auto *sys = distrib->AddSys(TPirdTecType::itDistrib)) {
        sys->setName(QStringLiteral("Radiateurs"));
        sys->SetArea(1, 1200);
        sys->setLifespan(30);
    }
    TPirdTechnical *elec = project.TecElectrical();
    elec->setIsValid(true);
    if (auto *sys = elec->AddSys(TPirdTecType::itElectrical)) {
        sys->setName(QStringLiteral("Électricité"));
        sys->SetArea(3, 250.5);
    }
    project.ResetModified(false);
}
