/*
 * Translates windows, data modules and single texts through a dictionary table with one row per
 * ident and one text column per language. Walks over an object tree take each component's ident
 * from its object name, offer the component to the extensions, then treat it by kind. Component
 * texts handled here pass through GetTranslation, which also adds a row for an ident it does not
 * find, so running the program fills the dictionary. During a walk FTranslatingInfo holds the path
 * of the current component and is stored as the origin of new rows. Widget classes not reachable
 * from here are served through replaceable hooks.
 */
#include "common/Translater.h"

#include "common/Clock.h"
#include "common/MemTable.h"

#include <QAction>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>
#include <QVariant>

namespace
{

// Hooks for a program without widgets: false tells the callers that the object has no such texts,
// and the empty lists make TranslateAllForms do nothing.
class TNeutralWidgetHooks final : public TTranslaterWidgetHooks
{
  public:
    bool GetItems(QObject *, QStringList &) override { return false; }
    void SetItems(QObject *, const QStringList &) override {}
    bool GetStatusTexts(QObject *, QString &, QStringList &) override { return false; }
    void SetStatusTexts(QObject *, const QString &, const QStringList &) override {}
    bool IsForm(QObject *) override { return false; }
    QList<QObject *> OpenForms() override { return {}; }
    QList<QObject *> DataModules() override { return {}; }
    void EditTranslations(TTranslater &) override {}
};

// A function-local static is built on first use, so a translater created during static
// initialisation already finds the list.
QList<TTranslater *> &LiveTranslaters()
{
    static QList<TTranslater *> list;
    return list;
}

// The integer syntax of the platform's StrToInt: optional leading blanks and
// sign, then decimal digits or "$" and hexadecimal digits.
bool ReadsAsInteger(const QString &text)
{
    // Used to tell a numeric name suffix from an ident. There is no range check, so digits of any
    // length count, and a trailing blank makes the text no integer.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    bool hex = false;
    if (i < n && text[i] == QLatin1Char('$')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0') &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        // Besides "$1F" the prefix "0x1F" is taken as hexadecimal too.
        hex = true;
        i += 2;
    }
    // A sign or prefix alone, such as "-", "$" or "0x", has no digits and is not an integer;
    // neither is an empty text.
    if (i >= n)
        return false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        const bool ok = hex ? (c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                               (c >= QLatin1Char('A') && c <= QLatin1Char('F')))
                            : (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (!ok)
            return false;
    }
    return true;
}

// The standard dialog texts, registered in this order at creation.
struct TStdText {
    // Becomes the ident with "rsc" in front: "YesToAll" is stored as "rscYesToAll".
    const char *Name;
    const char *Text;
};
// Some names occur twice, and both entries lead to the same row. Without the override flag the
// first text registered stays, so "Abort" keeps "&Abort"; with the flag the later "Abort" replaces
// it.
const TStdText kStdTexts[] = {
    {"OK", "OK"},
    {"Cancel", "Cancel"},
    {"Yes", "&Yes"},
    {"Warning", "Warning"},
    {"Error", "Error"},
    {"Information", "Information"},
    {"Confirm", "Confirm"},
    {"No", "&No"},
    {"Help", "&Help"},
    {"Nohelpavailable", "No help available"},
    {"HelpHelp", "Help"},
    {"Abort", "&Abort"},
    {"Retry", "&Retry"},
    {"All", "&All"},
    {"NoToAll", "N&o to All"},
    {"YesToAll", "Yes to &All"},
    {"OK", "OK"},
    {"Cancel", "Cancel"},
    {"No", "&No"},
    {"Yes", "&Yes"},
    {"Help", "&Help"},
    {"Ignore", "&Ignore"},
    {"Abort", "Abort"},
    {"Retry", "&Retry"},
    {"All", "&All"},
    {"Close", "&Close"},
    {"Open", "Open"},
};

// Finds only properties declared in the class; dynamic properties set on one object do not count.
bool HasProperty(const QObject *obj, const char *name)
{
    return obj->metaObject()->indexOfProperty(name) >= 0;
}

// The property that holds what the user reads as the object's caption;
// nullptr for objects whose text is the user's data (edit boxes) or that
// have none.
const char *CaptionProperty(const QObject *obj)
{
    // inherits() compares class names along the base classes, so no widget header is needed here.
    // These classes come first because their text is user input, which must never be stored as a
    // translatable text.
    if (obj->inherits("QComboBox") || obj->inherits("QListWidget") || obj->inherits("QLineEdit") ||
        obj->inherits("QAbstractSpinBox") || obj->inherits("QTextEdit") || obj->inherits("QPlainTextEdit"))
        return nullptr;
    if (obj->inherits("QGroupBox") || obj->inherits("QMenu"))
        return "title";
    // QAbstractButton covers push buttons, tool buttons, check boxes and radio buttons.
    if (obj->inherits("QLabel") || obj->inherits("QAbstractButton") || obj->inherits("QAction"))
        return "text";
    if (obj->inherits("QDockWidget"))
        return "windowTitle";
    return nullptr;
}

// Qt answers an action's text as its tool tip while none is set; that is no
// hint of its own.
QString CurrentHint(const QObject *obj)
{
    const QString tip = obj->property("toolTip").toString();
    if (const auto *action = qobject_cast<const QAction *>(obj)) {
        // Qt's stand-in drops every "&" and every "...".
        QString text = action->text();
        text.remove(QLatin1Char('&'));
        text.remove(QLatin1String("..."));
        // An action "&Open..." without a tool tip of its own reports "Open", which equals the
        // stripped text. The empty result then keeps GetTranslation from adding a hint row for it.
        if (tip == text.trimmed())
            return QString();
    }
    return tip;
}

void CallHook(QObject *obj, const char *method, int lang)
{
    // The lookup needs the exact signature, such as "BeforeTranslate(int)", and finds only slots,
    // signals and invokable methods. Objects without the method are passed over silently;
    // invokeMethod alone would log a warning for each.
    const QByteArray sig = QByteArray(method) + "(int)";
    if (obj->metaObject()->indexOfMethod(sig.constData()) < 0)
        return;
    try {
        // A direct connection runs the method before this call returns, so BeforeTranslate has
        // finished when the texts are read.
        QMetaObject::invokeMethod(obj, method, Qt::DirectConnection, Q_ARG(int, lang));
    } catch (const std::exception &) {
        // A form's own preparation must not stop its translation.
    }
}

// Buttons, menus, group boxes and tabs take a lone "&" for a mnemonic; one
// that stands before a blank or at the end ("Matériaux & énergie") is the
// word "and", so it is doubled to be shown as written.
QString ShownAsWritten(QString caption)
{
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        // An "&&" is already an escaped ampersand; both characters are skipped so that it is not
        // doubled again.
        if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        // "A & B" becomes "A && B", while "&Save" keeps its mnemonic. The i++ moves on to the
        // second "&" of the pair; otherwise the next round would find it before the blank and
        // double it again without end.
        if (i + 1 == caption.size() || caption[i + 1].isSpace())
            caption.insert(i++, QLatin1Char('&'));
    }
    return caption;
}

