#pragma once

// What the material browser and its editing ask of the program's data
// modules: the material list, the developer flag and the options, the LCA
// settings of the open project and the LCA reference entries. While
// nothing else is installed the program's central data module and LCA
// reference data answer (nothing at all when they do not exist); tests
// install fakes with TScopedHost.

#include "common/HostSlot.h"
#include "meImpacts/LCATypes.h"

#include <QList>
#include <QString>

#include <optional>

class QWidget;
class TMaterialList;

class IMaterialBrowserHost
{
  public:
    virtual ~IMaterialBrowserHost() = default;
    static THostSlot<IMaterialBrowserHost> &Slot();

    // The list of every loaded library; nullptr when none is loaded.
    virtual TMaterialList *MaterialList() const = 0;
    virtual bool DevVersion() const = 0;
    // Layer thicknesses shown in mm (else cm).
    virtual bool ThicknessInMM() const = 0;
    virtual void SetConfString(const QString &ident, const QString &value, const QString &section) = 0;
    // Translates a window through the dictionary (caption and named parts).
    virtual void TranslateForm(QWidget *form) = 0;

    // The list of LCA reference materials, refilled on demand.
    virtual void LCALoadMaterialsList() = 0;
    virtual QList<TLCAMatInfo *> LCAMatList() const = 0;
    // The effective calculation version of the open project, and the data
    // version of its effective calculation options.
    virtual TLCACalcVersion LCAGetCalcVersion() const = 0;
    virtual TLCADataVersion LCACalcDataVersion() const = 0;
    // The project's data version stepped down to one valid for its database.
    virtual TLCADataVersion LCAGetDataVersion() const = 0;
    // The database and data version the LCA reference data has loaded;
    // none when it is not loaded.
    virtual std::optional<TLCADataBase> LCADatabase() const = 0;
    virtual TLCADataVersion LCALoadedDataVersion() const = 0;
    // The total impacts, id and name of a reference material of a code;
    // zero and empty when unknown.
    virtual TLCAImpacts LCAMaterialImpacts(const QString &code) const = 0;
    virtual QString LCAMaterialID(const QString &code) const = 0;
    virtual QString LCAMaterialName(const QString &code) const = 0;
};

// The installed host, else the one over the program's data modules.
IMaterialBrowserHost &MaterialBrowserHost();

// The language key (such as "fr") of the active interface language, in the
// material list's languages.
QString ActiveMaterialLanguage();
