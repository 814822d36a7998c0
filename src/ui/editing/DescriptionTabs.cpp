/*
 * Builds two tabs of text fields tied to the current project and writes each edit back as the text
 * changes. An address field is recorded as a control plus two member pointers, one to the address
 * block and one to the string inside it, and that record serves the later fills. Writes get their
 * project from TEditingPages::EditTarget, which gives none while the host is updating from data,
 * so a guarded fill does not mark the project as modified. The two sets of commands run in
 * opposite directions: the address commands change the project and then refill the fields, while
 * loading or clearing a comment changes the controls and lets their handlers write the project.
 */
#include "ui/editing/DescriptionTabs.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/PageUtils.h"

#include "core/dmTormeli.h"
#include "core/ui/PageHost.h"

#include "common/widgets/AdaptivePair.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/ScrollAreas.h"
#include "project/PirdProject.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
// Loading and saving the default comment both pass this name. If the two differed, a load would
// ask for another block than the one that was saved.
const QString CommentBlockName = QStringLiteral("CommentBlock");
} // namespace

// ---- addresses ---------------------------------------------------------------------------

TAddressTab::TAddressTab(TEditingPages &pages, QWidget *parent) : QWidget(parent), FPages(pages)
{
    // TEditingPages::ShowProjectTab looks for a tab by its object name, so this string is what a
    // caller passes to open the page.
    setObjectName(QStringLiteral("ts__AddressPage"));
    auto *v = new QVBoxLayout(ScrollingContent(this));
    // The returned grid is the layout of the new group box, which AddField relies on to find the
    // owner of its controls. Column 1 takes the spare width, so the captions in column 0 keep
    // their natural size.
    const auto group = [this, v](const char *name) {
        auto *g = new QGroupBox(this);
        g->setObjectName(QString::fromLatin1(name));
        v->addWidget(g);
        auto *grid = new QGridLayout(g);
        grid->setColumnStretch(1, 1);
        return grid;
    };
    // These member pointers name an address inside a project without naming a project. ShowBlock
    // later compares against the same pointers to pick the fields to fill.
    const TBlockOf prj = &TPirdProject::ProjectAddr;
    const TBlockOf own = &TPirdProject::OwnerAddr;
    const TBlockOf aut = &TPirdProject::AuthorAddr;

    // The variable g is reused for each group in turn. After the last one it still points to the
    // author's grid, where the row of buttons is added.
    QGridLayout *g = group("gbAddrProject");
    edName_Bat = AddField(g, 0, QStringLiteral("edName_Bat"), QStringLiteral("laProj__ProjectName"),
                          QStringLiteral("Projet:"), prj, &TAdresseBlock::company);
    edProjectAdresse = AddField(g, 1, QStringLiteral("edProjectAdresse"), QStringLiteral("laProj__Adresse"),
                                QStringLiteral("Adresse:"), prj, &TAdresseBlock::anAdresse);
    edProjectPostalCode = AddField(g, 2, QStringLiteral("edProjectPostalCode"), QStringLiteral("laProj__NPA"),
                                   QStringLiteral("NPA"), prj, &TAdresseBlock::PostalCode);
    edProjectCity = AddField(g, 3, QStringLiteral("edProjectCity"), QStringLiteral("laProj__Comune"),
                             QStringLiteral("Comune"), prj, &TAdresseBlock::city);

    g = group("gbMO");
    // Qt's default tab order follows the order of creation, so creating the fields from row 0
    // downwards also makes the Tab key walk them in reading order.
    edMOName = AddField(g, 0, QStringLiteral("edMOName"), QStringLiteral("laMO__OwnerName"),
                        QStringLiteral("Maitre de l'ouvrage:"), own, &TAdresseBlock::company);
    edMOColl = AddField(g, 1, QStringLiteral("edMOColl"), QStringLiteral("laMO__OwnerRepresentative"),
                        QStringLiteral("Event. repésentant du maître de l'ouvrage:"), own,
                        &TAdresseBlock::firstlastname);
    edMOAdresse = AddField(g, 2, QStringLiteral("edMOAdresse"), QStringLiteral("laMO__Adresse"),
                           QStringLiteral("Adresse:"), own, &TAdresseBlock::anAdresse);
    edMOPostalCode = AddField(g, 3, QStringLiteral("edMOPostalCode"), QStringLiteral("laMO__NPA"),
                              QStringLiteral("NPA"), own, &TAdresseBlock::PostalCode);
    edMOCity = AddField(g, 4, QStringLiteral("edMOCity"), QStringLiteral("laMO__Comune"),
                        QStringLiteral("Comune"), own, &TAdresseBlock::city);
    edMOTel = AddField(g, 5, QStringLiteral("edMOTel"), QStringLiteral("laMO__Tel"), QStringLiteral("Tél.:"),
                       own, &TAdresseBlock::tel);
    edMOFax = AddField(g, 6, QStringLiteral("edMOFax"), QStringLiteral("laMO__Fax"), QStringLiteral("Fax:"),
                       own, &TAdresseBlock::fax);
    edMOE_Mail = AddField(g, 7, QStringLiteral("edMOE_Mail"), QStringLiteral("laMO__EMail"),
                          QStringLiteral("E-mail:"), own, &TAdresseBlock::EMail);

    g = group("gbAddr4");
    edName_Bureau = AddField(g, 0, QStringLiteral("edName_Bureau"), QStringLiteral("laAuth__AuthorName"),
                             QStringLiteral("Auteur du Projet:"), aut, &TAdresseBlock::company);
    edNom_Coll_Res =
        AddField(g, 1, QStringLiteral("edNom_Coll_Res"), QStringLiteral("laAuth__AuthorCollab"),
                 QStringLiteral("Collaborateur en charge du dossier:"), aut, &TAdresseBlock::firstlastname);
    edAdresse = AddField(g, 2, QStringLiteral("edAdresse"), QStringLiteral("laAuth__Adresse"),
                         QStringLiteral("Adresse:"), aut, &TAdresseBlock::anAdresse);
    edBureauPostalCode = AddField(g, 3, QStringLiteral("edBureauPostalCode"), QStringLiteral("laAuth__NPA"),
                                  QStringLiteral("NPA"), aut, &TAdresseBlock::PostalCode);
    edBureauCity = AddField(g, 4, QStringLiteral("edBureauCity"), QStringLiteral("laAuth__Comune"),
                            QStringLiteral("Comune"), aut, &TAdresseBlock::city);
    edTel_Bureau = AddField(g, 5, QStringLiteral("edTel_Bureau"), QStringLiteral("laAuth__Tel"),
                            QStringLiteral("Tél.:"), aut, &TAdresseBlock::tel);
    edFax_Bureau = AddField(g, 6, QStringLiteral("edFax_Bureau"), QStringLiteral("laAuth__Fax"),
                            QStringLiteral("Fax:"), aut, &TAdresseBlock::fax);
    edE_Mail_Bureau = AddField(g, 7, QStringLiteral("edE_Mail_Bureau"), QStringLiteral("laAuth__EMail"),
                               QStringLiteral("E-mail:"), aut, &TAdresseBlock::EMail);

    // The actions are children of the tab and are deleted with it, together with the connections
    // made below.
    const auto action = [this](const char *name, const QString &caption) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    ac__DefaultAddrClear = action("ac__DefaultAddrClear", QStringLiteral("Effacer le bloc d'adresse"));
    ac__DefaultAddrLoad = action("ac__DefaultAddrLoad", QStringLiteral("Retrouver l'adresse par défaut"));
    ac__DefaultAddrSave = action("ac__DefaultAddrSave", QStringLiteral("Sauvegarder l'adresse par défaut"));
    // In a row where the page is wide enough, one below the other on a
    // small screen.
    const auto button = [this](const char *name, QAction *a) {
        // setDefaultAction gives the button the action's text and makes a click trigger the
        // action. That is why only the actions are connected below, not the buttons.
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    bbclearAddr = button("bbclearAddr", ac__DefaultAddrClear);
    bbloadAddr = button("bbloadAddr", ac__DefaultAddrLoad);
    bbsaveAddr = button("bbsaveAddr", ac__DefaultAddrSave);
    // The author's eight fields take rows 0 to 7, so the buttons go to row 8 and span both
    // columns. A ninth field would need this row moved down.
    g->addWidget(new TAdaptiveRow({{bbclearAddr, 0}, {bbloadAddr, 0}, {bbsaveAddr, 1}}, this, Qt::AlignLeft),
                 8, 0, 1, 2);
    // The stretch takes the spare height, which keeps the three groups together at the top of a
    // tall page.
    v->addStretch(1);

    connect(ac__DefaultAddrClear, &QAction::triggered, this,
            [this] { Guarded(this, [this] { ac__DefaultAddrClearExecute(); }); });
    connect(ac__DefaultAddrLoad, &QAction::triggered, this,
            [this] { Guarded(this, [this] { ac__DefaultAddrLoadExecute(); }); });
    connect(ac__DefaultAddrSave, &QAction::triggered, this,
            [this] { Guarded(this, [this] { ac__DefaultAddrSaveExecute(); }); });
}

// Makes one row of caption and edit, records its binding and connects the write back. Neither the
// binding nor the handler stores a project, so the same controls serve whichever project is
// current at the time. For edName_Bat the pointers are ProjectAddr and company, so typing there
// sets p->ProjectAddr.company.
QLineEdit *TAddressTab::AddField(QGridLayout *grid, int row, const QString &edit, const QString &label,
                                 const QString &caption, TBlockOf block, QString TAdresseBlock::*field)
{
    QWidget *owner = grid->parentWidget();
    grid->addWidget(MakeLabel(owner, label, caption), row, 0);
    auto *e = new QLineEdit(owner);
    e->setObjectName(edit);
    grid->addWidget(e, row, 1);
    FBindings.push_back({e, block, field});
    // Every change of the text, also by code, is written; the guard keeps
    // the fills from writing back.
    connect(e, &QLineEdit::textChanged, this, [this, block, field](const QString &text) {
        // The project is looked up on each change. It is null when none is open and also while a
        // fill is running, and in both cases nothing is written.
        TPirdProject *p = FPages.EditTarget();
        if (!p)
            return;
        (p->*block).*field = text;
        p->SetModified();
    });
    return e;
}

// Fills the fields of one address and leaves the others alone. Of the twenty bindings, the
// project's address matches four and the owner's and the author's eight each. With no current
// project it returns early and the fields keep their former text.
void TAddressTab::ShowBlock(TBlockOf block)
{
    TPirdProject *p = FPages.Host().CurrentProject();
    if (!p)
        return;
    // setText emits textChanged before it returns, so the guard has to stay in scope for the whole
    // loop. Without it each changed field would be written back and the project marked as modified
    // just by being shown.
    TUpdatingScope guard(FPages.Host());
    for (const TBinding &b : FBindings)
        if (b.Block == block)
            b.Edit->setText((p->*block).*b.Field);
}

void TAddressTab::ShowAuthorAddress()
{
    ShowBlock(&TPirdProject::AuthorAddr);
}

void TAddressTab::ShowProjectAddresses()
{
    ShowBlock(&TPirdProject::ProjectAddr);
    ShowBlock(&TPirdProject::OwnerAddr);
}

// Marking the project is done here because the refill runs under the guard and so bypasses the
// field handlers. A command that leaves the address equal to what it was before does not mark the
// project.
void TAddressTab::AuthorAddressCommandDone(TPirdProject &project, const TAdresseBlock &before)
{
    ShowAuthorAddress();
    // The project changed like any typed address: closing must ask to save.
    if (!(project.AuthorAddr == before))
        project.SetModified();
}

void TAddressTab::ac__DefaultAddrClearExecute()
{
    TPirdProject *p = FPages.Host().CurrentProject();
    if (!p)
        return;
    // This has to be a copy taken before the command. A reference would show the new address too,
    // and the comparison afterwards would find no change.
    const TAdresseBlock before = p->AuthorAddr;
    p->clearAuthorAddress();
    AuthorAddressCommandDone(*p, before);
}

void TAddressTab::ac__DefaultAddrLoadExecute()
{
    TPirdProject *p = FPages.Host().CurrentProject();
    if (!p)
        return;
    const TAdresseBlock before = p->AuthorAddr;
    // The default goes into the project first, and the fields follow through
    // AuthorAddressCommandDone.
    p->LoadAuthorAddress();
    AuthorAddressCommandDone(*p, before);
}

void TAddressTab::ac__DefaultAddrSaveExecute()
{
    // Saving works from the project, not from the fields, since each typed change has already been
    // stored there. No refill or modified mark follows.
    if (TPirdProject *p = FPages.Host().CurrentProject())
        p->SaveAuthorAddress();
}

// ---- comments ------------------------------------------------------------------------------

TCommentTab::TCommentTab(TEditingPages &pages, QWidget *parent) : QWidget(parent), FPages(pages)
{
    setObjectName(QStringLiteral("ts__CommentRapp"));
    auto *v = new QVBoxLayout(ScrollingContent(this));
    v->addWidget(MakeLabel(this, QStringLiteral("la__CommentInReport"),
                           QStringLiteral("Commentaire qui peu apparaître dans le rapport!")));
    // Puts a caption and its edit on one line; the edit has the stretch and takes the remaining
    // width.
    const auto titleRow = [this, v](const QString &label, const QString &caption, const QString &name) {
        auto *row = new QHBoxLayout;
        row->addWidget(MakeLabel(this, label, caption));
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        row->addWidget(e, 1);
        v->addLayout(row);
        return e;
    };
    // Both memos are added with a stretch of 1, so they share the spare height of the page
    // equally.
    const auto memo = [this, v](const QString &name) {
        auto *m = new QPlainTextEdit(this);
        m->setObjectName(name);
        v->addWidget(m, 1);
        return m;
    };
    edCommentTitle0 = titleRow(QStringLiteral("la__CommentTitle1"), QStringLiteral("Titre 1:"),
                               QStringLiteral("edCommentTitle0"));
    meCommentContain0 = memo(QStringLiteral("meCommentContain0"));
    // Two to a row: in one row their French captions are wider than a
    // small screen's page.
    auto *buttons = new QGridLayout;
    const auto button = [this, buttons](const char *name, const QString &caption) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        // The count before adding gives the next free cell: the first button gets row 0, column 0,
        // the second row 0, column 1 and the third row 1, column 0.
        const int n = buttons->count();
        buttons->addWidget(b, n / 2, n % 2);
        return b;
    };
    bb__loadComm = button("bb__loadComm", QStringLiteral("Retrouver le commentaire par défaut"));
    bb__clearComm = button("bb__clearComm", QStringLiteral("Effacer le commentaire"));
    bb__saveComm = button("bb__saveComm", QStringLiteral("Sauvegarder comme commentaire par défaut"));
    // Column 2 holds no button; its stretch takes the spare width and keeps the buttons at the
    // left.
    buttons->setColumnStretch(2, 1);
    v->addLayout(buttons);
    edCommentTitle1 = titleRow(QStringLiteral("la__CommentTitle2"), QStringLiteral("Titre 2: "),
                               QStringLiteral("edCommentTitle1"));
    meCommentContain1 = memo(QStringLiteral("meCommentContain1"));

    connect(edCommentTitle0, &QLineEdit::textChanged, this,
            [this](const QString &t) { TextChanged(&TPirdProject::CommentTitle0, t); });
    connect(edCommentTitle1, &QLineEdit::textChanged, this,
            [this](const QString &t) { TextChanged(&TPirdProject::CommentTitle1, t); });
    // Unlike the line edit's signal, QPlainTextEdit::textChanged carries no text, so the handler
    // reads the memo itself.
    connect(meCommentContain0, &QPlainTextEdit::textChanged, this,
            [this] { TextChanged(&TPirdProject::CommentContain0, meCommentContain0->toPlainText()); });
    connect(meCommentContain1, &QPlainTextEdit::textChanged, this,
            [this] { TextChanged(&TPirdProject::CommentContain1, meCommentContain1->toPlainText()); });
    connect(bb__loadComm, &QToolButton::clicked, this,
            [this] { Guarded(this, [this] { bb__loadCommClick(); }); });
    connect(bb__clearComm, &QToolButton::clicked, this,
            [this] { Guarded(this, [this] { bb__clearCommClick(); }); });
    connect(bb__saveComm, &QToolButton::clicked, this,
            [this] { Guarded(this, [this] { bb__saveCommClick(); }); });
}