bool IsFrame(const QObject *obj)
{
    // property() also reads dynamic properties, so any object can be marked as a frame at run
    // time; unset reads as false.
    return obj->property("translaterFrame").toBool();
}

} // namespace

// Returns the part between the first and the second "__": "btn1__Save" and "btn2__Save__2" both
// give "Save" and so share one dictionary row. An empty result means that the object carries no
// ident.
QString ExtractTranslateIdent(const QString &Name)
{
    // Qt names the parts it builds itself (a wizard's buttons) "__qt__...":
    // they carry Qt's own texts, not the program's.
    if (Name.startsWith(QLatin1String("__qt__")))
        return QString();
    const qsizetype p = Name.indexOf(QLatin1String("__"));
    if (p < 0)
        return QString();
    const QString rest = Name.mid(p + 2);
    // The whole rest is tested before it is cut, so "Label__12" has no ident, whereas
    // "Label__12__x" yields "12".
    if (ReadsAsInteger(rest))
        return QString();
    const qsizetype q = rest.indexOf(QLatin1String("__"));
    return q < 0 ? rest : rest.left(q);
}

// Lines of the form "code=name", which GetLangName and GetLangDesc take apart.
QStringList MainLangsdef()
{
    // Codes and names are paired by position, so both lists must keep the same length and order.
    const QStringList codes{QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("en"),
                            QStringLiteral("it")};
    const QStringList names{QStringLiteral("Français"), QStringLiteral("Deutsch"), QStringLiteral("English"),
                            QStringLiteral("Italian")};
    QStringList out;
    for (int i = 0; i < codes.size(); ++i)
        out << codes[i] + QLatin1Char('=') + names[i];
    return out;
}

