/*
 * Answers the material browser's questions by forwarding them to two global data modules,
 * dmTormeli and dmLCA. Either pointer may be null, so each call tests it first and falls back to
 * an empty or default value, while the calls that only act do nothing. Callers reach the current
 * host through MaterialBrowserHost(), and ActiveMaterialLanguage() builds on it to pick a language
 * key.
 */
#include "ui/materials/MaterialBrowserHost.h"

#include "common/AppTexts.h"
#include "common/Translater.h"
#include "core/dmTormeli.h"
#include "materials/MaterialList.h"
#include "meImpacts/dmLCA.h"

#include <QWidget>

namespace
{

// The program's central data module and LCA reference data, whichever of
// them exist.
class TTormeliMaterialBrowserHost final : public IMaterialBrowserHost
{
  public:
    TMaterialList *MaterialList() const override { return dmTormeli ? dmTormeli->MaterialList() : nullptr; }
    bool DevVersion() const override { return dmTormeli && dmTormeli->devVersion(); }
    bool ThicknessInMM() const override
    {
        // The options are a bit set, so the one flag is masked out and compared with 0.
        return dmTormeli && (dmTormeli->GetMainFrmOptions() & optThicknessMM) != 0;
    }
    void SetConfString(const QString &ident, const QString &value, const QString &section) override
    {
        if (dmTormeli)
            dmTormeli->SetConfString(ident, value, section);
    }
    void TranslateForm(QWidget *form) override
    {
        // The dictionary can be missing even when the data module exists, so both are tested, in
        // this order.
        if (dmTormeli && dmTormeli->dico())
            dmTormeli->dico()->TranslateForm(form);
    }
    void LCALoadMaterialsList() override
    {
        if (dmTormeli)
            dmTormeli->LCALoadMaterialsList();
    }
    QList<TLCAMatInfo *> LCAMatList() const override
    {
        return dmTormeli ? dmTormeli->LCAMatList() : QList<TLCAMatInfo *>();
    }
    TLCACalcVersion LCAGetCalcVersion() const override
    {
        // A default-constructed options object supplies the fallback, which keeps it in step with
        // the defaults of TLCACalcOptions.
        return dmTormeli ? dmTormeli->LCAGetCalcVersion() : TLCACalcOptions().calcVersion;
    }
    TLCADataVersion LCACalcDataVersion() const override
    {
        return dmTormeli ? dmTormeli->LCAGetCalcOptions().dataVersion : TLCACalcOptions().dataVersion;
    }
    TLCADataVersion LCAGetDataVersion() const override
    {
        return dmTormeli ? dmTormeli->LCAGetDataVersion() : TLCACalcOptions().dataVersion;
    }
    std::optional<TLCADataBase> LCADatabase() const override
    {
        if (!dmLCA)
            return std::nullopt;
        return dmLCA->database();
    }
    TLCADataVersion LCALoadedDataVersion() const override
    {
        // The fallback looks like a real version, so only LCADatabase() tells a caller whether
        // reference data is present.
        return dmLCA ? dmLCA->dataVersion() : TLCACalcOptions().dataVersion;
    }
    TLCAImpacts LCAMaterialImpacts(const QString &code) const override
    {
        return dmLCA ? dmLCA->GetImpacts(code, TLCAObjectType::LCAmat).impTotal : TLCAImpacts{};
    }
    QString LCAMaterialID(const QString &code) const override
    {
        return dmLCA ? dmLCA->GetID(code, TLCAObjectType::LCAmat) : QString();
    }
    QString LCAMaterialName(const QString &code) const override
    {
        return dmLCA ? dmLCA->GetName(code, TLCAObjectType::LCAmat, AppTexts().ActiveLang(), false, false)
                     : QString();
    }
};

} // namespace

THostSlot<IMaterialBrowserHost> &IMaterialBrowserHost::Slot()
{
    return StaticHostSlot<IMaterialBrowserHost, TTormeliMaterialBrowserHost>();
}

IMaterialBrowserHost &MaterialBrowserHost()
{
    return IMaterialBrowserHost::Slot().Get();
}

QString ActiveMaterialLanguage()
{
    // The order matters: ActiveLang() is used as an index into this list, so 2 gives "en".
    static const QStringList standard = {QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("en"),
                                         QStringLiteral("it")};
    const TMaterialList *list = MaterialBrowserHost().MaterialList();
    const QStringList keys = list && !list->LanguageKeys().isEmpty() ? list->LanguageKeys() : standard;
    // An index outside the list falls back to the first key; with the standard list, 7 gives "fr".
    return keys.value(AppTexts().ActiveLang(), keys.value(0));
}