// The one place where this tab writes to the project, shared by the four controls; the member
// pointer says which string to set. Calls made during a guarded fill end at the null check.
void TCommentTab::TextChanged(QString TPirdProject::*field, const QString &text)
{
    TPirdProject *p = FPages.EditTarget();
    if (!p)
        return;
    p->*field = text;
    p->SetModified();
}

// Each of these setters can run TextChanged at once. Without the caller's guard, merely showing a
// project would mark it as modified.
void TCommentTab::ShowComments(const TPirdProject &project)
{
    meCommentContain0->setPlainText(project.CommentContain0);
    meCommentContain1->setPlainText(project.CommentContain1);
    edCommentTitle0->setText(project.CommentTitle0);
    edCommentTitle1->setText(project.CommentTitle1);
}

void TCommentTab::bb__loadCommClick()
{
    if (!dmTormeli)
        return;
    TCommentBlock block;
    dmTormeli->LoadCommentBlock(CommentBlockName, block);
    // No guard is held here, so the new texts reach the project through TextChanged, which also
    // marks it as modified.
    edCommentTitle0->setText(block.Title);
    meCommentContain0->setPlainText(block.Comment);
}

// Empties the first title and comment and leaves the second pair as it is. The change handlers
// store the empty texts in the project.
void TCommentTab::bb__clearCommClick()
{
    edCommentTitle0->clear();
    meCommentContain0->clear();
}

void TCommentTab::bb__saveCommClick()
{
    if (!dmTormeli)
        return;
    // The texts come from the controls, so this also works when no project is open, and the
    // project is not touched.
    dmTormeli->SaveCommentBlock(CommentBlockName,
                                {edCommentTitle0->text(), meCommentContain0->toPlainText()});
}
