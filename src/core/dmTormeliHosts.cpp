// The data module as the lower libraries see it: each of them declared what
// it needs of the application core as a small interface, and every library
// reaches the program's texts and user prompts through common; the adapters
// below answer through the data module and are installed for the module's
// whole life. The clock is the system clock, which answers while nothing is
// installed.

#include "core/dmTormeli.h"
#include "core/dmTormeliServices.h"

#include "common/AppTexts.h"
#include "common/FileUtils.h"
#include "common/MemTable.h"
#include "common/Translater.h"
#include "materials/AppOptions.h"
#include "materials/ConstructionLCAServices.h"
#include "materials/MaterialList.h"
#include "materials/MaterialProjectHost.h"
#include "materials/MaterialServices.h"
#include "materials/PirdClimate.h"
#include "meImpacts/LCADataVersions.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/dmECCCbat.h"
#include "meImpacts/dmLCA.h"
#include "project/MeteoClimateAdapter.h"
#include "project/Meteos.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdProjectFile.h"
#include "project/ProjectHost.h"

#include <QFileInfo>

namespace
{

// The program's dictionary: manual idents through Translate, the others as
// they stand.
class TTormeliAppTexts final : public IAppTexts
{
  public:
    // The adapters keep a bare, non-owning pointer and do not call the module while they are being
    // built, so they can be made before the module has finished its own construction.
    explicit TTormeliAppTexts(TdmTormeli *dm) : FDm(dm) {}
    QString Translate(const QString &Ident, const QString &Default) const override
    {
        return FDm->Translate(Ident, Default);
    }
    QString TranslateNM(const QString &Ident, const QString &Default) const override
    {
        return FDm->TranslateNM(Ident, Default);
    }
    int ActiveLang() const override { return FDm->ActiveLang(); }

  private:
    TdmTormeli *FDm;
};

// The message dialogs of the installed main window (none, answering the
// default button, while no window is installed).
class TTormeliUserPrompts final : public IUserPrompts
{
  public:
    explicit TTormeliUserPrompts(TdmTormeli *dm) : FDm(dm) {}
    int MessageDlg(const QString &Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons) override
    {
        // The call goes through MainForm() each time, so a window installed or removed later is
        // picked up without reinstalling this adapter.
        return FDm->MainForm().MessageDlg(Text, DlgType, Buttons, 0);
    }

  private:
    TdmTormeli *FDm;
};

// Forwards to the module, whose answers depend on the open project. With none open the mode
// questions answer false, the norm falls back to cnMinergieEco and the reference area is 0.0, so a
// caller must not divide by LCAGetSurfRef unchecked.
class TTormeliProjectHost final : public IProjectHost
{
  public:
    explicit TTormeliProjectHost(TdmTormeli *dm) : FDm(dm) {}
    TPirdProject *CurrentProject() override { return FDm->project(); }
    bool IsLCA() override { return FDm->IsLCA(); }
    bool IsBLD() override { return FDm->IsBLD(); }
    bool IsPHB() override { return FDm->IsPHB(); }
    TLCANorm LCAGetCalcNorm() override { return FDm->LCAGetCalcNorm(); }
    TLCACalcVersion LCAGetCalcVersion() override { return FDm->LCAGetCalcVersion(); }
    TLCADataVersion LCAGetDataVersion() override { return FDm->LCAGetDataVersion(); }
    TLCACalcOptions LCAGetCalcOptions() override { return FDm->LCAGetCalcOptions(); }
    int LCAGetLifespan() override { return FDm->LCAGetLifespan(); }
    double LCAGetSurfRef() override { return FDm->LCAGetSurfRef(); }
    QString ApplicationVersion() override { return TdmTormeli::ApplicationVersion(); }
    // The folder is cut off; the project library receives the bare file name.
    QString ApplicationExeName() override { return QFileInfo(GetExeFileName()).fileName(); }
    TPirdCalcOptions DefaultCalcOptions() override { return FDm->DefaultPIRDopts(); }
    TMeteo *GetDefaultMeteo() override { return FDm->GetDefaultMeteo(); }
    void LoadAdresseBlock(const QString &optionsBlock, TAdresseBlock &address) override
    {
        FDm->LoadAdresseBlock(optionsBlock, address);
    }
    void SaveAdresseBlock(const QString &optionsBlock, const TAdresseBlock &address) override
    {
        FDm->SaveAdresseBlock(optionsBlock, address);
    }
    void UpdateInspectorNode(TPirdElem *elem) override { FDm->UpdateInspectorNode(elem); }
    void EnableActions() override { FDm->EnableActions(); }
    TMaterialList *MaterialList() override { return FDm->MaterialList(); }

