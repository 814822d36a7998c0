#pragma once

// The LCA reference data of the running program: indicators, the reference
// entries of the connected database with their unit impacts, categories,
// transport legs, the conversion table between data versions, the LCA
// dictionary and the pre-dimensioning tables. Created once at start-up,
// initialised once with the application folders, and connected to a norm
// and data version whenever the LCA settings of the open project apply.
// It never writes a reference table; the only file it writes is the user
// transports file.

#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/LCAPrefs.h"
#include "meImpacts/LCATypes.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>

#include <memory>

class TMemTable;
class TTranslater;
class TOuterCategoryMemo;

// Lookups of single entries read the tables of the last successful Connect;
// layer lifespans by cost element come from dmECCCbat when it exists, the
// fixed lifespans from the rules of LCAFixedLifespans.h.
class TdmLCA : public QObject, public ILCAIndicatorSource, public ILCATranslator
{
    Q_OBJECT
  public:
    explicit TdmLCA(QObject *parent = nullptr);
    ~TdmLCA() override;

    // Makes this module the indicator source and translator of the program
    // (and uninstalls it when destroyed).
    void Install();

    // The pass phrase of the enciphered tables. Init reads it from the
    // options file of the application folder (the parent of the LCA folder)
    // when that holds one, else through GetDatPassPhrase, unless one was set
    // before.
    void SetPassPhrase(const QString &phrase) { FPassPhrase = phrase; }
    QString PassPhrase() const { return FPassPhrase; }

    void Init(const QString &aPathLCA, const QString &aPathPredim);
    bool Connect(const QString &path, TLCANorm calcNorm, const TLCACalcOptions &calcOpts,
                 const QString &userPath, int lang);

    // Why the last Connect failed (the table that could not be loaded);
    // empty after a success. The caller shows it with its own message.
    QString LastError() const { return FLastError; }

    // --- Dictionary
    QString Translate(const QString &id, const QString &val) const;
    QString TranslateNM(const QString &id, const QString &val) const;
    void SetDicoLang(int lang);
    int DicoLang() const;

    // --- Indicators
    int IndicatorsCount() const { return int(Findicators.size()); }
    TLCAIndicator *GetIndicator(int index) const;
    TLCAIndicator *GetIndicatorAtPos(TIndPos aPos) const;
    QString GetIndicatorName(TIndPos aPos) const;
    QString GetIndicatorShortName(TIndPos aPos) const;
    QString GetIndicatorFullName(TIndPos aPos) const;
    QString GetIndicatorDescription(TIndPos aPos) const;
    int GetIndicatorDigits(TIndPos aPos) const;
    QString GetUnitDivisor(bool aM2, bool aYear, bool aShortYear) const;
    QString GetIndicatorUnit(TIndPos aPos, bool aM2, bool aYear, bool aSkipBrakets, bool aShortYear) const;
    QString GetIndicatorNameAndUnit(TIndPos aPos, bool aM2, bool aYear, bool aShortYear) const;
    void GetIndicatorsNameAndUnits(QString &ind1, QString &ind2, QString &ind3, QString &ind4, bool isM2,
                                   bool isY, bool aShortYear) const;
    bool GetPosOfInd(const QString &abr, TIndPos &position) const;
    void SetIndicatorPositions(const TIndPositions &aIndPos) { FIndPos = aIndPos; }
    const TIndPositions &IndicatorPositions() const { return FIndPos; }
    QString GetIndicatorUnitFromAbr(const QString &aAbr) const;
    QString GetIndicatorClassFromAbr(const QString &aAbr) const;
    int GetIndicatorDigitsFromAbr(const QString &aAbr) const;
    QList<TLCAIndicator *> currentIndicators() const;
    TIndPos mainIndicatorPos() const { return FPrefs.mainPos[FDatabase]; }
    TIndPos secondIndicatorPos() const { return FPrefs.secondPos[FDatabase]; }
    const TLCAPrefs &prefs() const { return FPrefs; }

    // ILCAIndicatorSource / ILCATranslator
    const TLCAIndicator *indicatorAtPos(TIndPos pos) const override { return GetIndicatorAtPos(pos); }
    QString translate(const QString &ident, const QString &frenchDefault) const override
    {
        return Translate(ident, frenchDefault);
    }
    int language() const override { return DicoLang(); }

