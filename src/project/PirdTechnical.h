/*
 * Declares the tree of installations below a project and the way it feeds the LCA calculation. A
 * TPirdTechnical owns its children as raw pointers and, depending on its stored details flag,
 * collects calculation rows from its items or from its systems. Systems share areas, name and
 * lifespan in an abstract base, and their concrete classes add the row filling and file access of
 * one kind. Project settings reach the calculation as a TTecProjectInfo snapshot, so later changes
 * to the project need a new call to GetTecProjectInfo.
 */
#pragma once

// The building's technical installations: one container per kind
// (TPirdTechnical), described either by parametric systems (TPirdSys and its
// seven kinds) or, in detail, by technical items (TPirdTec) that name an LCA
// equipment dataset directly.

#include "project/PirdElem.h"
#include "project/TechSystemsLCA.h"

#include <QList>

class TPirdSys;
class TPirdTec;

// What the installations need of their project.
struct TTecProjectInfo {
    // Indexed directly by zone number. remAreas reads 1 to 12 only.
    TCatFloorArea floorAreas{}; // zones 0..12
    double sre = 0;
    TLCACalcOptions calcOpts;                // the project's stored LCA options
    TLCANorm norm = TLCANorm::cnMinergieEco; // the project's stored norm
    int bls = 60;                            // building lifespan
    TLCAWorkType workType = TLCAWorkType::wtNew;
    int pvAutoConsoMode = 0;
    double pvAutoConso = 0;
};
// Of the node's own project (TPirdElem::OwnerProject); false (info
// untouched) when it has none.
bool GetTecProjectInfo(const TPirdElem *node, TTecProjectInfo &info);

// Both lists may hold entries at once; the stored details flag only selects the one in use. The
// kind given to the constructor can be replaced by ReadFromProjectFile.
class TPirdTechnical : public TPirdElem
{
  public:
    TPirdTechnical(TPirdElem *aParent, TPirdTecType kind);
    ~TPirdTechnical() override;

    void Clear();

    bool isValid() const { return FIsValid; }
    // Turning this off keeps the children, so the same input counts again when it is turned back
    // on.
    void setIsValid(bool value) { FIsValid = value; }
    // Detailed input is offered for sanitary and electrical only; the stored
    // flag still drives fill and readiness for the other kinds.
    bool isDetails() const;
    bool storedIsDetails() const { return FIsDetails; }
    // Switches between the two descriptions without emptying either list, so the systems survive a
    // change to detailed input and back.
    void setIsDetails(bool value) { FIsDetails = value; }
    TPirdTecType tecType() const { return FTecType; }

    int sysCount() const { return int(FSystems.size()); }
    // Index arguments out of range raise std::out_of_range.
    TPirdSys *GetPirdSys(int index) const;
    void SetPirdSys(int index, TPirdSys *sys);
    // The container owns the new system. The result is nullptr for a kind it does not know, so
    // check it before use.
    TPirdSys *AddSys(TPirdTecType kind);
    void DeleteSys(int index);
    // The id is the element's GUId(); index is written only when a system is found.
    TPirdSys *GetSysByID(const QString &id, int &index) const;

    int tecCount() const { return int(FTecs.size()); }
    // The pointer stays owned by the container and dangles after DeleteTec or Clear.
    TPirdTec *GetPirdTec(int index) const;
    void SetPirdTec(int index, TPirdTec *tec);
    TPirdTec *AddTec(const QString &datasetId);
    void DeleteTec(int index);
    TPirdTec *GetTecByID(const QString &id) const;

    TTecAreas areas() const;
    // Values may be negative, which means that the systems serve more than the zone's floor area.
    TTecAreas remAreas() const;
    TPirdStatus status();

    QString Getcaption() const override;
    bool GetModified() const override;
    void ResetModified(bool doUpdateMenu) override;
    TPirdElemType elemtype() const override { return TPirdElemType::eltPirdTechnical; }
    bool IsReadyForCalculus(QString &message) override;
    void WriteToProjectFile(TPirdFileWriter &file, const QString &indent) override;
    void ReadFromProjectFile(TPirdFileReader &file) override;

    // With initialise set, equip is set up first; without it the rows are added to those already
    // there.
    virtual void FillLCA(TLCAEquip &equip, bool initialise);
    virtual void CalcLCA(TLCAPhasesOutput &result);