  private:
    TdmTormeli *FDm;
};

// Gives the weather stations the configured text, the default station and the check whether the
// open project still uses a station.
class TTormeliMeteoHost final : public IMeteoHost
{
  public:
    explicit TTormeliMeteoHost(TdmTormeli *dm) : FDm(dm) {}
    QString MetCipherText() const override
    {
        // The module takes the default as second argument and the section as third, so "Meteo" is
        // the section here.
        return FDm->GetConfString(QStringLiteral("MetCipherText"), QString(), QStringLiteral("Meteo"));
    }
    TMeteo *GetDefaultMeteo() override { return FDm->GetDefaultMeteo(); }
    bool MeteoInUse(const TMeteo *Station) const override
    {
        // Without an open project no station counts as in use; the first test also keeps the
        // second from going through a null pointer.
        return FDm->project() && FDm->project()->UsesMeteo(Station);
    }

  private:
    TdmTormeli *FDm;
};

// The station list is created by the module's constructor, after these
// adapters: the list is looked up at each call.
class TTormeliPirdClimate final : public IPirdClimate
{
  public:
    explicit TTormeliPirdClimate(TdmTormeli *dm) : FDm(dm) {}
    // The default station comes from the module itself; the other questions go through an adapter
    // over the station list.
    TMeteo *GetDefaultMeteo() const override { return FDm->GetDefaultMeteo(); }
    TMeteo *GetMeteoById(const QString &Id) const override { return Adapter().GetMeteoById(Id); }
    QString MeteoId(const TMeteo *Station) const override { return Adapter().MeteoId(Station); }
    QString DisplayNameWithCountry(const TMeteo *Station) const override
    {
        return Adapter().DisplayNameWithCountry(Station);
    }
    QString HumReferenceText(const TMeteo *Station) const override
    {
        return Adapter().HumReferenceText(Station);
    }
    // Opts is filled in place and belongs to the caller; nothing is kept here between calls.
    void FillPirdOptions(TMeteo *Station, TPirdCalcOptions &Opts) const override
    {
        Adapter().FillPirdOptions(Station, Opts);
    }
    double GetPirdTe(const TMeteo *Station, const TPirdCalcOptions &Opts, int Month,
                     bool ForceAgExt) const override
    {
        return Adapter().GetPirdTe(Station, Opts, Month, ForceAgExt);
    }
    double GetPirdTi(const TMeteo *Station, const TPirdCalcOptions &Opts, int Month) const override
    {
        return Adapter().GetPirdTi(Station, Opts, Month);
    }
    double GetPirdHre(const TMeteo *Station, const TPirdCalcOptions &Opts, int Month) const override
    {
        return Adapter().GetPirdHre(Station, Opts, Month);
    }
    double GetPirdHri(const TMeteo *Station, const TPirdCalcOptions &Opts, int Month) const override
    {
        return Adapter().GetPirdHri(Station, Opts, Month);
    }

  private:
    // A fresh adapter is built around the current list for each question. It is a temporary that
    // lives until the end of the calling expression, which is long enough because the callers
    // return its result by value or as a station pointer. Keeping one as a member would fix the
    // list pointer at a time when the list does not exist yet.
    TMeteoPirdClimate Adapter() const { return TMeteoPirdClimate(FDm->MeteoList()); }
    TdmTormeli *FDm;
};

class TTormeliMaterialAppCore final : public IMaterialAppCore
{
  public:
    explicit TTormeliMaterialAppCore(TdmTormeli *dm) : FDm(dm) {}
    // The optional is filled in every case: with no project open the module still answers the
    // default data version of its fallback norm.
    std::optional<TLCADataVersion> LCAGetDataVersion() const override { return FDm->LCAGetDataVersion(); }
    // The mode crosses the interface as its ordinal number, so reordering the members of the
    // enumeration changes what the material library receives.
    int LCAGetLifespanMode() const override { return Ord(FDm->LCAGetLifespanMode()); }