// Same line form as MainLangsdef, but German and English have the codes "ger" and "eng" instead of
// "de" and "en", so codes of the two lists cannot be compared directly.
QStringList LCALangsdef()
{
    return {QStringLiteral("fr=Français"), QStringLiteral("ger=German"), QStringLiteral("eng=English"),
            QStringLiteral("it=Italiano")};
}

THostSlot<TTranslaterWidgetHooks> &TTranslaterWidgetHooks::Slot()
{
    return StaticHostSlot<TTranslaterWidgetHooks, TNeutralWidgetHooks>();
}

TTranslaterWidgetHooks &TranslaterWidgetHooks()
{
    return TTranslaterWidgetHooks::Slot().Get();
}

// This is the live list itself, not a copy: creating or destroying a translater while iterating
// over it changes it underneath the loop.
const QList<TTranslater *> &TranslaterList()
{
    return LiveTranslaters();
}

// ---------------------------------------------------------------------------
// TTranslaterExtension

TTranslaterExtension::TTranslaterExtension(TTranslater *aTranslater, const QString &anIdentPrefix)
    : FTranslater(aTranslater), FIdentPrefix(anIdentPrefix)
{
    // The default brackets around the language name in the marker for a missing translation, as in
    // "ident[de]".
    FLangBracket[0] = QLatin1Char('[');
    FLangBracket[1] = QLatin1Char(']');
}

TTranslaterExtension::~TTranslaterExtension() = default;

// The prefix keeps an extension's idents apart from those of the components. Without a translater
// the given text comes back unchanged and isRTF is left alone.
void TTranslaterExtension::TranslateIdent(const QString &ident, const QString &defaultLang, QString &result,
                                          bool &isRTF, const QString &callerIdent)
{
    if (!FTranslater) {
        result = defaultLang;
        return;
    }
    const QString info =
        ClassName() + QStringLiteral(" : ") + FTranslater->TranslatingInfo() + QLatin1Char(' ') + callerIdent;
    result = FTranslater->GetTranslation(FIdentPrefix + ident, defaultLang, info, FTranslater->ActiveLang(),
                                         isRTF, FLangBracket[0], FLangBracket[1]);
}

QString TTranslaterExtension::GetIdent(const QString &componentName)
{
    return ExtractTranslateIdent(componentName);
}

// False means "not mine": the walk asks the next extension and then applies its own treatment. An
// override returns true to claim the object and end both.
bool TTranslaterExtension::TranslateThisObject(QObject *, const QString &)
{
    return false;
}

// ---------------------------------------------------------------------------
// TTranslater

TTranslater::TTranslater(TMemTable *aDico, int aLang, bool aOverrideTranslatedValue)
    : FDkBkg(0xF0, 0xF0, 0xF0), FLHiBkg(Qt::white), FLDkBkg(Qt::white), FSelFont(Qt::black),
      FNorFont(Qt::black), FSelColor(0x99, 0xB4, 0xD1), FActiveLang(aLang), FDico(aDico),
      FOverrideTranslatedValue(aOverrideTranslatedValue)
{
    // The results are dropped; the calls are made for their side effect of adding missing rows.
    // This already uses, and if need be opens, the dictionary, so the table has to be usable when
    // the translater is created.
    for (const TStdText &t : kStdTexts)
        TranslateNotManual(QStringLiteral("rsc") + QLatin1String(t.Name), QString::fromLatin1(t.Text));
    // Comes last because the destructor does not run when a constructor throws; an earlier entry
    // would then stay in the list as a dangling pointer.
    LiveTranslaters().append(this);
}

TTranslater::~TTranslater()
{
    LiveTranslaters().removeAll(this);
}

QDateTime TTranslater::Now() const
{
    if (FClock)
        return FClock();
    // Stored without a zone, as the dictionary's dates are.
    const QDateTime local = Clock().Now();
    // Cuts the milliseconds and labels the local clock time as UTC without converting it:
    // 14:05:09.730 local time is stored as 14:05:09.
    return QDateTime(local.date(), QTime(local.time().hour(), local.time().minute(), local.time().second()),
                     Qt::UTC);
}

