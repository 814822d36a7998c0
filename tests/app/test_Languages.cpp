// The program speaks the user's language everywhere: in each of the four
// languages, switched as the user switches them, every registered form,
// every menu of the main window, the side panel, the pages of every node of
// the sample project, the messages of its calculation and the texts of its
// reports show words, never an identifier: no "ident[en]" fallback, no raw
// ident (errMsg..., RPT_..., manual_...), no French leftover in another
// language, no caption left empty, no data "&" turned into a mnemonic.
// Every text these look up has its row in the dictionaries. A failure lists
// the idents that lack a text with their French defaults: the work list of
// the translators.

#include "ElementViews.h"
#include "PageWalk.h"
#include "ProgramEnvironment.h"
#include "ReportPrinting.h"

#include "core/ui/AboutBox.h"
#include "core/ui/ElementCommands.h"
#include "core/ui/ProjectTree.h"
#include "core/ui/UpgradeWizard.h"
#include "results/ui/BuildingsCompare.h"
#include "results/ui/ElementLCAPages.h"
#include "results/ui/ElementReportPreview.h"
#include "results/ui/PrefsLCA.h"
#include "results/ui/ResultsPages.h"
#include "results/ui/SelectReportPird.h"
#include "results/ui/ServicesPages.h"
#include "ui/materials/ConstructionsBrowser.h"
#include "ui/materials/ConstructionsListModel.h"
#include "ui/materials/EditMaterials.h"
#include "ui/materials/EditMaterialsWidgets.h"
#include "ui/materials/MaterialFilter.h"
#include "ui/materials/MaterialInspector.h"
#include "ui/materials/MaterialSearch.h"

#include "common/DicoFiles.h"
#include "common/FileUtils.h"
#include "common/MemTable.h"
#include "common/Translater.h"
#include "core/NetworkSettings.h"
#include "core/OptionsFiles.h"
#include "core/ReportServices.h"
#include "core/dmTormeli.h"
#include "materials/Construction.h"
#include "materials/Glaser.h"
#include "materials/MaterialList.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"
#include "results/LCAReportXml.h"
#include "results/ReportEngine.h"
#include "results/ReportModelsModule.h"
#include "results/dmReportLCA.h"
#include "support/LoopbackServers.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{

const char *const kLangCodes[] = {"fr", "de", "en", "it"};

QSet<QString> IdentsOf(const TMemTable &dico)
{
    QSet<QString> idents;
    for (int r = 0; r < dico.TotalRecordCount(); ++r)
        idents.insert(dico.PhysicalRecord(r).AsString(QStringLiteral("ident")).toLower());
    return idents;
}

// The rows a running translator added since it was loaded: idents that the
// program looked up and the dictionary file does not have.
QList<QPair<QString, QString>> AddedRows(const TMemTable &dico, const QSet<QString> &shipped)
{
    QList<QPair<QString, QString>> rows;
    for (int r = 0; r < dico.TotalRecordCount(); ++r) {
        const TMemRecordRef row = dico.PhysicalRecord(r);
        const QString ident = row.AsString(QStringLiteral("ident"));
        if (!shipped.contains(ident.toLower()))
            rows.append({ident, row.AsString(QStringLiteral("txt0"))});
    }
    return rows;
}

// Back to the rows of the file, so that what earlier tests looked up does
// not count here.
void DropAddedRows(TMemTable &dico, const QSet<QString> &shipped)
{
    dico.First();
    while (!dico.Eof()) {
        if (shipped.contains(dico.FieldByName(QStringLiteral("ident"))->AsString().toLower()))
            dico.Next();
        else
            dico.Delete();
    }
}

QString Plain(const QString &text)
{
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// The idents that a text shows instead of words.
QStringList IdentsShown(const QString &text)
{
    static const QRegularExpression fallback(
        QStringLiteral("([A-Za-z_][A-Za-z0-9_.]*)(\\[(?:fr|de|en|it|ger|eng)\\]|\"(?:fr|de|en|it)\")"));
    static const QRegularExpression raw(QStringLiteral("\\b((?:errMsg|RPT_|manual_)[A-Za-z0-9_]*)"));
    QStringList idents;
    for (auto it = fallback.globalMatch(text); it.hasNext();)
        idents << it.next().captured(1);
    for (auto it = raw.globalMatch(text); it.hasNext();) {
        const QString ident = it.next().captured(1);
        if (!idents.contains(ident))
            idents << ident;
    }
    return idents;
}

// The words of a text (three letters or more), in lower case.
QStringList Words(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("\\p{L}{3,}"));
    QStringList words;
    for (auto it = word.globalMatch(text); it.hasNext();)
        words << it.next().captured().toLower();
    return words;
}

// Whether a text holds a word of a language: three letters or more, not
// all capitals (those are abbreviations and norm names: "SIA", "IFC").
bool HasWord(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("\\p{L}{3,}"));
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured();
        if (w != w.toUpper())
            return true;
    }
    return false;
}

// What the user reads of a caption whose "&" marks a mnemonic.
bool DataAmpersandAsMnemonic(const QString &caption)
{
    static const QRegularExpression lone(QStringLiteral("(?:^|[^&])(?:&&)*&(?=\\s|$)"));
    return lone.match(caption).hasMatch();
}

// English texts that stood in the French program: defaults of idents whose
// French comes from the dictionary, captions and names of objects. ("PV"
// and "STC" also name energy vectors of the LCA data.)
bool EnglishInFrench(QString text)
{
    static const QSet<QString> english{QStringLiteral("Free Selection"),
                                       QStringLiteral("Select 25 highest impacts"),
                                       QStringLiteral("Select 25 lowest impacts"),
                                       QStringLiteral("Indicators"),
                                       QStringLiteral("UValue"),
                                       QStringLiteral("never"),
                                       QStringLiteral("Shutter"),
                                       QStringLiteral("Heating"),
                                       QStringLiteral("DHW"),
                                       QStringLiteral("Sanitary"),
                                       QStringLiteral("Electrical"),
                                       QStringLiteral("Area"),
                                       QStringLiteral("Unity"),
                                       QStringLiteral("About"),
                                       QStringLiteral("frModels"),
                                       QStringLiteral("Secure"),
                                       QStringLiteral("Black"),
                                       QStringLiteral("Gray"),
                                       QStringLiteral("Size"),
                                       QStringLiteral("Display"),
                                       QStringLiteral("Value")};
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return english.contains(text.trimmed()) || text.trimmed().startsWith(QLatin1Char('$'));
}

// French texts the program puts into its lists and unit labels, where the
// walk otherwise takes what a list shows for data: in another language each
// reads as that language's text, never as the French one.
const QSet<QString> &FrenchListTexts()
{
    static const QSet<QString> french{
        // technical installations: heat production, distribution, sanitary
        // complexity, photovoltaic peak power per m²
        QStringLiteral("Chaudière à combustion"), QStringLiteral("PAC air-eau"),
        QStringLiteral("PAC saumure-eau"), QStringLiteral("Radiateurs"),
        QStringLiteral("Planchers chauffants"), QStringLiteral("Plafond chauffant ou refroidissant"),
        QStringLiteral("Chauffage à air chaud"), QStringLiteral("Simple"), QStringLiteral("Complexe"),
        QStringLiteral("[Wc/m²]"),
        // excavation machines and lorries
        QStringLiteral("Moyenne"), QStringLiteral("Avec filtre à particuleFAP"),
        QStringLiteral("Sans filtre à particule"), QStringLiteral("Camion 3.5-7.5t"),
        QStringLiteral("Camion 7.5-16t"), QStringLiteral("Camion 16-32t"), QStringLiteral("Camion 32-40t"),
        // pre-dimensioning norm bases
        QStringLiteral("SIA 380/1 et 380/4"), QStringLiteral("Minergie et 380/4"),
        QStringLiteral("Minergie-P et 380/4")};
    return french;
}