  private:
    // While false, FillLCA adds nothing, readiness passes and status gives staNOT.
    bool FIsValid = true;
    // Owned. Deleting through the base pointer reaches the concrete class because the destructor
    // inherited from TPirdElem is virtual.
    QList<TPirdSys *> FSystems;
    bool FIsDetails = false;
    QList<TPirdTec *> FTecs;
    // Has no default here; the constructor sets it, and its number goes into the project file.
    TPirdTecType FTecType;
};

// One row of the calculation: a dataset, a factor and a lifespan. Unlike a system it carries no
// areas per zone.
class TPirdTec : public TPirdElem
{
  public:
    explicit TPirdTec(TPirdElem *aParent);

    // Names the dataset, not this element. GetTecByID searches by GUId() instead.
    QString id;
    // Must be above 0 to be ready. A directly constructed item starts at 0, one from AddTec at 1.
    double factor = 0;
    // In years; the constructor replaces the 0 with 20 or 30 when the parent is a TPirdTechnical.
    int lifespan = 0;

    void FillLCA(TLCAEquip &equip, bool initialise) const;
    TLCAPhasesOutput impacts() const;

    bool IsReadyForCalculus(QString &message) override;
    void WriteToProjectFile(TPirdFileWriter &file, const QString &indent) override;
    void ReadFromProjectFile(TPirdFileReader &file) override;
};

// ---------------------------------------------------------------------------
// Systems

class TPirdSys : public TPirdElem
{
  public:
    TPirdSys(TPirdElem *aParent, TTecCateg categ);

    // A reference to the stored areas; copy it before altering zones for one calculation, as
    // TPirdTechnical::FillLCA does.
    const TTecAreas &areas() const { return FAreas; }
    double GetArea(int category) const { return TecArea(FAreas, category); }
    void SetArea(int category, double value) { SetTecArea(FAreas, category, value); }
    double areaTot() const;
    QString name() const { return FName; }
    void setName(const QString &value) { FName = value; }
    int lifespan() const { return FLifespan; }
    void setLifespan(int value) { FLifespan = value; }
    bool lifespanAuto() const { return FLifespanAuto; }
    void setLifespanAuto(bool value) { FLifespanAuto = value; }
    // The lifespan in force. With FLifespan at 25, LS() gives 25 while the automatic flag is off
    // and DefaultLS() while it is on; the typed 25 is kept for later.
    int LS() const { return FLifespanAuto ? DefaultLS() : FLifespan; }
    int DefaultLS() const;

    // Caption and name are the same string, so changing either one changes both.
    QString Getcaption() const override { return FName; }
    void Setcaption(const QString &value) override { FName = value; }

    // Each value followed by one blank.
    QString AreasToText() const;
    // A field that is not a number reads 0 and adds a warning to `file`
    // when given.
    void AreasFromText(const QString &text, TPirdFileReader *file = nullptr);

    virtual TTecCateg Category() const = 0;
    // Takes the areas as an argument instead of reading FAreas, so that the container can pass a
    // copy in which zones that do not count are set to 0.
    virtual void FillLCA(TLCAEquipInputs &inputs, const TTecAreas &areas) const = 0;
    TLCAPhasesOutput impacts() const { return CalcLCA(); }
    TLCAPhasesOutput CalcLCA() const;
    void CalcLCAForAffect(int category, TLCAPhasesOutput &result) const;

  protected:
    // The calculation settings the rows depend on.
    TTecLCAContext LCAContext() const;
    bool LifespanCheck(QString &message) const;
    // Reads the common keys of a block into the list and applies name,
    // areas, lifespan and lifespanAuto.
    QStringList ReadCommon(TPirdFileReader &file);
    void WriteCommonAreas(TPirdFileWriter &file, const QString &ind) const;
    void WriteCommonLifespan(TPirdFileWriter &file, const QString &ind) const;
    int TecDefault(TTecCateg categ) const;

    // Starts at 0 in all zones, so a new system serves no floor area.
    TTecAreas FAreas{};
    QString FName;
    int FLifespan = 0;
    // Off by default, so LS() of a system gives FLifespan until this is turned on.
    bool FLifespanAuto = false;
};