  private:
    TdmTormeli *FDm;
};

class TTormeliMaterialAppOptions final : public IMaterialAppOptions
{
  public:
    explicit TTormeliMaterialAppOptions(TdmTormeli *dm) : FDm(dm) {}
    QString GetConfString(const QString &Name, const QString &Section, const QString &Default) const override
    {
        // The interface orders its arguments name, section, default, the module name, default,
        // section. All are strings, so the compiler would accept a mix-up; keep the swap when
        // editing.
        return FDm->GetConfString(Name, Default, Section);
    }
    void SetConfString(const QString &Name, const QString &Section, const QString &Value) override
    {
        // Same swap as in GetConfString: the module expects the value before the section.
        FDm->SetConfString(Name, Value, Section);
    }
    void DelConf(const QString &Name, const QString &Section) override { FDm->DelConf(Name, Section); }

  private:
    TdmTormeli *FDm;
};

// The connected reference data of the LCA module, which is created after the
// data module and may be missing in tools and tests.
class TTormeliLCAMaterialReference final : public ILCAMaterialReference
{
  public:
    explicit TTormeliLCAMaterialReference(TdmTormeli *dm) : FDm(dm) {}
    bool IsMaterialEntry(const QString &lcaCode) const override
    {
        // A missing LCA module or an empty code answers false before any lookup; a code found
        // under another object type than LCAmat is no material entry either.
        return dmLCA && !lcaCode.isEmpty() && dmLCA->Exists(lcaCode, TLCAObjectType::LCAmat);
    }
    // Never empty here, since database() has a fallback when the LCA module is missing.
    std::optional<TLCADataBase> Database() const override { return database(); }
    QString DatabaseName() const override { return LCADataBaseNames[database()]; }
    // The norm reported by the LCA module takes precedence over the one of the open project, which
    // is asked only while dmLCA is null.
    TLCANorm Norm() const override { return dmLCA ? dmLCA->norm() : FDm->LCAGetCalcNorm(); }
    bool ECCCHasLifespan(const QString &ecccbat) const override
    {
        // A lifespan of zero or less counts as having none, so the caller can go on to another
        // source.
        return dmECCCbat && !ecccbat.isEmpty() && dmECCCbat->GetLifespanECCC(ecccbat) > 0;
    }

  private:
    TLCADataBase database() const
    {
        // Same precedence as Norm(): the module's own database first, otherwise the one belonging
        // to the data version in force.
        return dmLCA ? dmLCA->database() : GetDataBaseOfVersion(FDm->LCAGetDataVersion());
    }
    TdmTormeli *FDm;
};

class TTormeliLCAConstructionCore final : public ILCAConstructionCore
{
  public:
    explicit TTormeliLCAConstructionCore(TdmTormeli *dm) : FDm(dm) {}
    bool IsProjectOpen() const override { return FDm->project() != nullptr; }
    TLCAElementType GetLCAElementType(TParentEnveloppeType envType, bool isInternal,
                                      bool isDoor) const override
    {
        // This mapping and the next are static functions of the module and give the same answer
        // with or without an open project.
        return TdmTormeli::GetLCAElementType(envType, isInternal, isDoor);
    }
    TLCAAgainst GetLCAElementAgainst(TPirdAgainst against, bool isInternal) const override
    {
        return TdmTormeli::GetLCAElementAgainst(against, isInternal);
    }
    void LCAGetOptions(int &lifespan, TLCAWorkType &workType) const override
    {
        // Both results are written in every case, even without a project; the caller need not
        // preset them.
        FDm->LCAGetOptions(lifespan, workType);
    }
    TLCACalcOptions LCAGetCalcOptions() const override { return FDm->LCAGetCalcOptions(); }

  private:
    TdmTormeli *FDm;
};

class TTormeliMaterialProjectHost final : public IMaterialProjectHost
{
  public:
    explicit TTormeliMaterialProjectHost(TdmTormeli *dm) : FDm(dm) {}
    bool HasCurrentProject() const override { return FDm->project() != nullptr; }
    // The open project may be null here; the helper then returns an empty list.
    QStringList UsedMaterialDBIds() const override { return UsedMaterialDBIdsOf(FDm->project()); }

  private:
    TdmTormeli *FDm;
};

// The climate blocks met while a project file is read.
class TTormeliProjectFileHost final : public IProjectFileHost
{
  public:
    explicit TTormeliProjectFileHost(TdmTormeli *dm) : FDm(dm) {}
    TMeteo *LoadMeteoFromProjectFile(const TMeteoReadLine &readLine) override
    {
        // The adapter is installed before the station list is created, so the list may be missing;
        // the reader then gets no station instead of a call through a null pointer.
        if (!FDm->MeteoList())
            return nullptr;
        return FDm->MeteoList()->loadFromProjectFile(readLine);
    }