bool FrenchOfTheProgram(QString text)
{
    text.remove(QLatin1Char('&'));
    return FrenchListTexts().contains(text.trimmed());
}

struct TShown {
    QString Text;
    bool Caption = false;  // a caption the user expects to read
    bool Mnemonic = false; // "&" marks a mnemonic
    bool Data = false;     // may hold the user's or the libraries' data
};

// The texts of one language, by the place where they are shown.
using TShownTexts = std::map<QString, TShown>;

class TTextCollector
{
  public:
    explicit TTextCollector(TShownTexts &out) : FOut(out) {}

    void Add(const QString &where, const QString &text, bool caption = false, bool mnemonic = false)
    {
        FOut[where] = {text, caption, mnemonic, false};
    }
    void AddData(const QString &where, const QString &text) { FOut[where] = {text, false, false, true}; }

    // Qt answers a caption as the tool tip while none is set.
    void AddHint(const QString &where, const QString &hint, QString caption)
    {
        caption.remove(QLatin1Char('&'));
        if (caption.endsWith(QLatin1String("...")))
            caption.chop(3);
        if (!hint.isEmpty() && hint != caption)
            Add(where + QStringLiteral(".hint"), hint);
    }

    void Action(QAction *a, const QString &where)
    {
        if (a->isSeparator() || !a->isVisible())
            return;
        QObject *named = a->menu() ? static_cast<QObject *>(a->menu()) : a;
        const QString name = where + QLatin1Char('/') + NameOf(named, a->text());
        // Entries the program adds by the dozen (recent files, norms) are
        // data of their menu.
        if (named->objectName().isEmpty() || kNames.contains(named->objectName()))
            AddData(name, a->text());
        else
            Add(name, a->text(), true, true);
        AddHint(name, a->toolTip(), a->text());
        if (QMenu *m = a->menu())
            Menu(m, name);
    }

    void Menu(QMenu *menu, const QString &where)
    {
        if (!FMenus.contains(menu)) {
            FMenus.insert(menu);
            // A menu fills some entries when it opens (the recent lists).
            emit menu->aboutToShow();
        }
        for (QAction *a : menu->actions())
            Action(a, where);
    }

    void Widget(QWidget *root, const QString &where)
    {
        // The window's file, the name a caller gives a report.
        if (root->objectName() == QLatin1String("fmMain") ||
            root->objectName() == QLatin1String("fmReportPreview"))
            AddData(where + QStringLiteral(".title"), root->windowTitle());
        else
            Add(where + QStringLiteral(".title"), root->windowTitle(), root->isWindow());
        if (auto *window = qobject_cast<QMainWindow *>(root))
            for (QAction *a : window->menuBar()->actions())
                Action(a, where + QStringLiteral("/menu"));
        // The context menus of the form.
        for (QMenu *menu : root->findChildren<QMenu *>())
            if (!menu->objectName().isEmpty() && menu->menuAction()->isVisible())
                Menu(menu, where + QLatin1Char('/') + menu->objectName());
        for (QWidget *w : root->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(root) || w->isWindow())
                continue;
            const QString name = where + QLatin1Char('/') + PathOf(w, root);
            if (kNames.contains(w->objectName()))
                AddData(name, Caption(w));
            else
                One(w, name);
        }
    }

  private:
    // Labels that show names, the same in every language: the program's,
    // its maker's, files, databases, the library construction an element
    // was made from and a climate station's reference.
    inline static const QSet<QString> kNames{
        QStringLiteral("laCredits"),       QStringLiteral("laProduct"),
        QStringLiteral("laOriginalFile"),  QStringLiteral("laReference"),
        QStringLiteral("gbDatabase1"),     QStringLiteral("laWinName"),
        QStringLiteral("laTitle"),         QStringLiteral("laValue"),
        QStringLiteral("gbDatabase2"),     QStringLiteral("gbDatabase3"),
        QStringLiteral("meOptionsLangFr"), QStringLiteral("meOptionsLangDe"),
        QStringLiteral("meOptionsLangEn"), QStringLiteral("meOptionsLangIt"),
        QStringLiteral("laOriginalName")};

    static QString Caption(QWidget *w)
    {
        if (auto *label = qobject_cast<QLabel *>(w))
            return label->text();
        if (auto *group = qobject_cast<QGroupBox *>(w))
            return group->title();
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            return button->text();
        return QString();
    }

    static QString NameOf(QObject *o, const QString &fallback)
    {
        return o->objectName().isEmpty() ? QLatin1Char('"') + fallback + QLatin1Char('"') : o->objectName();
    }

    static QString PathOf(QWidget *w, QWidget *root)
    {
        QStringList parts;
        for (QObject *o = w; o && o != root; o = o->parent())
            if (!o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_")))
                parts.prepend(o->objectName());
        if (parts.isEmpty() || parts.last() != w->objectName())
            parts << QStringLiteral("%1@%2")
                         .arg(QString::fromLatin1(w->metaObject()->className()))
                         .arg(quintptr(w), 0, 16);
        return parts.join(QLatin1Char('/'));
    }

    void One(QWidget *w, const QString &name)
    {
        const auto *button = qobject_cast<QAbstractButton *>(w);
        AddHint(name, w->toolTip(), button ? button->text() : QString());
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->pixmap().isNull() && !label->text().isEmpty())
                Add(name, label->text());
        } else if (auto *tool = qobject_cast<QToolButton *>(w)) {
            if (QAction *a = tool->defaultAction())
                Action(a, name);
            else if (tool->icon().isNull() || !tool->text().isEmpty())
                Add(name, tool->text(), tool->icon().isNull(), true);
            if (tool->menu())
                Menu(tool->menu(), name + QStringLiteral("/menu"));
        } else if (button) {
            Add(name, button->text(), button->icon().isNull(), true);
            if (auto *push = qobject_cast<QPushButton *>(w); push && push->menu())
                Menu(push->menu(), name + QStringLiteral("/menu"));
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            if (!group->title().isEmpty())
                Add(name, group->title(), false, true);
        } else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i)) {
                    Add(name + QStringLiteral("[%1]").arg(i), tabs->tabText(i), true, true);
                    if (!tabs->tabToolTip(i).isEmpty())
                        Add(name + QStringLiteral("[%1].hint").arg(i), tabs->tabToolTip(i));
                }
        } else if (auto *bar = qobject_cast<QTabBar *>(w)) {
            if (!qobject_cast<QTabWidget *>(bar->parent()))
                for (int i = 0; i < bar->count(); ++i)
                    Add(name + QStringLiteral("[%1]").arg(i), bar->tabText(i), true, true);
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            if (!combo->isEditable())
                for (int i = 0; i < combo->count(); ++i)
                    AddData(name + QStringLiteral("[%1]").arg(i), combo->itemText(i));
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            View(view, name);
        } else if (auto *browser = qobject_cast<QTextBrowser *>(w)) {
            AddData(name, browser->toPlainText());
        } else if (auto *toolbar = qobject_cast<QToolBar *>(w)) {
            for (QAction *a : toolbar->actions())
                if (!qobject_cast<QToolButton *>(toolbar->widgetForAction(a)) ||
                    !static_cast<QToolButton *>(toolbar->widgetForAction(a))->defaultAction())
                    Action(a, name);
        }
    }

    void View(QAbstractItemView *view, const QString &name)
    {
        QAbstractItemModel *model = view->model();
        if (!model)
            return;
        auto *table = qobject_cast<QTableView *>(view);
        auto *tree = qobject_cast<QTreeView *>(view);
        QHeaderView *header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
        if (header && !header->isHidden())
            for (int c = 0; c < model->columnCount(); ++c)
                if (!header->isSectionHidden(c))
                    Add(name + QStringLiteral(".col%1").arg(c),
                        model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        // The cells: the program's fixed texts sit among the user's data.
        const int rows = qMin(model->rowCount(), 200);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                AddData(name + QStringLiteral("(%1,%2)").arg(r).arg(c),
                        model->index(r, c).data(Qt::DisplayRole).toString());
    }

    TShownTexts &FOut;
    QSet<QMenu *> FMenus;
};

