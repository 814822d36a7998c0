#pragma once

// The project pages over a data module of the sample program folder (LCA
// tables, climates, dictionary), with a page host that gives the pages their
// sheet and the window's menu actions, and result pages that record what
// they were asked.

#include "support/FakePageHost.h"
#include "support/FakeUserPrompts.h"
#include "support/TormeliTestModule.h"

#include "ui/editing/EditingPages.h"

#include "core/ui/UpperServices.h"

#include "core/Folders.h"
#include "meImpacts/LCAPrefs.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"
#include "project/PirdWindow.h"

#include <QAction>
#include <QComboBox>
#include <QLocale>
#include <QMap>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <ostream>

// Texts in the failure messages as texts.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// Results that note each call by name ("RefreshFocusedResults", ...).
class RecordingResults : public IResultsPages
{
  public:
    QStringList Calls;
    bool PrefsChanged = false;

    void RefreshFocusedResults(IPageHost &) override { Calls << QStringLiteral("RefreshFocusedResults"); }
    void RefreshFocusedPageState(IPageHost &) override { Calls << QStringLiteral("RefreshFocusedPageState"); }
    void RefreshProjectLCA(IPageHost &, bool recalculate) override
    {
        Calls << (recalculate ? QStringLiteral("RefreshProjectLCA(recalc)")
                              : QStringLiteral("RefreshProjectLCA"));
    }
    void RefreshElementLCA(IPageHost &, TPirdItem *) override
    {
        Calls << QStringLiteral("RefreshElementLCA");
    }
    void RefreshWindowLCA(IPageHost &, TPirdWindow *) override
    {
        Calls << QStringLiteral("RefreshWindowLCA");
    }
    void RefreshTechnicalLCA(IPageHost &, TPirdTechnical *) override
    {
        Calls << QStringLiteral("RefreshTechnicalLCA");
    }
    void RefreshEnergyLCA(IPageHost &, TPirdEnergy *) override
    {
        Calls << QStringLiteral("RefreshEnergyLCA");
    }
    void DrawProjectLifeCycleCharts(IPageHost &) override
    {
        Calls << QStringLiteral("DrawProjectLifeCycleCharts");
    }
    bool EditPrefs() override
    {
        Calls << QStringLiteral("EditPrefs");
        return PrefsChanged;
    }
};

// A page host with the window's sheets and menu actions of the pages.
class PagesHost : public FakePageHost
{
  public:
    PagesHost()
    {
        for (const char *name : {"tsProject", "tsProjectLCA", "tsElementsFolder"}) {
            auto sheet = std::make_unique<QWidget>();
            sheet->setObjectName(QString::fromLatin1(name));
            Sheets.insert(QString::fromLatin1(name), sheet.get());
            FOwned.push_back(std::move(sheet));
        }
        // The building LCA page's target list.
        Limits = new QComboBox(Sheets.value(QStringLiteral("tsProjectLCA")));
        Limits->setObjectName(QStringLiteral("cbLimits"));
        for (const char *name : {"me__UseLoss", "me__TransportNone", "me__TransportStd", "me__TransportUser",
                                 "ac__TransportEditor", "me__PHB", "me__ecobilan", "me__PHBEcobilan"}) {
            auto *a = new QAction(QString::fromLatin1(name), &FActionOwner);
            a->setObjectName(QString::fromLatin1(name));
            a->setCheckable(QByteArray(name).startsWith("me__U") || QByteArray(name).startsWith("me__T"));
            Actions.insert(QString::fromLatin1(name), a);
        }
        Actions.value(QStringLiteral("me__PHB"))->setText(QStringLiteral("Physique du bâtiment"));
        Actions.value(QStringLiteral("me__ecobilan"))->setText(QStringLiteral("Ecobilan"));
        Actions.value(QStringLiteral("me__PHBEcobilan"))
            ->setText(QStringLiteral("Physique du bâtiment + Ecobilan"));
        ResultsService = &Results;
    }

    QWidget *InfoSheet(const QString &name) override { return Sheets.value(name); }
    QWidget *ActiveInfoSheet() override { return Current; }
    QAction *WindowAction(const QString &name) override { return Actions.value(name); }
    void UpdateIndicatorLabels() override { Calls << QStringLiteral("indicatorLabels"); }
    void UpdateLegendColors() override { Calls << QStringLiteral("legendColors"); }

    RecordingResults Results;
    QMap<QString, QWidget *> Sheets;
    QMap<QString, QAction *> Actions;
    QComboBox *Limits = nullptr;
    QWidget *Current = nullptr;

  private:
    QObject FActionOwner;
    std::vector<std::unique_ptr<QWidget>> FOwned;
};

class PagesTest : public TormeliTestModule
{
  protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        MakeModule(true);
        // The reference data of the sample folder, as the program loads them.
        Lca = std::make_unique<TdmLCA>();
        Lca->Install();
        Lca->Init(AppFolder() + QStringLiteral("LCA/"), AppFolder() + QStringLiteral("predim/"));
        dmLCA = Lca.get();
        // Over the data module's own prompts.
        Prompts = std::make_unique<FakeUserPrompts>();
        QStringList comments;
        dm->LoadMeteos(comments);
        dm->NewProject(0);
        Host.Project = dm->project();
        Pages = std::make_unique<TEditingPages>(Host);
    }
    void TearDown() override
    {
        Pages.reset();
        Prompts.reset();
        dm.reset(); // the open project goes first
        dmLCA = nullptr;
        Lca.reset();
        TormeliTestModule::TearDown();
        QLocale::setDefault(FSavedLocale);
    }

    TPirdProject &Project() { return *dm->project(); }
    // The page filled from the project, the project then unmarked and the
    // records emptied.
    void Fill()
    {
        Pages->UpdateFormData(Host);
        Project().ResetModified(false);
        Host.Results.Calls.clear();
        Host.Calls.clear();
    }

    std::unique_ptr<TdmLCA> Lca;
    std::unique_ptr<FakeUserPrompts> Prompts;
    PagesHost Host;
    std::unique_ptr<TEditingPages> Pages;

  private:
    QLocale FSavedLocale;
};
