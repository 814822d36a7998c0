#include "common/widgets/ControlUtils.h"

#include "common/UserPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{

// The information messages shown to the user.
class RecordingSink : public IUserPrompts
{
  public:
    int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons) override
    {
        if (type == mtInformation)
            messages << text;
        return mrOk;
    }
    QStringList messages;

  private:
    TScopedHost<IUserPrompts> m_installed{*this};
};

QByteArray ReadAll(const QString &fileName)
{
    QFile f(fileName);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return f.readAll();
}

} // namespace

TEST(SetControlsEnabled, DisablesNestedChildrenAndRespectsCheckableGroups)
{
    QWidget panel;
    auto *edit = new QLineEdit(&panel);
    auto *inner = new QWidget(&panel);
    auto *nested = new QCheckBox(inner);
    auto *group = new QGroupBox(&panel);
    group->setCheckable(true);
    group->setChecked(false);
    auto *inGroup = new QLineEdit(group);
    QWidget ownWindow(&panel, Qt::Dialog); // a window of its own, not a control

    SetControlsEnabled(&panel, false, false);
    EXPECT_TRUE(panel.isEnabled());
    EXPECT_TRUE(ownWindow.isEnabled());
    for (QWidget *w : {static_cast<QWidget *>(edit), inner, static_cast<QWidget *>(nested),
                       static_cast<QWidget *>(group), static_cast<QWidget *>(inGroup)})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();

    // Re-enabled while unticked: the box is enabled, what it holds is not.
    SetControlsEnabled(&panel, true, false);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(nested->isEnabled());
    EXPECT_TRUE(group->isEnabled());
    EXPECT_FALSE(inGroup->isEnabled());

    group->setChecked(true);
    SetControlsEnabled(&panel, true, false);
    EXPECT_TRUE(inGroup->isEnabled());

    SetControlsEnabled(&panel, false, true);
    EXPECT_FALSE(panel.isEnabled());
}

namespace
{

// The names of root's controls in the order Tab visits them.
QStringList TabOrder(QWidget &root)
{
    QStringList order;
    for (QWidget *w = root.nextInFocusChain(); w && w != &root; w = w->nextInFocusChain())
        // The tab bar's scroll buttons are its own parts.
        if (qobject_cast<QTabBar *>(w->parentWidget()))
            continue;
        else if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !w->objectName().isEmpty() &&
                 !w->objectName().startsWith(QLatin1String("qt_")))
            order << w->objectName();
        else if (qobject_cast<QTabBar *>(w))
            order << QStringLiteral("tabs");
    return order;
}