// The forms that a developer maintains the dictionary with keep their own
// fixed texts (they are not translated).
bool Translated(const QString &form)
{
    return form != QLatin1String("fmTranslate") && form != QLatin1String("fmTransEditText");
}

// Pages that the program shows inside its main window, translated with it.
bool Embedded(const QString &form)
{
    return form == QLatin1String("paProjectLCA") || form == QLatin1String("pnItemReport");
}

// The developer's windows speak English whatever the language.
bool ForUsers(const QString &form)
{
    return form != QLatin1String("fmTest") && form != QLatin1String("fmPrepareUpgrade");
}

class TLanguageWalk
{
  public:
    TLanguageWalk()
    {
        EXPECT_TRUE(LoadDicoKbm(FShippedDico, AppDataPath(QStringLiteral("dico.kbm"))));
        EXPECT_TRUE(LoadMeDico(FShippedLCA, AppDataPath(QStringLiteral("LCA/meDico.dat")), {}));
        FShipped = IdentsOf(FShippedDico);
        FShippedLCAIdents = IdentsOf(FShippedLCA);
        for (int lang = 0; lang < 4; ++lang)
            for (const TMemTable *dico : {&FShippedDico, &FShippedLCA})
                for (int r = 0; r < dico->TotalRecordCount(); ++r) {
                    QString text = dico->PhysicalRecord(r).AsString(QStringLiteral("txt%1").arg(lang));
                    text.remove(QLatin1Char('&'));
                    FTexts[lang].insert(text.trimmed());
                    for (const QString &w : Words(text))
                        FWords[lang].insert(w);
                }
    }

    TMemTable &Dico() { return *dmTormeli->dico()->Dico(); }
    TMemTable &LCADico() { return *dmLCA->dico()->Dico(); }

    void Start()
    {
        DropAddedRows(Dico(), FShipped);
        DropAddedRows(LCADico(), FShippedLCAIdents);
    }

    // Every text looked up so far that has no row.
    void CollectAddedRows()
    {
        for (const auto &[ident, french] : AddedRows(Dico(), FShipped))
            FMissing.insert(ident, french);
        for (const auto &[ident, french] : AddedRows(LCADico(), FShippedLCAIdents))
            FMissing.insert(QStringLiteral("meDico.dat: ") + ident, french);
    }

    void Check(int lang, const TShownTexts &texts, const TShownTexts &french)
    {
        for (const auto &[where, shown] : texts) {
            const QString plain = Plain(shown.Text);
            for (const QString &ident : IdentsShown(plain))
                Offend(lang, where, shown.Text, ident);
            if (shown.Mnemonic && DataAmpersandAsMnemonic(shown.Text))
                Offend(lang, where, shown.Text, QStringLiteral("a \"&\" of data shown as a mnemonic"));
            if (lang == 0 && FrenchOfTheProgram(plain))
                FFrenchMet.insert(QString(plain).remove(QLatin1Char('&')).trimmed());
            if (lang == 0 && EnglishInFrench(plain))
                Offend(lang, where, shown.Text, QStringLiteral("English text"));
            if (lang != 0 && FrenchOfTheProgram(plain) &&
                !FTexts[lang].contains(QString(plain).remove(QLatin1Char('&')).trimmed()))
                Offend(lang, where, shown.Text, QStringLiteral("French text of a list"));
            const auto inFrench = french.find(where);
            if (lang == 0 || inFrench == french.end())
                continue;
            if (shown.Caption && shown.Text.isEmpty() && !inFrench->second.Text.isEmpty())
                Offend(lang, where, shown.Text,
                       QStringLiteral("empty caption, French: ") + inFrench->second.Text);
            // A French text left in another language: a text of the program
            // that reads as in French and that the dictionary does not give
            // for this language.
            QString words = plain;
            words = words.remove(QLatin1Char('&')).trimmed();
            if (!shown.Data && plain == Plain(inFrench->second.Text) && HasWord(words) &&
                !FTexts[lang].contains(words) && !KnownWords(lang, words))
                Offend(lang, where, shown.Text,
                       FTexts[0].contains(words) ? QStringLiteral("French text")
                                                 : QStringLiteral("not translated"));
        }
    }

    void Offend(int lang, const QString &where, const QString &text, const QString &what)
    {
        FOffences << QStringLiteral("[%1] %2: \"%3\" (%4)")
                         .arg(QLatin1String(kLangCodes[lang]), where, text.left(120), what);
    }

    QString Report()
    {
        QStringList lines;
        if (!FMissing.isEmpty()) {
            lines << QStringLiteral("Texts without their row (ident: French default):");
            for (auto it = FMissing.cbegin(); it != FMissing.cend(); ++it)
                lines << QStringLiteral("  %1: %2").arg(it.key(), it.value());
        }
        if (!FOffences.isEmpty()) {
            FOffences.removeDuplicates();
            lines << QStringLiteral("Texts shown instead of words:");
            for (const QString &o : FOffences)
                lines << QStringLiteral("  ") + o;
        }
        return lines.join(QLatin1Char('\n'));
    }

    bool Clean() const { return FMissing.isEmpty() && FOffences.isEmpty(); }

    // The French list texts the walk did not meet in the French program:
    // in the other languages it could not have seen them either.
    QStringList FrenchListTextsNotMet() const
    {
        QStringList missed;
        for (const QString &text : FrenchListTexts())
            if (!FFrenchMet.contains(text))
                missed << text;
        return missed;
    }

    // A text put together from words this language's texts use ("Section"
    // reads the same in French and English).
    bool KnownWords(int lang, const QString &text) const
    {
        for (const QString &w : Words(text))
            if (!FWords[lang].contains(w))
                return false;
        return true;
    }

  private:
    TMemTable FShippedDico;
    TMemTable FShippedLCA;
    QSet<QString> FShipped;
    QSet<QString> FShippedLCAIdents;
    QSet<QString> FTexts[4];
    QSet<QString> FWords[4];
    QMap<QString, QString> FMissing;
    QStringList FOffences;
    QSet<QString> FFrenchMet;
};

// Whether a report preview asked for is still to come.
bool PreviewPending(TScriptedMainForm &form)
{
    return dynamic_cast<TResultsPages &>(form.Results()).ElementReportPreviewer().Timer().isActive();
}

void SwitchLanguage(TScriptedMainForm &form, int lang)
{
    EXPECT_TRUE(SwitchProgramLanguage(form, lang)) << "the window never came to language " << lang;
}

