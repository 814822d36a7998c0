#pragma once

#include "common/HostSlot.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class TMemTable;
class TMemField;
class TTranslater;

// Every text the user sees comes from one dictionary table (ident, maj,
// CreateInfo, optional isRTF, txt0..txtN, one text column per interface
// language, French in txt0). The translator looks texts up, grows the
// dictionary with every ident it does not know (with the French text the
// program passed in), and translates whole forms by walking their objects.
//
// Forms are walked through QObject alone: an object whose objectName holds
// "__" carries its ident after it ("la__Altitude" -> "Altitude"). Its
// caption is its Qt property "text" (labels, buttons, actions), "title"
// (group boxes, menus) or "windowTitle" (dock widgets), its hint the
// property "toolTip". Item lists and status bar texts, which Qt keeps
// behind widget APIs, are reached through TTranslaterWidgetHooks, which the
// widget library installs. An object with the property "translaterFrame"
// set to true is a frame: its own objects are translated under its name.

// The ident carried by a component name: the text after the first "__" up
// to the next "__"; empty when the name holds no "__" or when that text
// reads as an integer ("Label__12").
QString ExtractTranslateIdent(const QString &Name);

// Language lists (code=name, line k for language k).
QStringList MainLangsdef(); // fr, de, en, it
QStringList LCALangsdef();  // fr, ger, eng, it

// What the translator needs of the widget layer. While the widget library
// has installed nothing, no object has an item list or status texts, none is
// a window of its own, there are no open forms and no data modules, and there
// is no dictionary editor.
class TTranslaterWidgetHooks
{
  public:
    virtual ~TTranslaterWidgetHooks() = default;
    static THostSlot<TTranslaterWidgetHooks> &Slot();
    // Item texts of a list box, combo box or radio group; false when the
    // object has no item list.
    virtual bool GetItems(QObject *obj, QStringList &items) = 0;
    // Replaces the item texts in one update, keeping the selected index.
    virtual void SetItems(QObject *obj, const QStringList &items) = 0;
    // Simple text and panel texts of a status bar; false for anything else.
    virtual bool GetStatusTexts(QObject *obj, QString &simpleText, QStringList &panels) = 0;
    virtual void SetStatusTexts(QObject *obj, const QString &simpleText, const QStringList &panels) = 0;
    // The caption of a page of a tab control, shown on its tab; false for
    // anything else.
    virtual bool GetTabCaption(QObject * /*page*/, QString & /*caption*/) { return false; }
    virtual void SetTabCaption(QObject * /*page*/, const QString & /*caption*/) {}
    // Whether the object is a window of its own (not walked as part of the
    // form that happens to be its parent).
    virtual bool IsForm(QObject *obj) = 0;
    virtual QList<QObject *> OpenForms() = 0;
    virtual QList<QObject *> DataModules() = 0;
    // Opens the dictionary editor modally.
    virtual void EditTranslations(TTranslater &translater) = 0;
};

// The installed hooks, else the neutral ones. Never null.
TTranslaterWidgetHooks &TranslaterWidgetHooks();

// Takes over objects of kinds the translator does not know (reports).
class TTranslaterExtension
{
  public:
    TTranslaterExtension(TTranslater *aTranslater, const QString &anIdentPrefix);
    virtual ~TTranslaterExtension();

    // Looks up prefix + ident in the translator's active language with this
    // extension's brackets; without a translator the result is the default.
    virtual void TranslateIdent(const QString &ident, const QString &defaultLang, QString &result,
                                bool &isRTF, const QString &callerIdent);
    virtual QString GetIdent(const QString &componentName);
    // True when the extension translated the object completely.
    virtual bool TranslateThisObject(QObject *aComponent, const QString &anIdent);
    virtual QString ClassName() const { return QStringLiteral("TTranslaterExtension"); }

    TTranslater *Translater() const { return FTranslater; }
    QString IdentPrefix() const { return FIdentPrefix; }

  protected:
    TTranslater *FTranslater;
    QString FIdentPrefix;
    QChar FLangBracket[2];
};

class TTranslater
{
  public:
    TTranslater(TMemTable *aDico, int aLang, bool aOverrideTranslatedValue);
    ~TTranslater();
    TTranslater(const TTranslater &) = delete;
    TTranslater &operator=(const TTranslater &) = delete;

    QString GetTranslation(const QString &ident, const QString &defaultLang, const QString &CreationInfo,
                           int LangId, bool &isRTF, QChar bracketOpen, QChar bracketClose);
    QString GetTranslation(const QString &ident, const QString &defaultLang, const QString &CreationInfo,
                           bool &isRTF);

