/*
 * Checks that translating a form finds the named widgets, files their texts as rows in a
 * dictionary table and writes the active language back into the widgets. Dictionary sets up the
 * hooks, the table and the translator; the tests then call TranslateForm or TranslateAllForms and
 * compare widget texts with the CreateInfo column. The French pass has to come before SetGerman,
 * which can only edit rows that exist already. Later passes show either the stored text or a
 * marker such as [de].
 */
#include "common/DicoFiles.h"
#include "common/MemTable.h"
#include "common/Translater.h"
#include "common/widgets/TranslaterWidgetHooks.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

// A form as the program builds them: named children carrying idents.
class TestForm : public QWidget
{
  public:
    // An ident is the part of the object name after the double underscore: la__X gives X, while
    // laPlain has none. The children cover captions, a hint, list items, status texts and an
    // action, plus texts that must stay untouched.
    TestForm()
    {
        setObjectName(QStringLiteral("fmTest"));
        setWindowTitle(QStringLiteral("Essai"));
        auto *layout = new QVBoxLayout(this);
        label = new QLabel(QStringLiteral("Altitude"), this);
        label->setObjectName(QStringLiteral("la__X"));
        label->setToolTip(QStringLiteral("Altitude du lieu"));
        layout->addWidget(label);
        plain = new QLabel(QStringLiteral("sans ident"), this);
        plain->setObjectName(QStringLiteral("laPlain"));
        layout->addWidget(plain);
        edit = new QLineEdit(QStringLiteral("saisie"), this);
        edit->setObjectName(QStringLiteral("ed__Value"));
        layout->addWidget(edit);
        group = new QGroupBox(QStringLiteral("Options"), this);
        group->setObjectName(QStringLiteral("gb__Options"));
        layout->addWidget(group);
        // Its parent is the group, not the form, so it is reached only if the walk goes below the
        // direct children.
        combo = new QComboBox(group);
        combo->setObjectName(QStringLiteral("cb__Kind"));
        combo->addItems({QStringLiteral("Mur"), QStringLiteral("Toit")});
        // A choice other than the first shows later whether the selection survives the replacement
        // of the item texts.
        combo->setCurrentIndex(1);
        status = new QStatusBar(this);
        status->setObjectName(QStringLiteral("sb__Status"));
        // The panel has no object name; its row is found by its position in the status bar, as
        // Status_PanelText_0.
        panel = new QLabel(QStringLiteral("Prêt"), status);
        status->addWidget(panel);
        status->showMessage(QStringLiteral("Bienvenue"));
        layout->addWidget(status);
        action = new QAction(QStringLiteral("&Ouvrir"), this);
        action->setObjectName(QStringLiteral("ac__Open"));
    }

    // Owned through their Qt parents, so they are valid as long as the form is.
    QLabel *label, *plain, *panel;
    QLineEdit *edit;
    QGroupBox *group;
    QComboBox *combo;
    QStatusBar *status;
    QAction *action;
};

struct Dictionary {
    // Declared before Tr, so the translator, which was given a pointer to this table, is destroyed
    // first.
    TMemTable Dico;
    std::unique_ptr<TTranslater> Tr;

    Dictionary()
    {
        InstallTranslaterWidgetHooks();
        DefineDicoFields(Dico);
        Tr = std::make_unique<TTranslater>(&Dico, 0, false);
        // Languages go by their number: in the tests below 1 gives the marker [de], 2 gives [en]
        // and 3 gives [it].
        Tr->Langsdef() = MainLangsdef();
    }
    // Stores a text for language 1 in the column txt1. The row must exist; if not, the ASSERT
    // leaves only this helper and the test goes on with a recorded failure.
    void SetGerman(const QString &ident, const QString &text)
    {
        ASSERT_TRUE(Dico.Locate(QStringLiteral("ident"), ident, loCaseInsensitive)) << ident.toStdString();
        Dico.Edit();
        Dico.FieldByName(QStringLiteral("txt1"))->SetAsString(text);
        Dico.Post();
    }
    QString CreateInfo(const QString &ident)
    {
        return Dico.Locate(QStringLiteral("ident"), ident)
                   ? Dico.FieldByName(QStringLiteral("CreateInfo"))->AsString()
                   : QStringLiteral("<missing>");
    }
};

} // namespace