// In each of the four languages over the sample opened afresh, the texts
// that collect gathers, checked against the French ones; back in French at
// the end. A fatal failure in collect ends the walk.
void WalkFourLanguages(TLanguageWalk &walk, const std::function<void(TShownTexts &texts)> &collect)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    walk.Start();
    TShownTexts french;
    for (int lang = 0; lang < 4; ++lang) {
        SCOPED_TRACE(kLangCodes[lang]);
        SwitchLanguage(env.Form(), lang);
        env.OpenSample();
        TShownTexts texts;
        collect(texts);
        if (::testing::Test::HasFatalFailure())
            return;
        if (lang == 0)
            french = texts;
        walk.Check(lang, texts, french);
        walk.CollectAddedRows();
    }
    SwitchLanguage(env.Form(), 0);
}

// The main window over every node of the project tree: menus, side panel and
// the page of each node, and the messages of the readiness viewer.
void MainWindowTexts(TScriptedMainForm &form, TShownTexts &out)
{
    TTextCollector collect(out);
    collect.Widget(&form, QStringLiteral("fmMain"));
    for (QMenu *popup : {form.popupModes, form.popupNorms})
        collect.Menu(popup, popup->objectName());
    QAbstractItemModel *model = form.vtProject->model();
    // Nodes are named by their place: their captions change with the language.
    std::function<void(const QModelIndex &, const QString &)> walk = [&](const QModelIndex &parent,
                                                                         const QString &place) {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex index = model->index(r, 0, parent);
            form.vtProject->setCurrentIndex(index);
            // The page is read once the report preview, which follows the
            // focus after a delay, has caught up.
            const QString node = place + QString::number(r + 1);
            EXPECT_TRUE(WaitUntil([&] { return !PreviewPending(form); }, 5000))
                << "the report preview of " << qPrintable(node) << " never came";
            TTextCollector page(out);
            page.Widget(form.pcInfo->currentWidget(), node);
            page.AddData(node + QStringLiteral("/htmlError"), form.htmlError->toPlainText());
            walk(index, node + QLatin1Char('.'));
        }
    };
    walk(QModelIndex(), QStringLiteral("node "));
    // The excavation and preparatory works of the project's LCA options,
    // whichever of the project page's tabs is shown.
    if (QWidget *excavation = form.findChild<QWidget *>(QStringLiteral("tsLCAStd")))
        TTextCollector(out).Widget(excavation, QStringLiteral("LCA options"));
    form.ac__PirdProjectLCA->trigger();
    EXPECT_TRUE(WaitUntil([&] { return form.ActiveInfoSheet() != nullptr && !PreviewPending(form); }, 5000))
        << "the building's LCA page never showed";
    TTextCollector(out).Widget(form.pcInfo->currentWidget(), QStringLiteral("project LCA"));
}

void FormTexts(TProgramEnvironment &env, TShownTexts &out)
{
    for (const TFormCase &c : RegisteredForms()) {
        if (!Translated(c.Name))
            continue;
        std::unique_ptr<QWidget> form = c.Create(env);
        if (!form)
            continue;
        if (Embedded(c.Name))
            dmTormeli->dico()->TranslateForm(form.get());
        form->show();
        EXPECT_TRUE(
            WaitUntil([&] { return form->windowHandle() && form->windowHandle()->isExposed(); }, 5000))
            << qPrintable(c.Name) << " never showed";
        TShownTexts texts;
        TTextCollector(texts).Widget(form.get(), c.Name);
        for (auto &[where, shown] : texts) {
            shown.Data = shown.Data || !ForUsers(c.Name);
            out[where] = shown;
        }
        form->close();
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class TDocumentRecorder : public IReportPreview
{
  public:
    void ShowPreview(const TReportDocument &document) override { Documents.push_back(document); }
    std::vector<TReportDocument> Documents;
};

void DocumentTexts(const TReportDocument &doc, const QString &name, TShownTexts &out)
{
    // The preview's title bar and the PDF show the document's name.
    out[name + QStringLiteral(".name")] = {doc.Name, true, false, false};
    for (int p = 0; p < doc.PageCount(); ++p) {
        int n = 0;
        for (const TReportPrimitive &item : doc.Pages[size_t(p)].Items) {
            const QString text = item.Kind == TReportPrimitive::TKind::Html
                                     ? item.Html
                                     : PrimitiveText(item, p + 1, doc.PageCount());
            out[QStringLiteral("%1 p%2 %3#%4").arg(name).arg(p + 1).arg(item.ViewName).arg(n++)] = {
                text, false, false, true};
        }
    }
}

// The print command's two reports of the sample project.
void ReportTexts(TScriptedMainForm &form, TShownTexts &out)
{
    TPirdProject *project = dmTormeli->project();
    ASSERT_TRUE(project->CalcLCA(-1));
    const TReportOpts opts = dmTormeli->ReportServices().GetReportOpts();
    const TLCANorm norm = dmTormeli->LCAGetCalcNorm();
    const TLCACalcOptions options = dmTormeli->LCAGetCalcOptions();
    const QString xml = LCABuildingToReportXML(project->LCABuilding, norm, options, opts.indicator1,
                                               dmTormeli->ActiveLang(), true, opts.unitType);
    dmReportLCA->PrepareReport(xml, true, 1, 3, opts.unitType, true, true, norm, options);
    DocumentTexts(dmReportLCA->Prepared(), QStringLiteral("LCA report"), out);

    TDocumentRecorder preview;
    const TScopedHost<IReportPreview> installed(preview);
    form.Results().PrepareReportModels(form);
    TReportChecks all;
    for (TReportCheck c : {TReportCheck::RepConstr, TReportCheck::RepHum, TReportCheck::RepModUDyn,
                           TReportCheck::RepModDeph, TReportCheck::RepModLCA, TReportCheck::RepPIRDFirst,
                           TReportCheck::RepPIRDComments, TReportCheck::RepModOri})
        all.insert(c);
    ReportModelsModule()->ShowPirdMaterialReport(all);
    for (const TReportDocument &doc : preview.Documents)
        DocumentTexts(doc, QStringLiteral("construction report"), out);
}

} // namespace

TEST(Languages, EveryTextOfTheProgramInEachLanguage)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TLanguageWalk walk;
    WalkFourLanguages(walk, [&](TShownTexts &texts) {
        form.Messages.clear();
        MainWindowTexts(form, texts);
        FormTexts(env, texts);
        ReportTexts(form, texts);
        for (int i = 0; i < form.Messages.size(); ++i)
            texts[QStringLiteral("message %1").arg(i)] = {form.Messages[i], false, false, true};
    });
    EXPECT_TRUE(walk.Clean()) << walk.Report().toStdString();
    EXPECT_EQ(walk.FrenchListTextsNotMet(), QStringList());
}

