// The data module as the lower libraries see it: each of them declared what
// it needs of the application core as a small interface; the adapters below
// answer through the data module and are installed for the module's whole
// life.

#include "core/dmTormeli.h"
#include "core/dmTormeliServices.h"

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
    // The model names its texts by their dictionary idents as they stand.
    QString Translate(const QString &ident, const QString &frenchDefault) override
    {
        return FDm->TranslateNM(ident, frenchDefault);
    }
    QString ApplicationVersion() override { return TdmTormeli::ApplicationVersion(); }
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
    QDateTime Now() override { return QDateTime::currentDateTime(); }
    TMaterialList *MaterialList() override { return FDm->MaterialList(); }
    int ActiveLanguage() override { return FDm->ActiveLang(); }

  private:
    TdmTormeli *FDm;
};

class TTormeliMeteoHost final : public IMeteoHost
{
  public:
    explicit TTormeliMeteoHost(TdmTormeli *dm) : FDm(dm) {}
    QString MetCipherText() const override
    {
        return FDm->GetConfString(QStringLiteral("MetCipherText"), QString(), QStringLiteral("Meteo"));
    }
    void ShowWarning(const QString &Text) override { FDm->MainForm().MessageDlg(Text, mtWarning, mbOK, 0); }
    TMeteo *GetDefaultMeteo() override { return FDm->GetDefaultMeteo(); }

  private:
    TdmTormeli *FDm;
};

// The station list is created by the module's constructor, after these
// adapters: the list is looked up at each call.
class TTormeliPirdClimate final : public IPirdClimate
{
  public:
    explicit TTormeliPirdClimate(TdmTormeli *dm) : FDm(dm) {}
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
    TMeteoPirdClimate Adapter() const { return TMeteoPirdClimate(FDm->MeteoList()); }
    TdmTormeli *FDm;
};

class TTormeliMaterialAppCore final : public IMaterialAppCore
{
  public:
    explicit TTormeliMaterialAppCore(TdmTormeli *dm) : FDm(dm) {}
    QString Translate(const QString &ident, const QString &defaultText) const override
    {
        return FDm->Translate(ident, defaultText);
    }
    int ActiveLang() const override { return FDm->ActiveLang(); }
    TLCADataVersion LCAGetDataVersion() const override { return FDm->LCAGetDataVersion(); }
    int LCAGetLifespanMode() const override { return Ord(FDm->LCAGetLifespanMode()); }

  private:
    TdmTormeli *FDm;
};

class TTormeliMaterialAppOptions final : public IMaterialAppOptions
{
  public:
    explicit TTormeliMaterialAppOptions(TdmTormeli *dm) : FDm(dm) {}
    QString TranslateNM(const QString &Ident, const QString &Default) const override
    {
        return FDm->TranslateNM(Ident, Default);
    }
    QString GetConfString(const QString &Name, const QString &Section, const QString &Default) const override
    {
        return FDm->GetConfString(Name, Default, Section);
    }
    void SetConfString(const QString &Name, const QString &Section, const QString &Value) override
    {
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
        return dmLCA && !lcaCode.isEmpty() && dmLCA->Exists(lcaCode, TLCAObjectType::LCAmat);
    }
    TLCADataBase Database() const override
    {
        return dmLCA ? dmLCA->database() : GetDataBaseOfVersion(FDm->LCAGetDataVersion());
    }
    QString DatabaseName() const override { return LCADataBaseNames[Database()]; }
    TLCANorm Norm() const override { return dmLCA ? dmLCA->norm() : FDm->LCAGetCalcNorm(); }
    bool ECCCHasLifespan(const QString &ecccbat) const override
    {
        return dmECCCbat && !ecccbat.isEmpty() && dmECCCbat->GetLifespanECCC(ecccbat) > 0;
    }

  private:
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
        return TdmTormeli::GetLCAElementType(envType, isInternal, isDoor);
    }
    TLCAAgainst GetLCAElementAgainst(TPirdAgainst against, bool isInternal) const override
    {
        return TdmTormeli::GetLCAElementAgainst(against, isInternal);
    }
    void LCAGetOptions(int &lifespan, TLCAWorkType &workType) const override
    {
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
    QStringList UsedMaterialDBIds() const override
    {
        QStringList ids;
        if (TPirdProject *project = FDm->project()) {
            TUsedMatDBList used;
            for (TPirdElem *elem : project->ElementsList())
                if (auto *item = dynamic_cast<TPirdItem *>(elem))
                    item->FillUsedMaterialsDB(used);
            for (const auto &entry : used)
                ids << entry.first;
        }
        return ids;
    }

  private:
    TdmTormeli *FDm;
};

