#pragma once

// The application's material list: every materials library the program
// knows (delivered, user, project and BIM libraries) and, over them, the
// index of usable materials with its alias and gbXML indexes.
//
// Ownership rule: the list owns the libraries and the materials. A reload
// (clear) frees them all, so holders of TMaterial pointers (construction
// layers) must keep the material id and re-resolve it with FindMaterial
// after a reload.

#include "materials/MaterialsDB.h"

#include "materials/MaterialServices.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TMaterial;
class TSimpleMaterialDB;
class TBasicMaterialDB;

class TMaterialList : public IMaterialList, public TMaterialsDBOwner
{
  public:
    // Translation callback: (ident, default text) -> text.
    using TTranslateMatFunc = std::function<QString(const QString &, const QString &)>;

    // aLanguageKeys: the dictionary's languages in order (fr, de, en, it when empty).
    TMaterialList(const QString &aMainFolder, TTranslateMatFunc aTranslate, const QString &aCustFolder,
                  const QStringList &aLanguageKeys = {});
    ~TMaterialList() override;
    TMaterialList(const TMaterialList &) = delete;
    TMaterialList &operator=(const TMaterialList &) = delete;

    static const QString CustomDBName;   // "MaterialsDBCustom"
    static const QString ProjectsDBName; // "ProjectsDBCustom"
    static const QString GbXmlDBName;    // "gbXMLDBCustom"

    void clear();
    // Never raises; problems become lines of aMessages (may be null). The
    // names of constructions removed for missing materials go to
    // aRemovedConstructions when given.
    bool LoadFromDirectories(QStringList *aMessages, QStringList *aRemovedConstructions = nullptr);
    static bool isCustomFilename(const QString &aFileName);
    int AddMaterialsDB(const QString &aFileName, TMaterialsOrigin anOrigin, bool aCanModify, bool aReadOnly,
                       QStringList *aMessages, int anInsertAt = -1);

    TMaterialsDB *GetCustMaterialsDB(bool CreateIfNotFound);
    TMaterialsDB *GetProjMaterialsDB(bool CreateIfNotFound);
    TMaterialsDB *GetGbXmlMaterialsDB(bool CreateIfNotFound);
    TMaterialsDB *MaterialsDBFromOrigin(TMaterialsOrigin origin);
    TMaterialsDB *MaterialsDBFromIndex(int idx) const;
    int MaterialsDBCount() const { return int(FMaterialsDBList.size()); }
    int IndexOfMaterialsDB(const TMaterialsDB *aLibrary) const;
    int IndexOfMaterialsDBFilename(const QString &aFileName) const;
    int IndexOfMaterialsDBCompany(const QString &aCompany) const;
    TMaterialsDB *GetMaterialsDBOfSupplierID(const QString &aCompanyId) const;
    QString GetMaterialsDBFileName(const TMaterialsDB *aLibrary) const;
    QString FileNameOf(const TMaterialsDB *aDB) const override { return GetMaterialsDBFileName(aDB); }
    QList<QPair<QString, TMaterialsDB *>>
    GetMaterialListFromOrigins(const QList<TMaterialsOrigin> &origins) const;
    // Saves every modified library that may be modified. Every library is
    // tried; the failures are raised together afterwards (EMaterialsDBError).
    void SaveMaterialsDBList();
    QString MatDBProjFileName() const;

    // ---- index ----
    int mctCount() const { return int(FMaterialsList.size()); }
    TMaterial *GetMct(int i) const { return FMaterialsList.at(i).second.get(); }
    void AddSimpleMaterialInIndex(TSimpleMaterialDB *matDB, TMaterialsOrigin anOrigin);
    int RemoveMatDBLayerFromIndex(TSimpleMaterialDB *matDB, const QString &aLayerID);
    void RemoveSimpleMaterialFromIndex(TSimpleMaterialDB *matDB);
    TMaterial *FindMaterial(const QString &aMatId, const QString &aPreferedCountry) const override;
    TMaterial *FindGbXmlMaterial(const QString &aGbId) const;
    TBasicMaterialDB *FindMaterialDB(const QString &aUniqName, int &ListId, bool SearchAlsoOldNames) const;
    int FindMaterialDBOrigin(const QString &aUniqName, bool SearchAlsoOldNames) const override;
    QStringList LanguageKeys() const override { return FLanguageKeys; }
    const QStringList &GroupList() const { return FGroupList; }
    const QString &MainFolder() const { return FMainFolder; }
    const QString &CustFolder() const { return FCustFolder; }

  private:
    struct TRegLine {
        QString companyId;
        int version = 0;
        double creationDate = 0;
        QString fileName;
        QString text() const;
    };
    QString msg(const QString &ident, const QString &def, const QString &file) const;
    QList<TRegLine> RegisterMainFolder(QStringList *aMessages);
    TMaterialsOrigin OriginOfCustomFile(const QString &aFileName) const;
    // Library cache of a loading pass (0 main, 1 customs, 2 others) in the
    // custom folder; see the .cpp for the file layout.
    static QString CacheFileName(int aKind);
    QString CacheSourceText(const QList<TRegLine> &aLines, QStringList &aFileDigests) const;
    bool LoadFromCache(const QList<TRegLine> &aLines, int aKind, QStringList &aFileDigests);
    void SaveToCache(const QList<TRegLine> &aLines, int aKind, const QStringList &aFileDigests);
    void LoadPass(const QList<TRegLine> &aLines, int aKind, QStringList *aMessages);
    TMaterialsDB *fixedDB(int &idx, const QString &name, TMaterialsOrigin origin, bool create);
    void removeFromIndexes(const TMaterial *mat);

    TTranslateMatFunc FTranslate;
    QStringList FLanguageKeys;
    QStringList FGroupList;
    QString FMainFolder;
    QString FCustFolder;
    QList<QPair<QString, std::shared_ptr<TMaterial>>> FMaterialsList;
    QList<QPair<QString, TMaterial *>> FMaterialsAliases;
    QList<QPair<QString, TMaterialsDB *>> FMaterialsDBList;
    QList<QPair<QString, TMaterial *>> FMaterialsGbXml;
    int FUserDBIdx = -1;
    int FProjDBIdx = -1;
    int FGbxmlDBIdx = -1;
};