namespace
{

// The four languages as the user picks them, with what each must read.
struct TLanguageCase {
    int Lang;
    const char *Yes;          // Qt's standard button
    const char *NoHelp;       // start of the help message
    const char *NoGlazing;    // readiness message of a window without glazing
    const char *NotYourCons;  // start of the question before editing a library construction
    const char *Download;     // the help menu's download of new constructions
    const char *ProjectFiles; // the file type of the buildings to compare
    const char *PrgVer;       // the About box's label of the program's version
    const char *Section;      // the construction editor's first section
    const char *DeleteFirst;  // the question before deleting it
    const char *Total;        // the start of the total below its layers' impacts
    const char *TreeSection;  // the constructions browser's first section
};
const TLanguageCase kLanguages[] = {
    {0, "&Oui", "Aucune aide n'est disponible", "Aucun vitrage n'est choisi",
     "Vous n'êtes pas à l'origine de cette construction!", "&Téléchargement des nouvelles constructions...",
     "Fichiers Varnok (*.pird)", "Prg Ver:", "Section n°1", "Voulez-vous vraiment effacer la section n°1",
     "Total: ", "section 1 ("},
    {1, "&Ja", "Keine Hilfe verfügbar", "Keine Verglasung gewählt",
     "Sie haben diese Konstruktion nicht erstellt!", "&Neue Konstruktionen herunterladen...",
     "Varnok-Dateien (*.pird)", "Programmversion:", "Abschnitt Nr. 1",
     "Wollen Sie den Abschnitt Nr. 1 wirklich löschen?", "Total: ", "Abschnitt 1 ("},
    {2, "&Yes", "No help is available", "No glazing is chosen",
     "You are not the author of this construction!", "&Download new constructions...",
     "Varnok files (*.pird)", "Program version:", "Section no. 1",
     "Do you really want to delete section no. 1?", "Total: ", "section 1 ("},
    {3, "&Sì", "Nessuna guida disponibile", "Nessuna vetrata scelta", "Non è l'autore di questa costruzione!",
     "&Scarica nuove costruzioni...", "File Varnok (*.pird)", "Versione del programma:", "Sezione n° 1",
     "Vuole davvero eliminare la sezione n° 1?", "Totale: ", "sezione 1 ("},
};

// An element of the sample whose construction is a read-only entry of the
// libraries.
TPirdItem *ElementOfLibraryConstruction()
{
    for (TPirdElem *e : dmTormeli->project()->ElementsList())
        if (auto *i = dynamic_cast<TPirdItem *>(e); i && i->LoadMatDB(true) && i->GetMatDB()->readonly)
            return i;
    return nullptr;
}

// The texts of named controls of a window.
template <class W>
void ExpectTexts(QObject &window, std::initializer_list<std::pair<const char *, const char *>> texts)
{
    for (const auto &[name, text] : texts) {
        auto *w = window.findChild<W *>(QLatin1String(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->text(), QString::fromUtf8(text));
    }
}

} // namespace

// Qt's own dialogs (message boxes, file dialogs) speak the language the user
// chose in the Options menu.
TEST(Languages, QtStandardButtonsFollowTheLanguage)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    for (const TLanguageCase &c : kLanguages) {
        SCOPED_TRACE(c.Lang);
        SwitchLanguage(env.Form(), c.Lang);
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QString::fromUtf8(c.Yes));
    }
    SwitchLanguage(env.Form(), 0);
}

// Help > Index: no help file is shipped, and the user is told so in the
// language of the moment, with the file's name.
TEST(Languages, HelpIndexSaysWhenNoHelpCanBeOpened)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    for (const TLanguageCase &c : kLanguages) {
        SCOPED_TRACE(c.Lang);
        SwitchLanguage(form, c.Lang);
        form.Messages.clear();
        form.ac__HelpIndex->trigger();
        ASSERT_EQ(form.Messages.size(), 1);
        const QString message = form.Messages.first();
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.NoHelp))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral(".chm"))) << message.toStdString();
        EXPECT_TRUE(IdentsShown(message).isEmpty()) << message.toStdString();
    }
    SwitchLanguage(form, 0);
    form.Messages.clear();
}

// The help menu names its download of new constructions in the language of
// the moment (not by the materials editor's hidden "update MaterialsDB"),
// and the buildings comparison asks for project files by their name in it.
TEST(Languages, HelpMenuAndFileTypesSpeakTheLanguage)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    for (const TLanguageCase &c : kLanguages) {
        SCOPED_TRACE(c.Lang);
        SwitchLanguage(form, c.Lang);
        EXPECT_EQ(form.ac__UpdateConstructions->text(), QString::fromUtf8(c.Download));

        TfmBuildingsCompare compare(&form);
        QStringList filters;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&filters] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                filters = dialog->nameFilters();
                dialog->reject();
            }
        });
        poll.start();
        compare.bb__Add->click();
        poll.stop();
        EXPECT_EQ(filters, QStringList{QString::fromUtf8(c.ProjectFiles)});
    }
    SwitchLanguage(form, 0);
}

// The message panel beside the tree says in words what keeps an element from
// being calculated.
TEST(Languages, ReadinessMessagesAreWords)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TPirdWindow *window = FirstWindow(*dmTormeli->project());
    ASSERT_NE(window, nullptr);
    window->WinGlazing = nullptr;
    window->WinGlazingCheck = false;
    window->SetModified();
    for (const TLanguageCase &c : kLanguages) {
        SCOPED_TRACE(c.Lang);
        SwitchLanguage(form, c.Lang);
        ASSERT_TRUE(form.SelectTreeNode(window, pnkElement));
        const QString shown = form.htmlError->toPlainText();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.NoGlazing))) << shown.toStdString();
        EXPECT_TRUE(IdentsShown(shown).isEmpty()) << shown.toStdString();
    }
    SwitchLanguage(form, 0);
    env.OpenSample();
}

// The LCA report takes one or two indicators: with none or more than two
// ticked, "Ok" is off and the dialog says why.
TEST(Languages, PrintSelectionSaysTheReportTakesOneOrTwoIndicators)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TfmSelectReportPird form;
    TReportOpts opts;
    opts.indicator1 = 1;
    opts.indicator2 = 3;
    form.Prepare({TReportCheck::RepLCAReport}, opts, true, 1);
    form.show();
    ASSERT_EQ(form.ReportType(), 1);
    QListWidget *list = form.lbIndicators;
    ASSERT_EQ(list->count(), 4);
    const int ticks[][4] = {{1, 0, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 1, 0, 0}};
    for (const auto &t : ticks) {
        int count = 0;
        for (int i = 0; i < 4; ++i) {
            list->item(i)->setCheckState(t[i] ? Qt::Checked : Qt::Unchecked);
            count += t[i];
        }
        SCOPED_TRACE(count);
        const bool takes = count == 1 || count == 2;
        EXPECT_EQ(form.bb__ok->isEnabled(), takes);
        EXPECT_EQ(form.la__IndicatorsOneOrTwo->isVisibleTo(&form), !takes);
    }
    EXPECT_EQ(form.la__IndicatorsOneOrTwo->text(),
              QStringLiteral("Le rapport présente un ou deux indicateurs : cochez-en un ou deux."));
    // The building-physics report takes no indicator.
    form.rgReportType__ReportType_items_0->click();
    EXPECT_TRUE(form.bb__ok->isEnabled());
    EXPECT_FALSE(form.la__IndicatorsOneOrTwo->isVisibleTo(&form));
}

// A category name holding "&" reads as written on a check box, not as a
// mnemonic ("Distrib. _diffusion").
TEST(Languages, DataCaptionsShowTheirAmpersand)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    SwitchLanguage(form, 0);
    auto *legend = form.findChild<QCheckBox *>(QStringLiteral("ckTecDistrib"));
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->text(), QStringLiteral("Distrib. && diffusion"));
    TfmBuildingsCompare compare(&form);
    EXPECT_EQ(compare.rb__MaterialsAndEnergy->text(), QStringLiteral("Matériaux && énergie"));
}