TEST(TranslaterWidgets, FormTranslatesInFrenchThenGerman)
{
    Dictionary d;
    TestForm form;

    // French: every text keeps its default and the dictionary learns it.
    d.Tr->TranslateForm(&form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Essai"));
    EXPECT_EQ(form.label->text(), QStringLiteral("Altitude"));
    EXPECT_EQ(form.combo->itemText(1), QStringLiteral("Toit"));
    // The title has no widget name to take an ident from, so the form's name with _caption serves
    // as one.
    EXPECT_EQ(d.CreateInfo(QStringLiteral("fmTest_caption")), QStringLiteral("fmTest.caption"));
    EXPECT_EQ(d.CreateInfo(QStringLiteral("X")), QStringLiteral("fmTest.la__X"));
    EXPECT_EQ(d.CreateInfo(QStringLiteral("X_hint")), QStringLiteral("fmTest.la__X.hint"));
    // Each item has its own row, numbered from 0, so "Toit" is Kind_items_1. The group that holds
    // the combo does not appear in the path.
    EXPECT_EQ(d.CreateInfo(QStringLiteral("Kind_items_1")), QStringLiteral("fmTest.cb__Kind.items[1]"));
    EXPECT_EQ(d.CreateInfo(QStringLiteral("Status_SimpleText")),
              QStringLiteral("fmTest.sb__Status.SimpleText"));
    EXPECT_EQ(d.CreateInfo(QStringLiteral("Status_PanelText_0")),
              QStringLiteral("fmTest.sb__Status.panels[0].text"));
    EXPECT_EQ(d.CreateInfo(QStringLiteral("Options")), QStringLiteral("fmTest.gb__Options"));
    EXPECT_EQ(d.CreateInfo(QStringLiteral("Open")), QStringLiteral("fmTest.ac__Open"));
    // No rows for what is not a caption: edit text, combo caption, a
    // component without ident, an action without its own hint.
    EXPECT_EQ(d.CreateInfo(QStringLiteral("Value")), QStringLiteral("<missing>"));
    EXPECT_EQ(d.CreateInfo(QStringLiteral("Kind")), QStringLiteral("<missing>"));
    EXPECT_EQ(d.CreateInfo(QStringLiteral("Open_hint")), QStringLiteral("<missing>"));

    // Options gets no German text here, so that the second pass also covers a row without a
    // translation.
    d.SetGerman(QStringLiteral("fmTest_caption"), QStringLiteral("Versuch"));
    d.SetGerman(QStringLiteral("X"), QStringLiteral("Höhe"));
    d.SetGerman(QStringLiteral("X_hint"), QStringLiteral("Höhe des Ortes"));
    d.SetGerman(QStringLiteral("Kind_items_0"), QStringLiteral("Wand"));
    d.SetGerman(QStringLiteral("Kind_items_1"), QStringLiteral("Dach"));
    d.SetGerman(QStringLiteral("Status_SimpleText"), QStringLiteral("Willkommen"));
    d.SetGerman(QStringLiteral("Status_PanelText_0"), QStringLiteral("Bereit"));
    d.SetGerman(QStringLiteral("Open"), QStringLiteral("Ö&ffnen"));

    d.Tr->SetActiveLang(1);
    // The same form is translated again although its widgets already went through one pass, so the
    // idents must come from the object names and not from the texts shown.
    d.Tr->TranslateForm(&form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Versuch"));
    EXPECT_EQ(form.label->text(), QStringLiteral("Höhe"));
    EXPECT_EQ(form.label->toolTip(), QStringLiteral("Höhe des Ortes"));
    EXPECT_EQ(form.combo->itemText(0), QStringLiteral("Wand"));
    EXPECT_EQ(form.combo->itemText(1), QStringLiteral("Dach"));
    EXPECT_EQ(form.combo->currentIndex(), 1);
    EXPECT_EQ(form.status->currentMessage(), QStringLiteral("Willkommen"));
    EXPECT_EQ(form.panel->text(), QStringLiteral("Bereit"));
    EXPECT_EQ(form.action->text(), QStringLiteral("Ö&ffnen"));
    EXPECT_EQ(form.group->title(), QStringLiteral("Options[de]")); // not translated yet
    EXPECT_EQ(form.plain->text(), QStringLiteral("sans ident"));
    EXPECT_EQ(form.edit->text(), QStringLiteral("saisie"));

    // A text asked for in code and missing in German.
    EXPECT_EQ(d.Tr->Translate(QStringLiteral("Ident"), QStringLiteral("Texte"), QStringLiteral("fmTest")),
              QStringLiteral("manual_Ident[de]"));
    EXPECT_EQ(d.CreateInfo(QStringLiteral("manual_Ident")), QStringLiteral("Manual call from fmTest"));
}

namespace
{

// Records the calls made around a translation. QWidget has no such methods, so Q_OBJECT and
// Q_INVOKABLE publish them for a call by name; a Q_OBJECT class inside a source file also needs
// the moc include at the end.
class HookedForm : public QWidget
{
    Q_OBJECT
  public:
    QList<QString> calls;
    Q_INVOKABLE void BeforeTranslate(int lang) { calls << QStringLiteral("before %1").arg(lang); }
    Q_INVOKABLE void AfterTranslate(int lang) { calls << QStringLiteral("after %1").arg(lang); }
};

} // namespace

TEST(TranslaterWidgets, FramesAndFormHooks)
{
    Dictionary d;
    HookedForm form;
    form.setObjectName(QStringLiteral("fmHost"));
    auto *frame = new QWidget(&form);
    frame->setObjectName(QStringLiteral("fr__Address"));
    // A plain QWidget becomes a frame through this dynamic property, so no special class is
    // needed.
    frame->setProperty("translaterFrame", true);
    auto *inFrame = new QLabel(QStringLiteral("Rue"), frame);
    inFrame->setObjectName(QStringLiteral("la__Street"));
    auto *anonymous = new QWidget(&form);
    // This name has no double underscore and so no ident, although the label inside has one.
    anonymous->setObjectName(QStringLiteral("frPlain"));
    anonymous->setProperty("translaterFrame", true);
    auto *skipped = new QLabel(QStringLiteral("Ville"), anonymous);
    skipped->setObjectName(QStringLiteral("la__City"));

    d.Tr->SetActiveLang(2);
    d.Tr->TranslateForm(&form);
    // Comparing the whole list proves the order, the language number and that each hook ran once.
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(form.calls, (QList<QString>{QStringLiteral("before 2"), QStringLiteral("after 2")}));
    // The marker is built from the ident Street, not from the French text "Rue".
    EXPECT_EQ(inFrame->text(), QStringLiteral("Street[en]"));
    // The frame's name replaces that of the form fmHost in the path.
    EXPECT_EQ(d.CreateInfo(QStringLiteral("Street")), QStringLiteral("fr__Address.la__Street"));
    // A frame without ident is not translated, nor what it holds.
    EXPECT_EQ(skipped->text(), QStringLiteral("Ville"));
    EXPECT_EQ(d.CreateInfo(QStringLiteral("City")), QStringLiteral("<missing>"));
}

TEST(TranslaterWidgets, AllFormsAndRegisteredModules)
{
    Dictionary d;
    TestForm hidden; // never shown: still translated
    // Not a widget, so it has to be registered below to be translated along with the forms.
    QObject module;
    module.setObjectName(QStringLiteral("dmData"));
    auto *table = new TMemTable(&module);
    table->setObjectName(QStringLiteral("taItems"));
    table->AddField(QStringLiteral("Qty"), TFieldType::ftFloat)->SetDisplayLabel(QStringLiteral("Quantité"));
    // The constructor of Dictionary has already made this call; it is repeated here for the object
    // it returns.
    InstallTranslaterWidgetHooks().RegisterDataModule(&module);

    d.Tr->SetActiveLang(3);
    d.Tr->TranslateAllForms();
    EXPECT_EQ(hidden.label->text(), QStringLiteral("X[it]"));
    // A field's label is filed under fld_ and the field name, so the marker shows fld_Qty and not
    // "Quantité".
    EXPECT_EQ(table->Field(0)->DisplayLabel(), QStringLiteral("fld_Qty[it]"));
}

#include "test_TranslaterWidgets.moc"