template <class T> T *Made(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

// A form whose controls were made in another order than they are laid out
// (a panel of results made first and placed below, a row of a grid made
// before the row above it): Tab follows the layout, group by group, the
// tabs before their page, the command button after the fields beside it.
// A dialog gets that order as it shows.
TEST(TabInShownOrder, FollowsTheLayoutNotTheOrderOfMaking)
{
    const auto build = [](QWidget &form) {
        auto *v = new QVBoxLayout(&form);
        // Made first, shown last.
        auto *results = Made<QWidget>(&form, "results");
        auto *rl = new QVBoxLayout(results);
        rl->addWidget(Made<QCheckBox>(results, "perYear"));
        rl->addWidget(Made<QLineEdit>(results, "resultD"));
        auto *g = new QGridLayout;
        auto *b = Made<QLineEdit>(&form, "b");
        auto *copy = Made<QPushButton>(&form, "copy");
        auto *a = Made<QLineEdit>(&form, "a");
        auto *used = Made<QCheckBox>(&form, "used");
        g->addWidget(used, 0, 0);
        g->addWidget(a, 0, 1);
        g->addWidget(copy, 0, 2);
        g->addWidget(b, 1, 1);
        auto *tabs = Made<QTabWidget>(&form, "tabsWidget");
        auto *page = new QWidget;
        auto *pl = new QVBoxLayout(page);
        pl->addWidget(Made<QLineEdit>(page, "c"));
        tabs->addTab(page, QStringLiteral("page"));
        tabs->setCornerWidget(Made<QCheckBox>(tabs, "corner"), Qt::TopRightCorner);
        v->addLayout(g);
        v->addWidget(tabs);
        v->addWidget(results);
    };
    const QStringList shown = {QStringLiteral("used"),    QStringLiteral("a"),       QStringLiteral("b"),
                               QStringLiteral("tabs"),    QStringLiteral("corner"),  QStringLiteral("c"),
                               QStringLiteral("perYear"), QStringLiteral("resultD"), QStringLiteral("copy")};

    QWidget form;
    build(form);
    ASSERT_NE(TabOrder(form), shown) << "the fixture must be made out of order";
    TabInShownOrder(&form);
    EXPECT_EQ(TabOrder(form).join(QLatin1Char(' ')), shown.join(QLatin1Char(' ')));

    // A panel that left the window and came back is put in its place again.
    auto *results = form.findChild<QWidget *>(QStringLiteral("results"));
    results->setParent(nullptr);
    results->setParent(&form);
    static_cast<QVBoxLayout *>(form.layout())->insertWidget(2, results);
    TabInShownOrder(&form);
    EXPECT_EQ(TabOrder(form).join(QLatin1Char(' ')), shown.join(QLatin1Char(' ')));

    TabInShownOrderInEveryDialog();
    QDialog dialog;
    build(dialog);
    dialog.show();
    EXPECT_EQ(TabOrder(dialog).join(QLatin1Char(' ')), shown.join(QLatin1Char(' ')));
}

TEST(FitComboDropDownWidth, WidestItemPlus30ButNeverNarrowerThanTheBox)
{
    QComboBox combo;
    combo.resize(120, 24);
    const QFontMetrics fm(combo.font());

    combo.addItems(
        {QStringLiteral("a"), QStringLiteral("A rather long item text in the list, wider than the box")});
    const int longest = fm.horizontalAdvance(combo.itemText(1));
    ASSERT_GT(longest + 30, 120);
    FitComboDropDownWidth(&combo);
    EXPECT_EQ(combo.view()->minimumWidth(), longest + 30);

    combo.clear();
    combo.addItems({QStringLiteral("a"), QStringLiteral("b")});
    FitComboDropDownWidth(&combo);
    EXPECT_EQ(combo.view()->minimumWidth(), 120);
}

TEST(CloneControl, CopiesStoredPropertiesUnderANewName)
{
    QWidget parent;
    auto *tmpl = new QLabel(&parent);
    tmpl->setObjectName(QStringLiteral("laValue"));
    tmpl->setText(QStringLiteral("Valeur U"));
    tmpl->setToolTip(QStringLiteral("W/m2K"));
    tmpl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tmpl->setGeometry(10, 20, 80, 16);
    tmpl->setWordWrap(true);
    tmpl->setProperty("unitKind", 3);
    QPixmap picture(4, 4);
    picture.fill(Qt::red);
    auto *pictureLabel = new QLabel(&parent);
    pictureLabel->setObjectName(QStringLiteral("imLogo"));
    pictureLabel->setPixmap(picture);
    tmpl->hide();

    QLabel *copy = CloneControl<QLabel>(tmpl, QStringLiteral("_2"), 7, &parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parentWidget(), &parent);
    EXPECT_EQ(copy->objectName(), QStringLiteral("laValue_2"));
    EXPECT_EQ(tmpl->objectName(), QStringLiteral("laValue"));
    EXPECT_EQ(copy->text(), tmpl->text());
    EXPECT_EQ(copy->toolTip(), tmpl->toolTip());
    EXPECT_EQ(copy->alignment(), tmpl->alignment());
    EXPECT_EQ(copy->geometry(), tmpl->geometry());
    EXPECT_TRUE(copy->wordWrap());
    EXPECT_EQ(copy->property("unitKind").toInt(), 3);
    EXPECT_EQ(copy->property(kTagProperty).toInt(), 7);
    EXPECT_TRUE(copy->isVisibleTo(&parent));
    // A picture is copied too.
    QLabel *pictureCopy = CloneControl<QLabel>(pictureLabel, QStringLiteral("_2"), 0, &parent);
    EXPECT_EQ(pictureCopy->pixmap().cacheKey(), picture.cacheKey());
    // The font was inherited and stays so.
    EXPECT_FALSE(copy->testAttribute(Qt::WA_SetFont));
}

TEST(CloneComponent, SkipsPropertiesTheTargetLacksAndStillNamesIt)
{
    QLineEdit source;
    source.setObjectName(QStringLiteral("edSource"));
    source.setText(QStringLiteral("12"));
    source.setMaxLength(5);
    QLabel target; // has "text" but no "maxLength"
    CloneComponent(&source, &target, QStringLiteral("laCopy"));
    EXPECT_EQ(target.objectName(), QStringLiteral("laCopy"));
    EXPECT_EQ(target.text(), QStringLiteral("12"));
    EXPECT_FALSE(target.property("maxLength").isValid());
    EXPECT_EQ(source.objectName(), QStringLiteral("edSource"));
}

class ExportTreeToCSVTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        model.setHorizontalHeaderLabels({QStringLiteral("Nom"), QStringLiteral("Épaisseur \"cm\"")});
        auto *wall = new QStandardItem(QStringLiteral("Mur"));
        model.appendRow({wall, new QStandardItem(QStringLiteral("30"))});
        for (int i = 1; i <= 3; ++i)
            wall->appendRow({new QStandardItem(QStringLiteral("Couche %1").arg(i)),
                             new QStandardItem(QString::number(i))});
        model.appendRow({new QStandardItem(QStringLiteral("Toit; plat")), new QStandardItem(QString())});
        ASSERT_TRUE(dir.isValid());
        fileName = dir.filePath(QStringLiteral("tree.csv"));
    }

    QStandardItemModel model;
    QTemporaryDir dir;
    QString fileName;
};