// The French interface shows French words where English ones stood: the
// Part's English defaults keep their idents, the dictionary gives the French.
TEST(Languages, TheFrenchInterfaceHasFrenchWords)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    SwitchLanguage(form, 0);

    TfmSelectReportPird select;
    EXPECT_EQ(select.la__Indicators->text(), QStringLiteral("Indicateurs"));
    EXPECT_EQ(form.vtProject->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Valeur U"));
    ExpectTexts<QAbstractButton>(
        form, {{"radProjElems__FreeSelection", "Sélection libre"},
               {"radProjElems__Highest25", "Sélectionner les 25 impacts les plus élevés"}});

    Tfm__PrefsLCA prefs;
    ExpectTexts<QLabel>(prefs, {{"la__Sanitary", "Sanitaire"},
                                {"la__Electrical", "Electrique"},
                                {"la__STC", "Solaire thermique"},
                                {"la__PV", "Photovoltaïque"}});
    // Colours by their names; one the user mixed by name and web colour.
    TColorBox box;
    EXPECT_EQ(box.itemText(0), QStringLiteral("Noir"));
    box.SetSelected(0x45CCBC);
    EXPECT_EQ(box.currentText(), QStringLiteral("Personnalisée (#BCCC45)"));

    TfmAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("A propos"));

    // The energy table names its uses; an element without condensation
    // says so.
    auto &results = dynamic_cast<TResultsPages &>(form.Results());
    const QStandardItemModel &energy = *results.EnergyPage().gdImpactsEnergyModel;
    EXPECT_EQ(energy.index(1, 0).data().toString(), QStringLiteral("Chauffage"));
    EXPECT_EQ(energy.index(2, 0).data().toString(), QStringLiteral("Eau chaude sanitaire"));
    bool never = false;
    for (TPirdElem *e : dmTormeli->project()->ElementsList()) {
        auto *item = dynamic_cast<TPirdItem *>(e);
        std::unique_ptr<TConstruction> construction = item ? item->GetConstruction() : nullptr;
        TGlaserProblems problems;
        if (!construction ||
            construction->CalcGlaser(item->Getcalcoptions(), problems) != TGlaserRisk::glarisk_never)
            continue;
        form.vtProject->SelectElementNode(item, true);
        form.Results().RefreshElementPage(form, item);
        EXPECT_EQ(results.ElementPage().laGlaserEval->text(), QStringLiteral("jamais"));
        never = true;
        break;
    }
    EXPECT_TRUE(never);
}

// Texts met on the way rather than on a form: the question before editing a
// construction of the libraries, and the upgrade wizard's link to the news
// (the page the dictionary names on the site the user set).
TEST(Languages, QuestionsAndLinksOnTheWaySpeakTheLanguage)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TPirdItem *item = ElementOfLibraryConstruction();
    ASSERT_NE(item, nullptr);
    const QString site = ReadOptionString(NetworkSection, NetworkKeyWebSite, QString(), optMaskAll);
    ASSERT_TRUE(WriteOptionString(optLocation_user, NetworkSection, NetworkKeyWebSite, false,
                                  QStringLiteral("www.varnok.example")));
    for (const TLanguageCase &c : kLanguages) {
        SCOPED_TRACE(c.Lang);
        SwitchLanguage(form, c.Lang);
        form.vtProject->SelectElementNode(item, true);
        form.Messages.clear();
        form.Answers = {mrNo};
        form.ElementCommands->acPird__ItemEditExecute();
        ASSERT_EQ(form.Messages.size(), 1);
        EXPECT_TRUE(form.Messages.first().startsWith(QString::fromUtf8(c.NotYourCons)))
            << form.Messages.first().toStdString();

        QString news;
        QTimer::singleShot(0, [&news] {
            auto *wizard = qobject_cast<TfmUpgrade *>(QApplication::activeModalWidget());
            ASSERT_NE(wizard, nullptr);
            news = wizard->laNews->text();
            wizard->bbCancel->click();
        });
        form.ac__HelpUpgrade->trigger();
        EXPECT_TRUE(news.contains(QStringLiteral(">https://www.varnok.example/nouveautes.htm<")))
            << news.toStdString();
        EXPECT_TRUE(IdentsShown(news).isEmpty()) << news.toStdString();
    }
    WriteOptionString(optLocation_user, NetworkSection, NetworkKeyWebSite, false, site);
    SwitchLanguage(form, 0);
    form.Answers.clear();
    form.Messages.clear();
}

// The words the About box and the construction windows put together with a
// number: the version's label, a section with its number (in the editor's
// tree, on its drawing, in the question before deleting it, in the
// browser's tree) and the total below the layers' impacts. The About box
// made at start-up shows again in the language chosen since.
TEST(Languages, AboutAndTheConstructionWindowsNumberTheirSectionsInTheLanguage)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TPirdItem *item = ElementOfLibraryConstruction();
    ASSERT_NE(item, nullptr);
    for (const TLanguageCase &c : kLanguages) {
        SCOPED_TRACE(c.Lang);
        ASSERT_TRUE(SwitchProgramLanguage(form, c.Lang));

        QString version;
        QTimer::singleShot(0, [&version] {
            auto *about = qobject_cast<TfmAbout *>(QApplication::activeModalWidget());
            ASSERT_NE(about, nullptr);
            version = about->laPrgVer->text();
            about->CloseAbout();
        });
        form.ac__HelpAbout->trigger();
        EXPECT_TRUE(version.startsWith(QString::fromUtf8(c.PrgVer) + QLatin1Char(' ')))
            << version.toStdString();

        // The editor from the element's page, on a new copy of the library's
        // construction; the section is kept, the edit cancelled.
        form.vtProject->SelectElementNode(item, true);
        form.Messages.clear();
        form.Answers = {mrYes, mrNo};
        QString row, label, total;
        QTimer::singleShot(0, [&] {
            auto *editor = qobject_cast<TfmEditMaterials *>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            row = editor->vtSections->model()->index(0, colMaterial).data().toString();
            label = editor->PercentLabelTexts().value(0);
            total = editor->gdItemMaterialsFooter->text();
            editor->SelectPlace({0, -1});
            editor->acSection__DeleteSection->trigger();
            editor->bb__Cancel->click();
        });
        form.ElementCommands->acPird__ItemEditExecute();
        EXPECT_EQ(row.toStdString(), c.Section);
        EXPECT_TRUE(label.startsWith(QString::fromUtf8(c.Section) + QLatin1Char(' '))) << label.toStdString();
        EXPECT_TRUE(total.startsWith(QString::fromUtf8(c.Total))) << total.toStdString();
        ASSERT_EQ(form.Messages.size(), 2);
        EXPECT_EQ(form.Messages[1].toStdString(), c.DeleteFirst);

        QString treeSection;
        QTimer::singleShot(0, [&treeSection] {
            auto *browser = qobject_cast<TfmMaterialsDBSearch *>(QApplication::activeModalWidget());
            ASSERT_NE(browser, nullptr);
            TConstructionsListModel &model = browser->ListModel();
            for (int r = 0; r < model.RowCount() && !browser->FocusedRec(); ++r)
                if (model.RecAt(r)->IsConstruction())
                    browser->FocusRow(r);
            // The tree is filled when the drawing is painted.
            EXPECT_TRUE(WaitUntil([browser] { return browser->SectionsTree()->topLevelItemCount() > 0; }));
            if (browser->SectionsTree()->topLevelItemCount() > 0)
                treeSection = browser->SectionsTree()->topLevelItem(0)->text(0);
            browser->reject();
        });
        form.ac__EditConstructions->trigger();
        EXPECT_TRUE(treeSection.startsWith(QString::fromUtf8(c.TreeSection))) << treeSection.toStdString();
    }
    ASSERT_TRUE(SwitchProgramLanguage(form, 0));
    form.Answers.clear();
    form.Messages.clear();
}