    // --- State
    TLCADataVersion dataVersion() const { return FDataVersion; }
    TLCADataBase database() const { return FDatabase; }
    TLCANorm norm() const { return FNorm; }
    QString pathLCA() const { return FPathLCA; }
    QString pathPredim() const { return FPathPredim; }
    QString userPath() const { return FUserPath; }
    const QLocale &formatSettings() const { return FformatSettings; }
    QChar thousandSeparator() const { return FThousandSeparator; }
    TPredimParams &predimParams() { return FpredimParams; }
    TTranslater *dico() const { return FDico.get(); }

    // --- Pre-dimensioning and user transports
    void LoadPredimFromInitFiles();
    void LoadPredimFromFiles(TMemTable *mtOuv, TMemTable *mtLoc);
    // The parameters, building categories and premises as pre-dimensioning
    // XML, and back.
    QString SavePredim() const;
    bool LoadPredim(const QString &str);
    QString SaveUserTransportsToStr() const;
    void LoadUserTransportsFromStr(const QString &str);
    void SaveUserTransports() const;
    void LoadUserTransports();

    // --- Lookups of single entries and lists
    TMemTable *GetKBM(TLCAObjectType obj) const;
    bool GetInfos(const TGUID &guid, TLCAObjectType obj, TIMat &imat, TLCATransportType useTransport);
    TLCAPhasesOutput GetImpacts(const QString &guid, TLCAObjectType obj);
    bool Exists(const QString &guid, TLCAObjectType obj);
    TLCARef GetRef(const QString &guid, TLCAObjectType obj);
    QString GetName(const QString &guid, TLCAObjectType obj, int lang, bool doShort, bool doID);
    QString GetID(const QString &guid, TLCAObjectType obj);
    QString GetCategory(const QString &guid, TLCAObjectType obj, int lang);
    // outerMemo: the category answer of section indexSec, kept over its
    // layers (see GetFixedLayerLifespan); nullptr asks afresh.
    void GetMatLifespan(TLCAMaterial &mat, const TLCAElement &el, int indexSec, int indexMat, int BLS,
                        TLCANorm calcNorm, const TLCACalcOptions &calcOpts,
                        TOuterCategoryMemo *outerMemo = nullptr) const;
    void GetMoreInfos(TLCAMaterial &mat, const TLCAElement &el, int indexSec, int indexMat, int BLS, int ELS,
                      bool renov, TLCANorm calcNorm, const TLCACalcOptions &calcOpts,
                      TOuterCategoryMemo *outerMemo = nullptr) const;
    // The caller owns the items and frees them before refilling the list.
    void FillListofMaterials(QList<TLCAMatInfo *> &list, int lang, bool addObsolete, bool addCategs,
                             const QString &onecateg);
    void FillListOfEnergyVectors(QList<TLCAMatInfo *> &list, int lang, bool isCateg, bool isNone);
    void FillMaterialDataset(TMemTable *ds, const QString &categ, int lang);
    QString GetCategoriesXML(const QString &typ);

    // The indicator values of the current row of `ds` for positions 1..4:
    // the columns named by each indicator's dbcolumn + suffix.
    TLCAImpacts ReadIndicatorColumns(const TMemTable &ds, const QString &suffix) const;
    static double GetFloatFieldValue(const TMemTable &ds, const QString &column);

    // --- Tables
    TMemTable *mtMaterials() const { return FMaterials; }
    TMemTable *mtUData() const { return FUData; }
    TMemTable *mtTechnical() const { return FTechnical; }
    TMemTable *mtEnergy() const { return FEnergy; }
    TMemTable *mtVehicle() const { return FVehicle; }
    TMemTable *mtComponents() const { return FComponents; }
    TMemTable *mtCateg() const { return FCateg; }
    TMemTable *mtIndicators() const { return FIndicatorsTable; }
    TMemTable *mtConvert() const { return FConvert; }
    TMemTable *mtTransports() const { return FTransports; }
    TMemTable *mtUTransports() const { return FUTransports; }
    TMemTable *mtOko() const { return FOko; }
    TMemTable *mtLux() const { return FLux; }
    TMemTable *mtUVEK() const { return FUVEK; }
    TMemTable *kbmDico() const { return FDicoTable; }
    TMemTable *mtOuvrages() const { return FOuvrages; }
    TMemTable *mtPremises() const { return FPremises; }
    TMemTable *mtMeteo() const { return FMeteo; }
    TMemTable *mtLocal() const { return FLocal; }
    TMemTable *mtLocalEquip() const { return FLocalEquip; }

