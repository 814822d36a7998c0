// One full recalculation of the construction editor, as after every change
// the user makes: U value, LCA element of the construction, the tree's
// values and the drawing into its image with the percentage labels. Three
// sections of 4 to 40 layers each (12 to 120 layers), over the sample
// project in its LCA mode so that the LCA element is computed too.

#include "ui/materials/EditMaterials.h"

#include "BenchSampleData.h"

#include "core/CoreStartup.h"
#include "core/Folders.h"
#include "core/dmTormeli.h"
#include "materials/Material.h"
#include "materials/MaterialList.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace
{

// Holds the opened sample project for all layer counts. The constructor leaves early on a failure
// with ok still false, and the benchmark then skips.
struct Environment {
    QTemporaryDir tmp;
    std::unique_ptr<TCoreModules> modules;
    QList<TMaterial *> materials;
    bool ok = false;

    Environment()
    {
        const QString app = tmp.filePath(QStringLiteral("app"));
        if (!tmp.isValid() || !PackSampleFolder(SampleFolder(), app))
            return;
        TFolderPaths paths;
        paths.ProgramFolder = app;
        paths.UserDataRoot = tmp.filePath(QStringLiteral("user"));
        paths.UserName = QStringLiteral("bench");
        SetFolderPaths(paths);
        modules = std::make_unique<TCoreModules>();
        if (!modules->Create())
            return;
        QStringList comments;
        dmTormeli->LoadMaterials(comments);
        const QString project = tmp.filePath(QStringLiteral("maison.pird"));
        QFile::copy(QDir(SampleFolder()).filePath(QStringLiteral("exemples/maison.pird")), project);
        // QFile::copy takes over the permissions of the source, so a read-only sample would give a
        // read-only project file.
        QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner);
        dmTormeli->LoadProject(project, false);
        TMaterialList *list = dmTormeli->MaterialList();
        // Takes the first twelve suitable materials at most. Those with a fixed thickness are left
        // out because Construction sets thicknesses of its own, and air or a conductivity of zero
        // is left out too.
        for (int i = 0; i < list->mctCount() && materials.size() < 12; ++i)
            if (TMaterial *m = list->GetMct(i);
                m && !m->IsAir() && m->Conductivity() > 0 && m->FixedThickness() == 0)
                materials << m;
        ok = dmTormeli->project() && dmTormeli->IsLCA() && materials.size() >= 4;
    }
    // The project is closed while the modules still exist, and the temporary folder goes only
    // after this body. The pointer test covers a constructor that stopped before the modules were
    // made.
    ~Environment()
    {
        if (dmTormeli)
            dmTormeli->CloseProject(false);
        modules.reset();
        SetFolderPaths(TFolderPaths());
    }

    TMatSections Construction(int layersPerSection) const
    {
        TMatSections sections;
        const double proportions[3] = {1, 0.15, 0.05};
        for (int s = 0; s < 3; ++s) {
            TMatSection sec;
            ClearSection(sec);
            sec.relativeProportion = proportions[s];
            // The shift by s gives the three sections different materials at the same depth. With
            // 12 materials, layer 8 of section 1 takes material 9 and is 0.01 + 0.002 * 1 = 0.012
            // thick; thicknesses repeat after seven layers, from 0.010 to 0.022.
            for (int l = 0; l < layersPerSection; ++l)
                sec.layers << NewLayerOfMaterial(materials[(l + s) % materials.size()],
                                                 0.01 + 0.002 * (l % 7));
            sections << sec;
        }
        return sections;
    }
};

// Made in main, after the application object and before it goes.
Environment *TheEnvironment = nullptr;

void FullRecalculation(benchmark::State &state)
{
    Environment &env = *TheEnvironment;
    // Also keeps Construction from a modulo by zero, as ok requires at least four materials.
    if (!env.ok) {
        state.SkipWithError("the sample project could not be opened in an LCA mode");
        return;
    }
    TConstructionEditInfo info;
    info.ConstructionName = QStringLiteral("Bench");
    // The argument is the total over three sections: 12 gives 4 layers in each, 120 gives 40. It
    // should be a multiple of three, or the layers counter would not match what is built.
    info.Sections = env.Construction(int(state.range(0)) / 3);
    TPirdCalcOptions opts = dmTormeli->DefaultPIRDopts();
    opts.OwnerEnvType = TParentEnveloppeType::evtp_wall;
    TfmEditMaterials editor{TConstructionEditorServices()};
    editor.Prepare(QStringLiteral("Bench"), opts, info);
    editor.resize(1100, 760);
    editor.show();
    // Handles the pending show and resize events here, so that they do not fall into the first
    // timed pass.
    QApplication::processEvents();
    for (auto _ : state) {
        editor.DrawConstruction(false);
        benchmark::DoNotOptimize(editor.Drawing().constBits());
    }
    state.counters["layers"] = double(state.range(0));
    // The total layer count is the N for which Complexity(), given no curve, picks the best fit
    // over the four sizes.
    state.SetComplexityN(state.range(0));
    editor.close();
}
BENCHMARK(FullRecalculation)
    ->Arg(12)
    ->Arg(24)
    ->Arg(48)
    ->Arg(120)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    {
        // The inner block destroys the environment, with its modules and project, before the
        // application object goes. The global is cleared first.
        Environment env;
        TheEnvironment = &env;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        TheEnvironment = nullptr;
    }
    return 0;
}