// The LCA module's error boxes go to the main window.
class TTormeliLCAMessageSink final : public ILCAMessageSink
{
  public:
    explicit TTormeliLCAMessageSink(TdmTormeli *dm) : FDm(dm) {}
    void ErrorBox(const QString &text) override { FDm->MainForm().MessageDlg(text, mtError, mbOK, 0); }

  private:
    TdmTormeli *FDm;
};

// Questions and climate blocks met while a project file is read.
class TTormeliProjectFileHost final : public IProjectFileHost
{
  public:
    explicit TTormeliProjectFileHost(TdmTormeli *dm) : FDm(dm) {}
    bool AskYesNoWarning(const QString &text) override
    {
        return FDm->MainForm().MessageDlg(text, mtWarning, mbYesNo, 0) == mrYes;
    }
    TMeteo *LoadMeteoFromProjectFile(const TMeteoReadLine &readLine) override
    {
        if (!FDm->MeteoList())
            return nullptr;
        return FDm->MeteoList()->loadFromProjectFile(readLine);
    }

  private:
    TdmTormeli *FDm;
};

} // namespace

TdmTormeli::TServices::TServices(TdmTormeli *dm)
    : projectHost(std::make_unique<TTormeliProjectHost>(dm)),
      meteoHost(std::make_unique<TTormeliMeteoHost>(dm)),
      pirdClimate(std::make_unique<TTormeliPirdClimate>(dm)),
      materialAppCore(std::make_unique<TTormeliMaterialAppCore>(dm)),
      materialAppOptions(std::make_unique<TTormeliMaterialAppOptions>(dm)),
      lcaMaterialReference(std::make_unique<TTormeliLCAMaterialReference>(dm)),
      lcaConstructionCore(std::make_unique<TTormeliLCAConstructionCore>(dm)),
      materialProjectHost(std::make_unique<TTormeliMaterialProjectHost>(dm)),
      lcaMessageSink(std::make_unique<TTormeliLCAMessageSink>(dm)),
      projectFileHost(std::make_unique<TTormeliProjectFileHost>(dm)), FDm(dm)
{
    SetProjectHost(projectHost.get());
    SetMeteoHost(meteoHost.get());
    SetPirdClimate(pirdClimate.get());
    SetMaterialAppCore(materialAppCore.get());
    SetMaterialAppOptions(materialAppOptions.get());
    SetLCAMaterialReference(lcaMaterialReference.get());
    SetLCAConstructionCore(lcaConstructionCore.get());
    SetMaterialProjectHost(materialProjectHost.get());
    SetProjectFileHost(projectFileHost.get());
}

TdmTormeli::TServices::~TServices()
{
    // Only what is still ours is taken back: a test may have put a fake in
    // place meanwhile.
    if (&ProjectHost() == projectHost.get())
        SetProjectHost(nullptr);
    if (MeteoHost() == meteoHost.get())
        SetMeteoHost(nullptr);
    if (PirdClimate() == pirdClimate.get())
        SetPirdClimate(nullptr);
    if (MaterialAppCore() == materialAppCore.get())
        SetMaterialAppCore(nullptr);
    if (MaterialAppOptions() == materialAppOptions.get())
        SetMaterialAppOptions(nullptr);
    if (LCAMaterialReference() == lcaMaterialReference.get())
        SetLCAMaterialReference(nullptr);
    if (LCAConstructionCore() == lcaConstructionCore.get())
        SetLCAConstructionCore(nullptr);
    if (MaterialProjectHost() == materialProjectHost.get())
        SetMaterialProjectHost(nullptr);
    if (&ProjectFileHost() == projectFileHost.get())
        SetProjectFileHost(nullptr);
    if (lcaMessageSinkInstalledOn && lcaMessageSinkInstalledOn == dmLCA)
        dmLCA->SetMessageSink(nullptr);

    // The main window closes the project before the module goes; one still
    // open (tools, tests) goes with the module.
    delete FDm->Fproject;
    FDm->Fproject = nullptr;

    qDeleteAll(lcaMatList);
    qDeleteAll(lcaVectorsList);
}

void TdmTormeli::TServices::InstallLCAMessageSink()
{
    if (dmLCA && lcaMessageSinkInstalledOn != dmLCA) {
        dmLCA->SetMessageSink(lcaMessageSink.get());
        lcaMessageSinkInstalledOn = dmLCA;
    }
}

std::shared_ptr<TdmTormeli::TServices> TdmTormeli::MakeServices(TdmTormeli *dm)
{
    return std::make_shared<TServices>(dm);
}