  private:
    TdmTormeli *FDm;
};

// An adapter installed in the slot of I for as long as it lives.
template <class I, class TAdapter> class TInstalledAdapter final : public TdmTormeli::TServices::TInstalled
{
  public:
    // FAdapter is complete before FInstall receives a reference to it, because members are built
    // in the order of their declaration, not in that of this initialiser list.
    explicit TInstalledAdapter(TdmTormeli *dm) : FAdapter(dm), FInstall(FAdapter) {}

  private:
    // Keep this member before FInstall. Members are destroyed in reverse order, so the slot is
    // released first and the adapter dies after it; the other way round the slot would refer for a
    // moment to a dead object.
    TAdapter FAdapter;
    TScopedHost<I> FInstall;
};

// Hides the adapter's type behind the common base, which lets one container hold them all.
// Destroying the returned handle takes the adapter out of its slot.
template <class I, class TAdapter> std::unique_ptr<TdmTormeli::TServices::TInstalled> Install(TdmTormeli *dm)
{
    // The object is created on the heap, so its address, to which the slot refers, stays the same
    // when the container of handles grows.
    return std::make_unique<TInstalledAdapter<I, TAdapter>>(dm);
}

} // namespace

// Works on whichever project is passed, not just the open one, and accepts null, which gives an
// empty list.
QStringList UsedMaterialDBIdsOf(const TPirdProject *project)
{
    QStringList ids;
    if (project) {
        // One collection is handed to every item in turn, so the materials of the whole project
        // gather in it before the idents are read out.
        TUsedMatDBList used;
        // Elements that are not a TPirdItem are passed over by the cast.
        for (TPirdElem *elem : project->ElementsList())
            if (auto *item = dynamic_cast<TPirdItem *>(elem))
                item->FillUsedMaterialsDB(used);
        // The first part of each entry is the ident; the rest is dropped. The order of the result
        // is the order of the collection.
        for (const auto &entry : used)
            ids << entry.first;
    }
    return ids;
}

// Runs before the module is fully built, so the installations just store dm. A new adapter belongs
// in this list; the destructor then removes it without further code.
TdmTormeli::TServices::TServices(TdmTormeli *dm) : FDm(dm)
{
    // Installed first and therefore removed last: texts can still be translated while the other
    // adapters leave their slots.
    installed.push_back(Install<IAppTexts, TTormeliAppTexts>(dm));
    installed.push_back(Install<IUserPrompts, TTormeliUserPrompts>(dm));
    installed.push_back(Install<IProjectHost, TTormeliProjectHost>(dm));
    installed.push_back(Install<IMeteoHost, TTormeliMeteoHost>(dm));
    installed.push_back(Install<IPirdClimate, TTormeliPirdClimate>(dm));
    installed.push_back(Install<IMaterialAppCore, TTormeliMaterialAppCore>(dm));
    installed.push_back(Install<IMaterialAppOptions, TTormeliMaterialAppOptions>(dm));
    installed.push_back(Install<ILCAMaterialReference, TTormeliLCAMaterialReference>(dm));
    installed.push_back(Install<ILCAConstructionCore, TTormeliLCAConstructionCore>(dm));
    installed.push_back(Install<IMaterialProjectHost, TTormeliMaterialProjectHost>(dm));
    installed.push_back(Install<IProjectFileHost, TTormeliProjectFileHost>(dm));
}

// The order counts: first the adapters go, then the project, then the lists. While the project is
// being destroyed, the adapters no longer lead back into the module.
TdmTormeli::TServices::~TServices()
{
    // Each adapter leaves its slot (a fake a test installed meanwhile stays
    // in place), the last installed first.
    while (!installed.empty())
        installed.pop_back();

    // The main window closes the project before the module goes; one still
    // open (tools, tests) goes with the module.
    delete FDm->Fproject;
    // Cleared so that later questions to the module see no open project rather than a deleted one.
    FDm->Fproject = nullptr;

    // The lists hold owning raw pointers, filled by LCALoadMaterialsList and LCALoadVectorsList.
    // The entries are freed without clearing the lists, which end right afterwards.
    qDeleteAll(lcaMatList);
    qDeleteAll(lcaVectorsList);
}

std::shared_ptr<TdmTormeli::TServices> TdmTormeli::MakeServices(TdmTormeli *dm)
{
    // A shared_ptr remembers how to delete its object from the moment it is made, so code that
    // merely holds the pointer can release it without knowing the full type.
    return std::make_shared<TServices>(dm);
}