// Keeps the column positions so that each lookup does not search them by name. They are found
// again when another table is set or the table's structure version changes.
const TTranslater::TFieldCache &TTranslater::Fields() const
{
    if (FCache.Table != FDico || (FDico && FCache.Version != FDico->StructureVersion())) {
        FCache = TFieldCache();
        FCache.Table = FDico;
        if (FDico) {
            FCache.Version = FDico->StructureVersion();
            FCache.Ident = FDico->FieldIndex(QStringLiteral("ident"));
            FCache.Maj = FDico->FieldIndex(QStringLiteral("maj"));
            FCache.CreateInfo = FDico->FieldIndex(QStringLiteral("CreateInfo"));
            FCache.IsRTF = FDico->FieldIndex(QStringLiteral("isRTF"));
            // Stops at the first gap: with txt0, txt1 and txt3 only two languages are known. The
            // position in Txt is the language number.
            for (int i = 0;; ++i) {
                const int f = FDico->FieldIndex(QStringLiteral("txt%1").arg(i));
                if (f < 0)
                    break;
                FCache.Txt.push_back(f);
            }
        }
    }
    return FCache;
}

// Without a dictionary or its ident column, defaultLang is returned as it is. isRTF works both
// ways: a new row takes the caller's value, an existing row overwrites it.
QString TTranslater::GetTranslation(const QString &ident, const QString &defaultLang,
                                    const QString &CreationInfo, int LangId, bool &isRTF, QChar bracketOpen,
                                    QChar bracketClose)
{
    QString result = defaultLang;
    if (!FDico)
        return result;
    const TFieldCache &fc = Fields();
    if (fc.Ident < 0)
        return result;
    if (!FDico->Active())
        FDico->Open();

    // Makes untranslated texts visible on screen: ident "Save" gives "Save[de]" when the
    // language's entry in FLangsdef starts with "de=".
    const auto missing = [&] { return ident + bracketOpen + GetLangName(LangId) + bracketClose; };

    // Case does not matter, so "save" and "Save" are the same row. A hit becomes the current row,
    // on which Delete and the field reads below work.
    const bool found = FDico->Locate(fc.Ident, ident, loCaseInsensitive);
    if (!found || FOverrideTranslatedValue) {
        // In override mode the row is built anew from the default text, so its texts in the other
        // languages go with it.
        if (found)
            FDico->Delete();
        // An empty default adds no row; a component without a hint, for instance, leaves no trace
        // in the dictionary.
        if (!defaultLang.isEmpty()) {
            FDico->Append();
            if (fc.IsRTF >= 0)
                FDico->Field(fc.IsRTF)->SetAsBoolean(isRTF);
            FDico->Field(fc.Ident)->SetAsString(ident);
            if (fc.Maj >= 0)
                FDico->Field(fc.Maj)->SetAsDateTime(Now());
            if (fc.CreateInfo >= 0)
                FDico->Field(fc.CreateInfo)->SetAsString(CreationInfo);
            if (!fc.Txt.empty())
                FDico->Field(fc.Txt[0])->SetAsString(defaultLang);
            FDico->Post();
            // A new row holds only the text of language 0, so any other language gets the marker
            // at once.
            if (LangId != 0)
                result = missing();
        } else {
            result.clear();
        }
    } else {
        // The row decides whether the text is RTF; without the column it counts as plain.
        isRTF = fc.IsRTF >= 0 && FDico->Field(fc.IsRTF)->AsBoolean();
        // A language without its text column reads like an untranslated text.
        const QString text = LangId >= 0 && size_t(LangId) < fc.Txt.size()
                                 ? FDico->Field(fc.Txt[size_t(LangId)])->AsString()
                                 : QString();
        // Holds for language 0 too: a row with an empty txt0 shows the marker, not defaultLang.
        if (text.isEmpty())
            return missing();
        result = text;
    }
    // Applies to found texts, to the results of new rows and to emptied ones; the early returns
    // above bypass it.
    if (FAfterTranslationProc)
        result = FAfterTranslationProc(result);
    return result;
}

QString TTranslater::GetTranslation(const QString &ident, const QString &defaultLang,
                                    const QString &CreationInfo, bool &isRTF)
{
    return GetTranslation(ident, defaultLang, CreationInfo, FActiveLang, isRTF, QLatin1Char('['),
                          QLatin1Char(']'));
}