    // Loads one enciphered table with the module's pass phrase; false (table
    // untouched) when the file is missing or cannot be deciphered.
    bool LoadDatTable(const QString &fileName, TMemTable *table, bool empty, bool resetColumns) const;

    // The derived indicators of the ÖKOBAUDAT and Luxembourg tables.
    static double ComputeIenv(double gwp, double odp, double pocp, double ap, double ep);
    static double ComputeIeco(double iprim, double ienv);
    // The entry kind of an ÖKOBAUDAT row; LCAundefined for a skipped row.
    static TLCAObjectType OkoCategoryToObjectType(int c1, const QString &c2);

  private:
    struct TConnectTables;

    void ErrorBox(const QString &text) const;
    void ClearIndicators(QList<TLCAIndicator *> &list);
    bool LoadIndicators(TLCANorm norm, const TLCACalcOptions &options, TLCADataVersion version,
                        TLCADataBase database, QList<TLCAIndicator *> &indicators,
                        TIndPositions &positions) const;
    void ReadIndicator(TLCAIndicator &ind, const QString &id) const;
    bool LoadKBOBTables(TConnectTables &t, const QString &path, const QString &userPath,
                        TLCADataVersion version, const QList<TLCAIndicator *> &inds);
    bool LoadOkoTables(TConnectTables &t, const QString &folder, TLCADataVersion version,
                       const QList<TLCAIndicator *> &inds) const;
    bool LoadLuxTables(TConnectTables &t, const QString &folder, TLCADataVersion version,
                       const QList<TLCAIndicator *> &inds) const;
    void LoadCategoriesXML(TMemTable *categ, const QString &fileName) const;
    void CommitTables(TConnectTables &t);
    bool LocateEntry(TMemTable *table, const QString &guidText) const;
    void FillMatInfoFromRow(TLCAMatInfo &info, int lang, const QString &categ, const QString &categID);
    QString ConvertedName(const QString &guidText, int lang) const;

    QList<TLCAIndicator *> Findicators;
    TIndPositions FIndPos{};
    QString FPathLCA;
    QString FPathPredim;
    QString FUserPath;
    QString FPassPhrase;
    bool FPassPhraseSet = false;
    QLocale FformatSettings;
    QChar FThousandSeparator = QLatin1Char('\'');
    TPredimParams FpredimParams;
    TLCAPrefs FPrefs;
    TLCADataVersion FDataVersion = TLCADataVersion::datKBOB2011;
    TLCADataBase FDatabase = TLCADataBase::dbKBOB;
    TLCANorm FNorm = TLCANorm::cnMinergieEco;
    std::unique_ptr<TScopedHost<ILCAIndicatorSource>> FIndicatorSourceInstall;
    std::unique_ptr<TScopedHost<ILCATranslator>> FTranslatorInstall;
    mutable QString FLastError;

    TMemTable *FMaterials;
    TMemTable *FUData;
    TMemTable *FTechnical;
    TMemTable *FEnergy;
    TMemTable *FVehicle;
    TMemTable *FComponents;
    TMemTable *FCateg;
    TMemTable *FIndicatorsTable;
    TMemTable *FConvert;
    TMemTable *FTransports;
    TMemTable *FUTransports;
    TMemTable *FOko;
    TMemTable *FLux;
    TMemTable *FUVEK;
    TMemTable *FDicoTable;
    TMemTable *FOuvrages;
    TMemTable *FPremises;
    TMemTable *FMeteo;
    TMemTable *FLocal;
    TMemTable *FLocalEquip;
    std::unique_ptr<TTranslater> FDico;
};

// The module of the running program; set by whoever creates it (the
// application at start-up, tests around their cases).
extern TdmLCA *dmLCA;