// The construction editor as the element's page opens it, in the four
// languages: every tab, the LCA page's tables and charts of materials and
// of the life cycle included, reads in the language, with no French left
// and no text without its row.
TEST(Languages, EveryTabOfTheConstructionEditorInEachLanguage)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TLanguageWalk walk;
    WalkFourLanguages(walk, [&](TShownTexts &texts) {
        TPirdItem *item = ElementOfLibraryConstruction();
        ASSERT_NE(item, nullptr);
        form.vtProject->SelectElementNode(item, true);
        // The library's construction is edited as a copy; the edit is
        // cancelled.
        form.Answers = {mrYes};
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *editor = qobject_cast<TfmEditMaterials *>(QApplication::activeModalWidget());
            if (!editor)
                return;
            seen = true;
            // Named by the pages' names: their captions change with the
            // language. A page is read from its tab widget's pages, so that
            // a page that is a tab widget itself shows its own tabs.
            ForEachTab(*editor, QString(), [&](QWidget &page, const QString &) {
                QWidget &pages = &page == editor ? page : *page.parentWidget();
                TTextCollector(texts).Widget(&pages, QStringLiteral("fmEditMaterials/") + page.objectName());
            });
            editor->bb__Cancel->click();
        });
        form.ElementCommands->acPird__ItemEditExecute();
        ASSERT_TRUE(seen) << "the construction editor did not open";
    });
    form.Answers.clear();
    form.Messages.clear();
    env.OpenSample();
    EXPECT_TRUE(walk.Clean()) << walk.Report().toStdString();
}

// Tools › constructions on each catalogue product of the sample library:
// its information tab (explanations, links) and its details tab read in the
// language, their headings too.
TEST(Languages, TheCatalogueProductPanelsInEachLanguage)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TLanguageWalk walk;
    WalkFourLanguages(walk, [&](TShownTexts &texts) {
        int products = 0;
        bool links = false;
        QTimer::singleShot(0, [&] {
            auto *browser = qobject_cast<TfmMaterialsDBSearch *>(QApplication::activeModalWidget());
            if (!browser)
                return;
            auto *pages = browser->findChild<QTabWidget *>(QStringLiteral("pc__btk"));
            TConstructionsListModel &model = browser->ListModel();
            for (int r = 0; pages && r < model.RowCount(); ++r) {
                if (!model.RecAt(r)->IsCatalogue())
                    continue;
                browser->FocusRow(r);
                ++products;
                // The whole window on each tab of the product.
                for (int i = 0; i < pages->count(); ++i)
                    if (pages->isTabVisible(i)) {
                        pages->setCurrentIndex(i);
                        TTextCollector(texts).Widget(browser, QStringLiteral("product %1 on %2")
                                                                  .arg(products)
                                                                  .arg(pages->widget(i)->objectName()));
                        if (auto *list = browser->findChild<QWidget *>(QStringLiteral("lvBTKLinks")))
                            links = links || list->isVisibleTo(browser);
                    }
            }
            browser->reject();
        });
        form.ac__EditConstructions->trigger();
        ASSERT_GT(products, 0) << "no catalogue product was shown";
        EXPECT_TRUE(links) << "no product showed its links";
    });
    EXPECT_TRUE(walk.Clean()) << walk.Report().toStdString();
}

// The construction report of the sample in each language: the header of a
// construction of the projects' library names its maker in the language, as
// the report's layer lines and the materials list do.
TEST(Languages, TheConstructionReportNamesTheMakerInTheLanguage)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    TScriptedMainForm &form = env.Form();
    const TKeptReportOptions kept;
    TRecordingPreview preview;
    const TScopedHost<IReportPreview> installed(preview);
    const char *const maker[] = {"Fabricant: Projet", "Hersteller: Projekt", "Manufacturer: Project",
                                 "Produttore: Progetto"};
    const QRegularExpression anyMaker(
        QStringLiteral("(Fabricant|Hersteller|Manufacturer|Produttore): (\\S+)"));
    QTemporaryDir dir;
    for (int lang = 0; lang < 4; ++lang) {
        SCOPED_TRACE(kLangCodes[lang]);
        SwitchLanguage(form, lang);
        env.OpenSample();
        dmTormeli->project()->Mode = TPirdMode::modPHBECO;
        preview.Documents.clear();
        ASSERT_TRUE(PrintChoosing(env, kConstructionReportType)) << "the selection dialog did not come";
        ASSERT_FALSE(preview.Documents.empty());
        const QString pdf = dir.filePath(QStringLiteral("constructions_%1.pdf").arg(lang));
        ExportReportPdf(preview.Documents.back(), pdf);
        const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QStringList makers;
        for (auto it = anyMaker.globalMatch(text); it.hasNext();)
            makers << it.next().captured(0);
        makers.removeDuplicates();
        EXPECT_TRUE(makers.contains(QString::fromUtf8(maker[lang]))) << makers.join(" | ").toStdString();
        // The names the program stores its libraries' makers under show
        // only in English.
        if (lang != 2) {
            for (const QString &m : makers)
                EXPECT_FALSE(m.endsWith(QLatin1String(": Project")) || m.endsWith(QLatin1String(": Custom")))
                    << m.toStdString();
        }
    }
    SwitchLanguage(form, 0);
    env.OpenSample();
}