QString TTranslater::Translate(const QString &ident, const QString &defaultLang, const QString &callerIdent)
{
    bool isRTF = false;
    return Translate(ident, defaultLang, callerIdent, isRTF);
}

QString TTranslater::Translate(const QString &ident, const QString &defaultLang, const QString &callerIdent,
                               bool &isRTF)
{
    // An empty ident gives an empty text, not defaultLang.
    if (ident.isEmpty())
        return QString();
    // The prefix separates texts requested by code from those of components: "Save" asked for here
    // is the row "manual_Save", while a button "btn__Save" uses "Save".
    return GetTranslation(QStringLiteral("manual_") + ident, defaultLang,
                          QStringLiteral("Manual call from ") + callerIdent, isRTF);
}

QString TTranslater::TranslateNotManual(const QString &ident, const QString &defaultLang,
                                        const QString &callerIdent, bool &isRTF)
{
    if (ident.isEmpty())
        return QString();
    return GetTranslation(ident, defaultLang, callerIdent, isRTF);
}

// For callers that need neither the RTF flag nor a note of origin; a row added this way has an
// empty CreateInfo.
QString TTranslater::TranslateNotManual(const QString &ident, const QString &defaultLang)
{
    bool isRTF = false;
    return TranslateNotManual(ident, defaultLang, QString(), isRTF);
}

// ---------------------------------------------------------------------------
// Walking forms and modules

QList<QObject *> TTranslater::OwnedComponents(QObject *owner) const
{
    // Pre-order over the object tree, which is creation order within each
    // parent; frames and separate windows keep their own objects.
    QList<QObject *> out;
    // A std::function, since the lambda has to call itself by name. The result is a list of plain
    // pointers gathered before any text is changed, so the objects must stay alive until the
    // caller has gone through it.
    std::function<void(QObject *)> walk = [&](QObject *parent) {
        for (QObject *child : parent->children()) {
            out << child;
            // The frame or window itself is in the list, but its children are not: TranslateFrame
            // handles a frame's children, and a window's are left to its own TranslateForm.
            if (IsFrame(child) || TranslaterWidgetHooks().IsForm(child))
                continue;
            walk(child);
        }
    };
    walk(owner);
    return out;
}

void TTranslater::TranslateForm(QObject *form)
{
    if (!form)
        return;
    // Runs before the caption is read, so what the form sets there is what gets translated.
    CallHook(form, "BeforeTranslate", FActiveLang);
    const QString formName = form->objectName();
    if (HasProperty(form, "windowTitle")) {
        bool rtf = false;
        const QString caption = form->property("windowTitle").toString();
        // The caption's ident comes from the whole object name, so a form needs no "__" in its
        // name for this.
        form->setProperty("windowTitle", GetTranslation(formName + QStringLiteral("_caption"), caption,
                                                        formName + QStringLiteral(".caption"), rtf));
    }
    FTranslatingInfo.clear();
    // Without a dictionary both the walk and AfterTranslate are left out.
    if (!FDico)
        return;
    for (QObject *obj : OwnedComponents(form))
        TranslateComponent(obj, formName);
    FTranslatingInfo.clear();
    CallHook(form, "AfterTranslate", FActiveLang);
}

// Extensions are asked first, even about objects without an ident, and the first to return true
// ends the treatment. Otherwise tables, frames and other objects each take their own branch.
void TTranslater::TranslateComponent(QObject *obj, const QString &pathPrefix)
{
    const QString ident = ExtractTranslateIdent(obj->objectName());
    // Must be set before any text is looked up, because the helpers below pass it on as the origin
    // of new rows.
    FTranslatingInfo = pathPrefix + QLatin1Char('.') + obj->objectName();
    for (auto &ext : FTranslateExtensions)
        if (ext->TranslateThisObject(obj, ident))
            return;
    if (auto *table = qobject_cast<TMemTable *>(obj)) {
        if (FTranslateDatasetWithoutIdent || !ident.isEmpty())
            TranslateFields(table);
    } else if (IsFrame(obj)) {
        // A frame without an ident is skipped together with everything inside it.
        if (!ident.isEmpty())
            TranslateFrame(obj);
    } else if (!ident.isEmpty()) {
        TranslateByClass(obj, ident);
    }
}

