/*
 * Turns each request of the main window into one dialog or report; the dialogs open over FOwner.
 * The libraries, project and dictionary come from the global dmTormeli, and the members here that
 * read it directly return without doing anything when it is null. The forms built here live on the
 * stack, so they are gone when the call returns.
 */
#include "ui/materials/MaterialsDialogs.h"

#include "ui/materials/ConcreteForm.h"
#include "ui/materials/ConstructionsBrowser.h"
#include "ui/materials/LCACodesForm.h"
#include "ui/materials/MatDBExport.h"
#include "ui/materials/MaterialBrowserHost.h"
#include "ui/materials/MaterialSearch.h"
#include "ui/materials/ReportWindowsDB.h"
#include "ui/materials/TestForm.h"
#include "ui/materials/WinDBRessellers.h"

#include "common/AppTexts.h"
#include "common/Translater.h"
#include "core/dmTormeli.h"
#include "materials/MaterialList.h"
#include "materials/WindowsDB.h"

#include <QLineEdit>

TMaterialsDialogs::TMaterialsDialogs(QWidget *owner)
    : FOwner(owner), FLCACodesEditor(std::make_unique<TLCACodesEditorInstall>())
{
}

// Defined here because the header only declares TLCACodesEditorInstall, and the unique_ptr needs
// the complete type to delete it.
TMaterialsDialogs::~TMaterialsDialogs() = default;

// The leading :: picks the free function; without it the name would find this member.
void TMaterialsDialogs::ShowMaterialsDatabase()
{
    ::ShowMaterialsDatabase(FOwner);
}

void TMaterialsDialogs::ShowConstructionsDatabase(TPirdCalcOptions &opts)
{
    ::ShowConstructionsDatabase(opts, FOwner);
}

void TMaterialsDialogs::ShowTestForm(const QString &ConsStr)
{
    if (!dmTormeli || !dmTormeli->devVersion())
        return;
    TfmTest form(dmTormeli->MaterialList(), dmTormeli->taLCA(), dmTormeli->DefaultPIRDopts(), FOwner);
    if (!ConsStr.isEmpty())
        form.edConstruction->setText(ConsStr);
    form.exec();
}

void TMaterialsDialogs::ShowConcretes()
{
    TfmConcrete form(FOwner, TConcreteEnvironment::FromProgram(FOwner));
    // The inventory lives only for this call: browsing drops whatever the calculator leaves in it.
    TLCAInventory inv;
    form.ShowConcrete(inv);
}

void TMaterialsDialogs::MatDBExport()
{
    if (!dmTormeli || !dmTormeli->MaterialList())
        return;
    TfmMatDBExport form(*dmTormeli->MaterialList(), dmTormeli->ApplicationOwner(), FStorage, FOwner);
    form.exec();
}

void TMaterialsDialogs::ExportForWinDB()
{
    if (!dmTormeli)
        return;
    TdmReportWindowsDB report(dmTormeli->project(), dmTormeli->WinDBList(), dmTormeli->GlazingList(),
                              ActiveMaterialLanguage(), AppTexts().ActiveLang());
    report.ExportExcelFile(QString());
}

void TMaterialsDialogs::ShowProducerResellers(const QString &idProducer, int lang)
{
    if (!dmTormeli || !dmTormeli->WinDBList())
        return;
    const TWinProducer *producer = dmTormeli->WinDBList()->GetWinProducerById(idProducer);
    // Without a dictionary lang is ignored and the active material language is used.
    const QString code = dmTormeli->dico() ? dmTormeli->dico()->GetLangName(lang) : ActiveMaterialLanguage();
    ::ShowProducerResellers(producer, code, FOwner);
}