TEST_F(ExportTreeToCSVTest, FirstChildOnlyByDefault)
{
    RecordingSink sink;
    QTreeView tree;
    tree.setModel(&model);
    tree.setColumnHidden(1, true); // hidden columns are exported too
    ASSERT_TRUE(ExportTreeToCSV(&tree, fileName, false));

    const QByteArray expected = "\xEF\xBB\xBF"
                                "\"Nom\";\"\xC3\x89paisseur \"\"cm\"\"\"\r\n"
                                "\"Mur\";\"30\"\r\n"
                                "\"Couche 1\";\"1\"\r\n"
                                "\"Toit; plat\";\"\"\r\n";
    EXPECT_EQ(ReadAll(fileName), expected);
    EXPECT_EQ(sink.messages, QStringList{QStringLiteral("CSV Export Completed: ") + fileName});
}

TEST_F(ExportTreeToCSVTest, AllDirectChildrenWhenAsked)
{
    RecordingSink sink;
    // The file is replaced, not appended to.
    {
        QFile old(fileName);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content that is longer than nothing\r\n");
    }
    ASSERT_TRUE(ExportTreeToCSV(&model, fileName, true));
    const QByteArray text = ReadAll(fileName);
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF\"Nom\""));
    EXPECT_EQ(text.count("\r\n"), 6);
    EXPECT_TRUE(text.contains("\"Couche 3\";\"3\"\r\n\"Toit; plat\""));
    EXPECT_FALSE(text.contains("old content"));
}

TEST_F(ExportTreeToCSVTest, NothingForAnAbsentTreeOrAnUnwritableFile)
{
    RecordingSink sink;
    EXPECT_FALSE(ExportTreeToCSV(static_cast<const QTreeView *>(nullptr), fileName, true));
    QStandardItemModel empty;
    EXPECT_FALSE(ExportTreeToCSV(&empty, fileName, true));
    EXPECT_FALSE(QFile::exists(fileName));

    EXPECT_FALSE(ExportTreeToCSV(&model, dir.filePath(QStringLiteral("missing/folder/tree.csv")), true));
    EXPECT_TRUE(sink.messages.isEmpty());
}

TEST(TTabableHintWindow, MeasuresWithTabsWrappingAndMargins)
{
    TTabableHintWindow hint;
    EXPECT_EQ(hint.font().family(), QStringLiteral("Arial"));
    const QFontMetrics fm(hint.font());

    // A tab jumps to the next tab stop instead of being one narrow glyph.
    const QRect tabbed = hint.CalcHintRect(1000, QStringLiteral("a\tb"));
    const QRect spaced = hint.CalcHintRect(1000, QStringLiteral("a b"));
    EXPECT_GT(tabbed.width(), spaced.width());
    EXPECT_EQ(spaced.topLeft(), QPoint(0, 0));

    // Six pixels wider and two pixels taller than the text itself.
    const QString oneLine = QStringLiteral("U value");
    const QRect r = hint.CalcHintRect(1000, oneLine);
    EXPECT_NEAR(r.width(), fm.horizontalAdvance(oneLine) + 6, 1);
    EXPECT_NEAR(r.height(), fm.height() + 2, 1);

    // Long hints wrap within the width they are given.
    const QString text =
        QStringLiteral("Thermal transmittance of the construction, in watts per square metre and kelvin");
    const QRect wrapped = hint.CalcHintRect(120, text);
    EXPECT_LE(wrapped.width(), 120 + 6);
    EXPECT_GT(wrapped.height(), r.height());

    hint.ActivateHint(QRect(QPoint(10, 10), wrapped.size()), text);
    EXPECT_EQ(hint.Hint(), text);
    EXPECT_TRUE(hint.isVisible());
    EXPECT_FALSE(hint.grab().isNull()); // paints without trouble
    hint.hide();
}