// The path starts again with the frame's name, without the form's. Idents contain neither, so
// equal idents in different frames share one translation.
void TTranslater::TranslateFrame(QObject *frame)
{
    const QString name = frame->objectName();
    for (QObject *obj : OwnedComponents(frame))
        TranslateComponent(obj, name);
}

// Unlike a form, a module has only its extensions' objects and its tables translated. With
// TranslateAlsoDataSets false the extensions still run.
void TTranslater::TranslateDatamodule(QObject *module, bool TranslateAlsoDataSets)
{
    if (!module)
        return;
    CallHook(module, "BeforeTranslate", FActiveLang);
    FTranslatingInfo.clear();
    if (FDico) {
        const QString moduleName = module->objectName();
        for (QObject *obj : OwnedComponents(module)) {
            FTranslatingInfo = moduleName + QLatin1Char('.') + obj->objectName();
            const QString ident = ExtractTranslateIdent(obj->objectName());
            bool handled = false;
            for (auto &ext : FTranslateExtensions) {
                if (ext->TranslateThisObject(obj, ident)) {
                    handled = true;
                    break;
                }
            }
            if (handled || !TranslateAlsoDataSets)
                continue;
            if (auto *table = qobject_cast<TMemTable *>(obj))
                if (FTranslateDatasetWithoutIdent || !ident.isEmpty())
                    TranslateFields(table);
        }
    }
    FTranslatingInfo.clear();
    CallHook(module, "AfterTranslate", FActiveLang);
}

void TTranslater::TranslateAllForms()
{
    TTranslaterWidgetHooks &hooks = TranslaterWidgetHooks();
    for (QObject *form : hooks.OpenForms())
        TranslateForm(form);
    for (QObject *module : hooks.DataModules())
        TranslateDatamodule(module, true);
}

// The ident holds the field name but not the table: "fld_Price" is one row for every table with a
// Price field, and without override the first label stored serves them all.
void TTranslater::TranslateFields(TMemTable *dataset)
{
    for (int i = 0; i < dataset->FieldCount(); ++i) {
        TMemField *f = dataset->Field(i);
        bool rtf = false;
        f->SetDisplayLabel(GetTranslation(QStringLiteral("fld_") + f->FieldName(), f->DisplayLabel(),
                                          FTranslatingInfo, rtf));
    }
}

void TTranslater::TranslateHint(QObject *obj, const QString &ident)
{
    if (!HasProperty(obj, "toolTip"))
        return;
    bool rtf = false;
    obj->setProperty("toolTip", GetTranslation(ident + QStringLiteral("_hint"), CurrentHint(obj),
                                               FTranslatingInfo + QStringLiteral(".hint"), rtf));
}

void TTranslater::TranslateCaption(QObject *obj, const QString &ident)
{
    const char *prop = CaptionProperty(obj);
    if (!prop) {
        // A tab's caption belongs to the tab widget and not to the page object, so the hooks have
        // to read and write it.
        TTranslaterWidgetHooks &hooks = TranslaterWidgetHooks();
        QString caption;
        if (hooks.GetTabCaption(obj, caption)) {
            bool rtf = false;
            hooks.SetTabCaption(obj, ShownAsWritten(GetTranslation(ident, caption, FTranslatingInfo, rtf)));
        }
        return;
    }
    bool rtf = false;
    QString text = GetTranslation(ident, obj->property(prop).toString(), FTranslatingInfo, rtf);
    // A label without a buddy shows "&" as it stands, so doubling it would put two on the screen.
    if (!obj->inherits("QLabel"))
        text = ShownAsWritten(text);
    obj->setProperty(prop, text);
}

void TTranslater::TranslateItems(QObject *obj, const QString &ident)
{
    QStringList items;
    TTranslaterWidgetHooks &hooks = TranslaterWidgetHooks();
    if (!hooks.GetItems(obj, items))
        return;
    for (int i = 0; i < items.size(); ++i) {
        bool rtf = false;
        // Idents go by position: the second entry of "Unit" is "Unit_items_1". Inserting an entry
        // in the middle of a list therefore makes the later ones read their neighbours' rows.
        items[i] = GetTranslation(ident + QStringLiteral("_items_") + QString::number(i), items[i],
                                  FTranslatingInfo + QStringLiteral(".items[%1]").arg(i), rtf);
    }
    hooks.SetItems(obj, items);
}