// Joins the common part in TPirdSys with the data of this kind in TSysProdData. The other six
// kinds are built in the same way, each with its own data base.
class TPirdSysProd : public TPirdSys, public TSysProdData
{
  public:
    explicit TPirdSysProd(TPirdElem *aParent);
    int EffectiveLifespanBHE() const;
    // Fixed by the class, so a system cannot change its kind; it has to be replaced by a new one
    // from AddSys.
    TTecCateg Category() const override { return TTecCateg::tecProd; }
    void FillLCA(TLCAEquipInputs &inputs, const TTecAreas &areas) const override;
    bool IsReadyForCalculus(QString &message) override;
    void WriteToProjectFile(TPirdFileWriter &file, const QString &indent) override;
    void ReadFromProjectFile(TPirdFileReader &file) override;
};

class TPirdSysDistrib : public TPirdSys, public TSysDistribData
{
  public:
    explicit TPirdSysDistrib(TPirdElem *aParent);
    TTecCateg Category() const override { return TTecCateg::tecDistrib; }
    void FillLCA(TLCAEquipInputs &inputs, const TTecAreas &areas) const override;
    bool IsReadyForCalculus(QString &message) override;
    void WriteToProjectFile(TPirdFileWriter &file, const QString &indent) override;
    void ReadFromProjectFile(TPirdFileReader &file) override;
};

// The only kind here with access to counts by bathroom kind, besides the areas per zone.
class TPirdSysSanitary : public TPirdSys, public TSysSanitaryData
{
  public:
    explicit TPirdSysSanitary(TPirdElem *aParent);
    int GetNbBathroom(int kind) const;
    void SetNbBathroom(int kind, int count);
    TTecCateg Category() const override { return TTecCateg::tecSanitary; }
    void FillLCA(TLCAEquipInputs &inputs, const TTecAreas &areas) const override;
    bool IsReadyForCalculus(QString &message) override;
    void WriteToProjectFile(TPirdFileWriter &file, const QString &indent) override;
    void ReadFromProjectFile(TPirdFileReader &file) override;
};

class TPirdSysElectrical : public TPirdSys, public TSysElectricalData
{
  public:
    explicit TPirdSysElectrical(TPirdElem *aParent);
    TTecCateg Category() const override { return TTecCateg::tecElec; }
    void FillLCA(TLCAEquipInputs &inputs, const TTecAreas &areas) const override;
    bool IsReadyForCalculus(QString &message) override;
    void WriteToProjectFile(TPirdFileWriter &file, const QString &indent) override;
    void ReadFromProjectFile(TPirdFileReader &file) override;
};

// Note the different names for one kind: itVentil in the container, tecVMC as category.
class TPirdSysVentil : public TPirdSys, public TSysVentilData
{
  public:
    explicit TPirdSysVentil(TPirdElem *aParent);
    TTecCateg Category() const override { return TTecCateg::tecVMC; }
    void FillLCA(TLCAEquipInputs &inputs, const TTecAreas &areas) const override;
    bool IsReadyForCalculus(QString &message) override;
    void WriteToProjectFile(TPirdFileWriter &file, const QString &indent) override;
    void ReadFromProjectFile(TPirdFileReader &file) override;
};

// The container skips its floor area limit for this kind, and for TPirdSysSTC as well.
class TPirdSysPV : public TPirdSys, public TSysPVData
{
  public:
    explicit TPirdSysPV(TPirdElem *aParent);
    TTecCateg Category() const override { return TTecCateg::tecPV; }
    void FillLCA(TLCAEquipInputs &inputs, const TTecAreas &areas) const override;
    bool IsReadyForCalculus(QString &message) override;
    void WriteToProjectFile(TPirdFileWriter &file, const QString &indent) override;
    void ReadFromProjectFile(TPirdFileReader &file) override;
};

class TPirdSysSTC : public TPirdSys, public TSysSTCData
{
  public:
    explicit TPirdSysSTC(TPirdElem *aParent);
    TTecCateg Category() const override { return TTecCateg::tecSTC; }
    void FillLCA(TLCAEquipInputs &inputs, const TTecAreas &areas) const override;
    bool IsReadyForCalculus(QString &message) override;
    void WriteToProjectFile(TPirdFileWriter &file, const QString &indent) override;
    void ReadFromProjectFile(TPirdFileReader &file) override;
};
