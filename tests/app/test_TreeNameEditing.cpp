// A name edited in the project tree is confirmed by Tab and Shift+Tab as by
// Return: editing ends on that node, no other node's name opens, and what
// is typed next renames nothing.

#include "ElementViews.h"
#include "PageWalk.h"
#include "ProgramEnvironment.h"

#include "core/dmTormeli.h"
#include "core/ui/ProjectTree.h"
#include "project/PirdElem.h"
#include "project/PirdProject.h"
#include "support/LoopbackServers.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace
{

enum class TOpenedBy { ClickOnTheSelectedNode, F2 };

// The names of the project's elements, in alphabetical order, on a line
// each.
std::string Names(TPirdProject &project, const TPirdElem *renamed = nullptr, const QString &name = {})
{
    QStringList names;
    for (const TPirdElem *e : project.ElementsList())
        names << (e == renamed ? name : e->caption());
    names.sort();
    return names.join(QLatin1Char('\n')).toStdString();
}

// Whether a name is open for editing in the tree.
bool EditsAName(const TProjectTree &tree)
{
    for (const QLineEdit *editor : tree.findChildren<QLineEdit *>())
        if (editor->isVisible())
            return true;
    return false;
}

} // namespace

// The first element, the one after it and the last node of the tree (a
// window), the name opened with a click on the node selected or with F2:
// a new name typed, Tab or Shift+Tab, then "123" and Return typed on.
TEST(TreeNameEditing, TabOrShiftTabConfirmsTheNameAndOpensNoOther)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    const struct {
        const char *node; // the last node of the tree when empty
        TOpenedBy openedBy;
        Qt::Key key;
    } cases[] = {
        {"Façades", TOpenedBy::ClickOnTheSelectedNode, Qt::Key_Tab},
        {"Murs du sous-sol", TOpenedBy::F2, Qt::Key_Tab},
        {"", TOpenedBy::ClickOnTheSelectedNode, Qt::Key_Tab},
        {"", TOpenedBy::F2, Qt::Key_Backtab},
        {"Façades", TOpenedBy::F2, Qt::Key_Backtab},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (*c.node ? c.node : "the last node") << ", "
                                        << (c.openedBy == TOpenedBy::F2 ? "F2" : "a click")
                                        << (c.key == Qt::Key_Tab ? ", Tab" : ", Shift+Tab"));
        env.OpenSample();
        TScriptedMainForm &form = env.Form();
        ASSERT_TRUE(ShowActive(form));
        TPirdProject &prj = *dmTormeli->project();
        TProjectTree &tree = *form.vtProject;
        tree.expandAll();
        TPirdElem *elem = *c.node ? ElementNamed(prj, QString::fromUtf8(c.node))
                                  : tree.Model()->NodeData(TreeNodes(tree).last()).Element;
        ASSERT_NE(elem, nullptr);
        const std::string expected = Names(prj, elem, QStringLiteral("Nouveau nom"));

        PickNode(form, elem);
        const QModelIndex node = tree.FindTreeNode(elem, pnkElement);
        tree.setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(WaitUntil([&tree] { return tree.hasFocus(); }, 5000));
        if (c.openedBy == TOpenedBy::F2)
            QTest::keyClick(&tree, Qt::Key_F2);
        else
            QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier,
                              tree.visualRect(node).center());
        QLineEdit *editor = nullptr;
        ASSERT_TRUE(WaitUntil(
            [&] {
                editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                return editor && tree.isAncestorOf(editor);
            },
            5000))
            << "the name never opened";
        TypeOver(editor, QStringLiteral("Nouveau nom"));
        QTest::keyClick(editor, c.key);
        EXPECT_TRUE(WaitUntil([&tree] { return !EditsAName(tree); }, 1000)) << "the tree still edits a name";
        EXPECT_EQ(form.GetFocusedElement(false), elem) << "the node the name was typed on is left";
        QWidget *next = QApplication::focusWidget();
        ASSERT_NE(next, nullptr);
        QTest::keyClicks(next, QStringLiteral("123"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Return in a name confirms it once the name has taken the key.
        EXPECT_TRUE(WaitUntil([&tree] { return !EditsAName(tree); }, 1000));
        EXPECT_EQ(Names(prj), expected);
    }
    env.OpenSample();
}