// The materials the sample project brings are kept in the projects'
// library, a construction of the sample edited as a copy in the user's: the
// material browser (Tools) names the projects' maker in the language, in its
// column, in its list of makers to filter on and in the details of a
// material of that library, and the user's in the details of a new material;
// the constructions browser names the user's so.
TEST(Languages, TheMakersOfTheProgramsOwnLibrariesSpeakTheLanguage)
{
    // What the test saves into the user's library goes with it.
    const TUsersLibraryKept libraryKept;
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    TPirdItem *item = ElementOfLibraryConstruction();
    ASSERT_NE(item, nullptr);
    form.vtProject->SelectElementNode(item, true);
    form.Answers = {mrYes};
    QTimer::singleShot(0, [] {
        auto *editor = qobject_cast<TfmEditMaterials *>(QApplication::activeModalWidget());
        if (!editor)
            return;
        editor->edConstructionName->setText(QStringLiteral("Copie de la façade"));
        editor->bb__Ok->click();
        if (editor->isVisible())
            editor->bb__Cancel->click();
    });
    form.ElementCommands->acPird__ItemEditExecute();
    form.Answers.clear();
    ASSERT_NE(dmTormeli->MaterialList()->GetCustMaterialsDB(false), nullptr);
    ASSERT_GT(dmTormeli->MaterialList()->GetCustMaterialsDB(false)->Count(), 0) << "no copy was kept";
    const char *const project[] = {"Projet", "Projekt", "Project", "Progetto"};
    const char *const custom[] = {"Personnel", "Eigene", "Custom", "Personale"};
    for (int lang = 0; lang < 4; ++lang) {
        SCOPED_TRACE(kLangCodes[lang]);
        SwitchLanguage(form, lang);
        // The company the program gives the library shows only in English.
        const auto named = [lang](const QStringList &shown, const char *const(&names)[4],
                                  const char *company) {
            return shown.contains(QString::fromUtf8(names[lang])) &&
                   (lang == 2 || !shown.contains(QLatin1String(company)));
        };
        QStringList makers, filters;
        QString projectDetail, newDetail;
        QTimer::singleShot(0, [&] {
            auto *browser = qobject_cast<TfmMaterialSearch *>(QApplication::activeModalWidget());
            if (!browser)
                return;
            const QAbstractItemModel &model = *browser->MaterialsView()->model();
            QModelIndex projectRow;
            std::function<void(const QModelIndex &)> rows = [&](const QModelIndex &parent) {
                for (int r = 0; r < model.rowCount(parent); ++r) {
                    makers << model.index(r, mcReference, parent).data().toString();
                    if (!projectRow.isValid() && makers.last() == QString::fromUtf8(project[lang]))
                        projectRow = model.index(r, 0, parent);
                    rows(model.index(r, 0, parent));
                }
            };
            rows(QModelIndex());
            if (auto *list = browser->findChild<QListWidget *>(QStringLiteral("cklReferences")))
                for (int i = 0; i < list->count(); ++i)
                    filters << list->item(i)->text();
            // The maker row of the details, of a listed material and of a
            // new one.
            const auto detail = [browser] {
                const TInspectorModel &details = browser->Inspector()->Model();
                return details.IndexOfDataName(QStringLiteral("Reference")).data().toString();
            };
            if (projectRow.isValid()) {
                browser->MaterialsView()->setCurrentIndex(projectRow);
                projectDetail = detail();
            }
            if (auto *add = browser->findChild<QPushButton *>(QStringLiteral("bbMat__Add"))) {
                add->click();
                newDetail = detail();
                if (auto *cancel = browser->findChild<QPushButton *>(QStringLiteral("bbmat__cancel")))
                    cancel->click();
            }
            browser->reject();
        });
        form.ac__EditMaterials->trigger();
        EXPECT_TRUE(named(makers, project, "Project")) << makers.join(' ').toStdString();
        EXPECT_TRUE(named(filters, project, "Project")) << filters.join(' ').toStdString();
        EXPECT_EQ(projectDetail.toStdString(), project[lang]);
        EXPECT_EQ(newDetail.toStdString(), custom[lang]);

        QStringList references;
        QTimer::singleShot(0, [&] {
            auto *browser = qobject_cast<TfmMaterialsDBSearch *>(QApplication::activeModalWidget());
            if (!browser)
                return;
            TConstructionsListModel &model = browser->ListModel();
            for (int r = 0; r < model.RowCount(); ++r)
                references << model.index(r, ccReference).data().toString();
            browser->reject();
        });
        form.ac__EditConstructions->trigger();
        EXPECT_TRUE(named(references, custom, "Custom")) << references.join(' ').toStdString();
    }
    SwitchLanguage(form, 0);
    env.OpenSample();
}

namespace
{

// The folder beside the sample project in the user folder, for the type a
// file dialog gives a folder.
const QString kSubfolder = QStringLiteral("Plans");

// What a file dialog a command opens shows: its filters and, when it lists
// projects, the types it gives the project file and the folder beside it in
// the user folder, read once the dialog has listed the folder (or after five
// seconds).
struct TFileDialogSeen {
    bool shown = false;
    QStringList filters;
    QString projectType;
    QString folderType;
};

TFileDialogSeen FileDialogOf(const std::function<void()> &command, const QString &folder,
                             bool listsProjects = true)
{
    TFileDialogSeen seen;
    QElapsedTimer since;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (!seen.shown) {
            seen.shown = true;
            seen.filters = dialog->nameFilters();
            dialog->setDirectory(folder);
            since.start();
        }
        if (auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) {
            const QAbstractItemModel &files = *view->model();
            for (int r = 0; r < files.rowCount(view->rootIndex()); ++r) {
                const QString name = files.index(r, 0, view->rootIndex()).data().toString();
                const QString type = files.index(r, 2, view->rootIndex()).data().toString();
                if (name == QLatin1String("maison.pird"))
                    seen.projectType = type;
                else if (name == kSubfolder)
                    seen.folderType = type;
            }
        }
        if (!listsProjects || (!seen.projectType.isEmpty() && !seen.folderType.isEmpty()) ||
            since.elapsed() > 5000)
            dialog->reject();
    });
    poll.start();
    command();
    poll.stop();
    return seen;
}

} // namespace

// The file dialogs in the four languages: their filters name the types in
// the language, and the project files' type column too (the desktop's own
// name of a type follows the desktop's language, so the program names its
// projects itself), a folder's too (Qt's own catalogues of some languages
// lack it); the desktop is told the type's name in the four.
TEST(Languages, FileDialogsNameTheFileTypesInTheLanguage)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TScriptedMainForm &form = env.Form();
    const QString folder = QFileInfo(env.UserFile(QStringLiteral("maison.pird"))).path();
    const struct {
        const char *type, *project, *ostrel, *all, *folder;
    } names[] = {
        {"Fichiers Varnok", "Fichier projet (*.pird)", "Fichiers Ostrel (*.oxp)", "Tous les fichiers (*)",
         "Dossier"},
        {"Varnok-Dateien", "Projektdatei (*.pird)", "Ostrel-Dateien (*.oxp)", "Alle Dateien (*)",
         "Verzeichnis"},
        {"Varnok files", "Project file (*.pird)", "Ostrel files (*.oxp)", "All files (*)", "Folder"},
        {"File Varnok", "File di progetto (*.pird)", "File Ostrel (*.oxp)", "Tutti i file (*)", "Cartella"}};
    ASSERT_TRUE(QDir(folder).mkpath(kSubfolder));
    const auto removeSubfolder = qScopeGuard([&] { QDir(folder).rmdir(kSubfolder); });
    // The program's own registration without the names of the languages (as
    // an older version wrote it) is written again with them at start-up.
    const QString exe = GetExeFileName();
    ASSERT_TRUE(RegisterFileType(QStringLiteral("pird"), TdmTormeli::ApplicationName(), exe, exe,
                                 TdmTormeli::ApplicationName() + QStringLiteral(" files"), false));
    dmTormeli->CheckFilesAssociation();
    for (int lang = 0; lang < 4; ++lang) {
        SCOPED_TRACE(kLangCodes[lang]);
        SwitchLanguage(form, lang);
        const auto &n = names[lang];
        QString typeName, openCommand, description, icon;
        QMap<QString, QString> registered;
        ASSERT_TRUE(GetFileTypeRegistration(QStringLiteral("pird"), false, typeName, openCommand, description,
                                            icon, &registered));
        EXPECT_EQ(registered.value(QLatin1String(kLangCodes[lang])).toStdString(), n.type);

        const TFileDialogSeen open = FileDialogOf([&] { form.ac__FileOpen->trigger(); }, folder);
        ASSERT_TRUE(open.shown);
        EXPECT_EQ(open.projectType, QString::fromUtf8(n.type));

        const TFileDialogSeen save = FileDialogOf([&] { form.ac__FileSaveAs->trigger(); }, folder);
        ASSERT_TRUE(save.shown);
        EXPECT_EQ(save.filters, (QStringList{QString::fromUtf8(n.project), QString::fromUtf8(n.all)}));
        EXPECT_EQ(save.projectType, QString::fromUtf8(n.type));
        EXPECT_EQ(save.folderType, QString::fromUtf8(n.folder));
        EXPECT_EQ(open.folderType, QString::fromUtf8(n.folder));

        const TFileDialogSeen logo =
            FileDialogOf([&] { form.acOptions__ImportCustBMP->trigger(); }, folder, false);
        ASSERT_TRUE(logo.shown);
        EXPECT_EQ(logo.filters, (QStringList{QStringLiteral("BMP (*.bmp)"), QString::fromUtf8(n.all)}));
    }
    SwitchLanguage(form, 0);
}