// A stack shows its narrow page in a window narrower than its wide page:
// the stack asks for the room of the page it shows, and for the wide
// page's again when it shows that one.
TEST(FitStackToCurrentPage, TheStackAsksForTheRoomOfThePageItShows)
{
    QWidget window;
    auto *v = new QVBoxLayout(&window);
    auto *stack = new QStackedWidget(&window);
    v->addWidget(stack);
    // Pages as wide as their controls.
    const auto page = [](int width) {
        auto *p = new QWidget;
        auto *control = new QWidget(p);
        control->setMinimumWidth(width);
        (new QVBoxLayout(p))->addWidget(control);
        return p;
    };
    QWidget *narrow = page(100);
    QWidget *wide = page(600);
    stack->addWidget(narrow);
    stack->addWidget(wide);
    EXPECT_GE(stack->minimumSizeHint().width(), 600);

    FitStackToCurrentPage(stack);
    EXPECT_LT(stack->minimumSizeHint().width(), 600);
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible() && stack->width() < 300; }, 5000));

    stack->setCurrentWidget(wide);
    EXPECT_GE(stack->minimumSizeHint().width(), 600);
    stack->setCurrentWidget(narrow);
    EXPECT_LT(stack->minimumSizeHint().width(), 600);
    // Each page keeps its own policy while it is shown.
    EXPECT_EQ(narrow->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
}

// The captions of a hidden tab control change with the language, then the
// page that holds it shows or hides tabs as the project asks, mostly as
// they already were. The window is narrower than the tabs, as on a small
// screen, so the bar keeps its width: when the control shows again, each
// tab is as wide as its new caption, neither cut nor left at the former
// caption's width.
TEST(SetTabShown, TabsTakeTheWidthsOfCaptionsChangedWhileTheControlWasHidden)
{
    QWidget window;
    auto *v = new QVBoxLayout(&window);
    auto *tabs = new QTabWidget(&window);
    v->addWidget(tabs);
    const QStringList before{QStringLiteral("Aushub"), QStringLiteral("Renovation and excavations"),
                             QStringLiteral("Interior walls of the building"),
                             QStringLiteral("Installations")};
    const QStringList after{QStringLiteral("Excavations of the building site"), QStringLiteral("Reno"),
                            QStringLiteral("Internal walls and floors"), QStringLiteral("Techn.")};
    for (const QString &caption : before)
        tabs->addTab(new QWidget, caption);
    SetTabShown(tabs, 3, false);
    window.resize(250, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tabs->isVisible() && tabs->tabBar()->width() > 0; }, 5000));
    QTabBar *bar = tabs->tabBar();
    const int barWidth = bar->width();

    tabs->hide();
    for (int i = 0; i < tabs->count(); ++i)
        tabs->setTabText(i, after[i]);
    for (int i = 0; i < 3; ++i)
        SetTabShown(tabs, i, true); // as they were
    SetTabShown(tabs, 3, false);    // as it was
    tabs->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 5000));
    ASSERT_EQ(bar->width(), barWidth);

    QStyleOptionTab option;
    option.initFrom(bar);
    option.shape = bar->shape();
    const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, bar);
    EXPECT_FALSE(bar->isTabVisible(3));
    for (int i = 0; i < 3; ++i) {
        const int need = bar->fontMetrics().horizontalAdvance(after[i]) + space;
        EXPECT_GE(bar->tabRect(i).width(), need) << after[i].toStdString();
        EXPECT_LT(bar->tabRect(i).width(), need + 20) << after[i].toStdString();
    }
    // Nothing to do for an index the control does not have.
    SetTabShown(tabs, 4, false);
    SetTabShown(tabs, -1, true);
    SetTabShown(nullptr, 0, true);
}
