#pragma once

// One materials library (a *.cel file in the materialsdb 1.03 schema): its
// header, its entries, the producer's keys and the loaded signature. Also
// its CSV exchange form and the binary form kept inside the library cache.

#include "common/Errors.h"
#include "materials/MatDBEntries.h"
#include "materials/MaterialsOrigin.h"

#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

class QIODevice;
class XmlDocument;

enum class TMDBClearStage { MSDbCSInit, MSDbCSClear, MSDbCSClearButDoNotFree, MSDbCSFree };

// Raised by TMaterialsDB::add for a duplicate identifier.
class EMaterialsDBError : public EAppError
{
  public:
    explicit EMaterialsDBError(const QString &message) : EAppError(message) {}
    const QString &message() const { return Message(); }
};

// The holder of libraries (the application's material list) answers the
// file under which it lists a library.
class TMaterialsDBOwner
{
  public:
    virtual ~TMaterialsDBOwner() = default;
    virtual QString FileNameOf(const class TMaterialsDB *aDB) const = 0;
};

// Configuration values of the library files, kept in the application
// settings (group "MaterialsDB") with these defaults.
struct TMaterialsDBSettings {
    // The fixed public exponent in the key text form (65537).
    static QString PublicExponent();
    // The producer that publishes files without companyid, and the company
    // identifier given to those files.
    static QString NamedProducer();
    static QString NamedProducerCompanyId();
    // Signing is possible in developer mode only, with the private key read
    // from the file this setting names.
    static bool DeveloperMode();
    static QString SigningKeyFile();

    static const QString DefaultPublicExponent;
    static const QString DefaultNamedProducer;
    static const QString DefaultNamedProducerCompanyId;
};

class TMaterialsDB
{
  public:
    TMaterialsDB(TMaterialsDBOwner *aOwner = nullptr,
                 TMaterialsOrigin anOrigin = TMaterialsOrigin::matorgOther, bool aCanModify = true);
    ~TMaterialsDB();
    TMaterialsDB(const TMaterialsDB &) = delete;
    TMaterialsDB &operator=(const TMaterialsDB &) = delete;

    void clear(TMDBClearStage stage = TMDBClearStage::MSDbCSClear);

    TMaterialsDBOwner *owner() const { return FOwner; }
    TMaterialsOrigin Origin() const { return FOrigin; }
    const QString &LastError() const { return FLastError; }
    QString Company;
    QString CompanyId;
    double CreationDate = 0;
    int Version = 0;
    bool CanModify() const { return FCanModify; }
    bool Modified = false;
    // The private exponent; held in memory only, never written by any form
    // of the library.
    QString PrivateKey;
    QString PublicKey;
    const QString &LoadedSig() const { return FLoadedSig; }
    int LoadedSigVer() const { return FLoadedSigVer; }

    int Count() const { return int(FMatList.size()); }
    // Raises std::out_of_range for an index outside the list.
    TBasicMaterialDB *GetMaterials(int idx) const;

    // Takes ownership of mat when it is appended. Raises EMaterialsDBError
    // when another entry has the same identifier (case ignored).
    int add(TBasicMaterialDB *mat, const QString &aCompany = QString());
    // Removes mat from the list; frees it when FreeMat (also when it was not
    // listed).
    void Delete(TBasicMaterialDB *mat, bool FreeMat);
    int IndexOfMaterialId(const QString &anId) const;
    int IndexOfMaterialGbId(const QString &aGbId) const;
    int IndexOfMaterialCompanyRef(const QString &aCompanyRef, const QString &aName) const;
    void importMaterials(const TMaterialsDB *src, bool overideDuplicateMaterial);
    bool CheckAndUpdateMaterialsValidity();
    bool SimplifyAllMaterials();
    void UpdateCompanyAndConsRef(const QString &aCompany);
    QString GetFilename() const;

    // ---- XML file ----
    int LoadFromFile(const QString &aFilename);
    int LoadFromString(const QString &src, const QString &StreamName);
    int LoadFromStream(QIODevice &stream, const QString &displayStreamName);
    int SaveToFile(const QString &aFilename);
    int SaveToStream(QIODevice &stream, const QString &displayStreamName);

    // ---- signature ----
    QString NormalizedText() const;
    QString Sign() const;
    bool verify(const QString &aPublicKey) const;
    static QString HexEncodeLines(const QString &text);
    // Reads the private key from the key file named in the settings, in
    // developer mode only; the file must be readable by its owner alone.
    // False with a reason in LastError otherwise (the key never appears).
    bool LoadSigningKey();

    // ---- CSV ----
    static void GetCSVColumns(TAStrings &columns);
    int SaveToCSVFile(const QString &aFilename);
    int SaveToSimpleCSVFile(const QString &aFilename);
    int LoadFromCSVFile(const QString &aFilename);

    // ---- binary form of the library cache ----
    int BinaryWrite(TMatDBWriter &writer, const QString &displayStreamName) const;
    // Raises EMatDBStreamError for a stream that is cut or does not match.
    int BinaryRead(TMatDBReader &reader, const QString &displayStreamName);

  private:
    int loadFromDocument(const std::function<void(XmlDocument &)> &parse, const QString &displayStreamName);
    void FreeAllMaterials();

    TMaterialsDBOwner *FOwner;
    TMaterialsOrigin FOrigin;
    QString FLastError;
    bool FCanModify;
    QList<TBasicMaterialDB *> FMatList;
    QString FLoadedSig;
    int FLoadedSigVer = 0;
};