// One exception skips the remaining texts of this object only; the walk goes on with the next.
void TTranslater::TranslateByClass(QObject *obj, const QString &ident)
{
    // Errors of one text never stop the walk.
    try {
        TranslateHint(obj, ident);
        // The texts of these are their entries, translated by TranslateItems; this also keeps them
        // away from the tab caption hook.
        const bool listOnly = obj->inherits("QComboBox") || obj->inherits("QListWidget");
        if (!listOnly)
            TranslateCaption(obj, ident);
        QString simple;
        QStringList panels;
        TTranslaterWidgetHooks &hooks = TranslaterWidgetHooks();
        if (hooks.GetStatusTexts(obj, simple, panels)) {
            bool rtf = false;
            simple = GetTranslation(ident + QStringLiteral("_SimpleText"), simple,
                                    FTranslatingInfo + QStringLiteral(".SimpleText"), rtf);
            for (int i = 0; i < panels.size(); ++i)
                panels[i] =
                    GetTranslation(ident + QStringLiteral("_PanelText_") + QString::number(i), panels[i],
                                   FTranslatingInfo + QStringLiteral(".panels[%1].text").arg(i), rtf);
            hooks.SetStatusTexts(obj, simple, panels);
            // An object with status texts is finished here and is not asked for items.
            return;
        }
        TranslateItems(obj, ident);
    } catch (const std::exception &) {
    }
}

// Extensions are asked in the order in which they were added, so one that claims many objects can
// hide those after it. Null is ignored and returned.
TTranslaterExtension *TTranslater::AddTranslaterExtension(TTranslaterExtension *aTranslaterExt)
{
    if (aTranslaterExt)
        FTranslateExtensions.emplace_back(aTranslaterExt);
    return aTranslaterExt;
}

void TTranslater::EditTranslations()
{
    TranslaterWidgetHooks().EditTranslations(*this);
}

// ---------------------------------------------------------------------------
// Languages and the current row

QString TTranslater::GetLangName(int LangId) const
{
    // LangId is the position in FLangsdef; outside the list the number itself is the name, so the
    // marker then reads "ident[7]".
    if (LangId < 0 || LangId >= FLangsdef.size())
        return QString::number(LangId);
    const QString &line = FLangsdef[LangId];
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // "de=Deutsch" gives "de" here and "Deutsch" in GetLangDesc. A line without "=" counts wholly
    // as the name and has no description.
    return eq < 0 ? line : line.left(eq);
}

QString TTranslater::GetLangDesc(int LangId) const
{
    if (LangId < 0 || LangId >= FLangsdef.size())
        return QString::number(LangId);
    const QString &line = FLangsdef[LangId];
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

TMemField *TTranslater::GetFieldOfLang(int langId) const
{
    // Null without a dictionary or without that column, so callers must check. Like the other
    // field getters here it searches by name on each call instead of using the cache.
    return FDico ? FDico->FindField(QStringLiteral("txt%1").arg(langId)) : nullptr;
}

TMemField *TTranslater::Identfield() const
{
    return FDico ? FDico->FindField(QStringLiteral("ident")) : nullptr;
}

TMemField *TTranslater::majfield() const
{
    return FDico ? FDico->FindField(QStringLiteral("maj")) : nullptr;
}

TMemField *TTranslater::CreateInfofield() const
{
    return FDico ? FDico->FindField(QStringLiteral("CreateInfo")) : nullptr;
}

TMemField *TTranslater::isRTFfield() const
{
    return FDico ? FDico->FindField(QStringLiteral("isRTF")) : nullptr;
}

bool TTranslater::IsCurrentRecordIsRTF() const
{
    TMemField *f = isRTFfield();
    // A missing dictionary or column reads as plain text.
    return f && f->AsBoolean();
}

QString TTranslater::CurrentIdent() const
{
    TMemField *f = Identfield();
    return f ? f->AsString() : QString();
}

// Sets the field of the current row and nothing more: starting and posting the change are left to
// the caller. Without an ident field it does nothing.
void TTranslater::SetCurrentIdent(const QString &id)
{
    if (TMemField *f = Identfield())
        f->SetAsString(id);
}