    // "manual_" + ident, created with "Manual call from " + callerIdent.
    QString Translate(const QString &ident, const QString &defaultLang, const QString &callerIdent);
    QString Translate(const QString &ident, const QString &defaultLang, const QString &callerIdent,
                      bool &isRTF);
    // The ident as given, created with callerIdent as creation info.
    QString TranslateNotManual(const QString &ident, const QString &defaultLang, const QString &callerIdent,
                               bool &isRTF);
    QString TranslateNotManual(const QString &ident, const QString &defaultLang);

    void TranslateForm(QObject *form);
    void TranslateDatamodule(QObject *module, bool TranslateAlsoDataSets);
    void TranslateAllForms();
    TTranslaterExtension *AddTranslaterExtension(TTranslaterExtension *aTranslaterExt);
    void EditTranslations();

    QString GetLangName(int LangId) const;
    QString GetLangDesc(int LangId) const;
    TMemField *GetFieldOfLang(int langId) const;
    bool IsCurrentRecordIsRTF() const;
    QString CurrentIdent() const;
    void SetCurrentIdent(const QString &id);

    int ActiveLang() const { return FActiveLang; }
    void SetActiveLang(int lang) { FActiveLang = lang; }
    QString ActiveLangName() const { return GetLangName(FActiveLang); }
    TMemTable *Dico() const { return FDico; }
    void SetDico(TMemTable *dico) { FDico = dico; }
    QStringList &Langsdef() { return FLangsdef; }
    const QStringList &Langsdef() const { return FLangsdef; }
    bool OverrideTranslatedValue() const { return FOverrideTranslatedValue; }
    void SetOverrideTranslatedValue(bool value) { FOverrideTranslatedValue = value; }
    bool TranslateDatasetWithoutIdent() const { return FTranslateDatasetWithoutIdent; }
    void SetTranslateDatasetWithoutIdent(bool value) { FTranslateDatasetWithoutIdent = value; }
    QString TranslatingInfo() const { return FTranslatingInfo; }
    using TAfterTranslation = std::function<QString(const QString &)>;
    void SetOnAfterTranslation(TAfterTranslation proc) { FAfterTranslationProc = std::move(proc); }
    const TAfterTranslation &OnAfterTranslation() const { return FAfterTranslationProc; }
    // The clock that stamps new rows; the system clock by default.
    void SetClock(std::function<QDateTime()> clock) { FClock = std::move(clock); }

    // The display labels of a table's fields ("fld_" + field name), for a
    // table that a form shows and no data module owns.
    void TranslateFields(TMemTable *dataset);

    TMemField *Identfield() const;
    TMemField *majfield() const;
    TMemField *CreateInfofield() const;
    TMemField *isRTFfield() const;

    // Colours of the dictionary editor.
    QColor DkBkg() const { return FDkBkg; }
    QColor LHiBkg() const { return FLHiBkg; }
    QColor LDkBkg() const { return FLDkBkg; }
    QColor SelFont() const { return FSelFont; }
    QColor NorFont() const { return FNorFont; }
    QColor SelColor() const { return FSelColor; }
    void SetDkBkg(const QColor &c) { FDkBkg = c; }
    void SetLHiBkg(const QColor &c) { FLHiBkg = c; }
    void SetLDkBkg(const QColor &c) { FLDkBkg = c; }
    void SetSelFont(const QColor &c) { FSelFont = c; }
    void SetNorFont(const QColor &c) { FNorFont = c; }
    void SetSelColor(const QColor &c) { FSelColor = c; }

  private:
    struct TFieldCache {
        const TMemTable *Table = nullptr;
        quint64 Version = ~quint64(0);
        int Ident = -1, Maj = -1, CreateInfo = -1, IsRTF = -1;
        std::vector<int> Txt;
    };
    const TFieldCache &Fields() const;
    void TranslateComponent(QObject *obj, const QString &pathPrefix);
    void TranslateFrame(QObject *frame);
    void TranslateByClass(QObject *obj, const QString &ident);
    void TranslateHint(QObject *obj, const QString &ident);
    void TranslateCaption(QObject *obj, const QString &ident);
    void TranslateItems(QObject *obj, const QString &ident);
    QList<QObject *> OwnedComponents(QObject *owner) const;
    QDateTime Now() const;

    QColor FDkBkg;
    QColor FLHiBkg;
    QColor FLDkBkg;
    QColor FSelFont;
    QColor FNorFont;
    QColor FSelColor;
    bool FTranslateDatasetWithoutIdent = true;
    int FActiveLang = 0;
    TMemTable *FDico = nullptr;
    QString FTranslatingInfo;
    QStringList FLangsdef;
    std::vector<std::unique_ptr<TTranslaterExtension>> FTranslateExtensions;
    bool FOverrideTranslatedValue = false;
    TAfterTranslation FAfterTranslationProc;
    std::function<QDateTime()> FClock;
    mutable TFieldCache FCache;
};

// Every live translator, in creation order.
const QList<TTranslater *> &TranslaterList();
