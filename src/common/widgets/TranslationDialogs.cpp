/*
 * Lets a user edit the translator's dictionary in two dialogs: a grid with filter, sorting and
 * duplicate search, and an editor for one row with a text box per language. The grid's model
 * relays the table's change signals, and two sync methods keep the grid's current cell and the
 * table's current record together, with a flag that stops them from calling each other endlessly.
 * The row editor writes through the translator into the same table and posts or cancels. On
 * closing, the main dialog gives the table back unfiltered and with its earlier before-post
 * handler.
 */
#include "common/widgets/TranslationDialogs.h"

#include "common/Clock.h"
#include "common/MemTable.h"
#include "common/Translater.h"
#include "common/UserPrompts.h"
#include "common/widgets/ControlUtils.h"
#include "common/widgets/TranslaterWidgetHooks.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace
{

// Each change in the filter box restarts this delay, so the table is filtered once typing pauses
// and not at every letter.
constexpr int kFilterDelayMs = 350;

// Kept from one opening of the dialogs to the next while the program runs.
struct TProgramState {
    QString PostitHtml;
    // Stays false until a row editor has been closed once; until then the geometry and width below
    // hold nothing to restore.
    bool PlacementSet = false;
    QRect EditorGeometry;
    int EditorTextWidth = 0;
};

TProgramState &State()
{
    static TProgramState state;
    return state;
}

// The grid's columns: title, field, width.
struct TGridColumn {
    const char *Title;
    const char *Field;
    int Width;
};
// Positions matter: FindNextDuplicate reads the identifier from column 0 and DeleteDuplicates
// leaves out columns 1 and 2. A column moved or inserted here needs both adapted.
constexpr TGridColumn kColumns[] = {
    {"Identifier", "ident", 128}, {"Origin", "CreateInfo", 57}, {"Updated", "maj", 61},
    {"French", "txt0", 210},      {"German", "txt1", 204},      {"English", "txt2", 210},
    {"Italien", "txt3", 210},
};
constexpr int kColumnCount = int(std::size(kColumns));

// Whether an RTF source shows any text: control words, groups of
// destinations (font and colour tables, hidden groups) and braces show none.
bool RtfHasPlainText(const QString &rtf)
{
    // A source without an RTF header is plain text and counts as soon as it holds something other
    // than white space.
    if (!rtf.trimmed().startsWith(QLatin1String("{\\rtf")))
        return !rtf.trimmed().isEmpty();
    // In {\rtf1{\fonttbl{\f0 Arial;}}} the font table sets this to 1, the inner brace raises it to
    // 2, and the closing braces bring it back to 0. "Arial;" is passed over and the result is
    // false.
    int skipDepth = 0; // inside a destination group while > 0
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const QChar c = rtf[i];
        if (c == QLatin1Char('{')) {
            ++depth;
            if (skipDepth > 0) {
                ++skipDepth;
                continue;
            }
            static const QStringList destinations{
                QStringLiteral("\\*"),          QStringLiteral("\\fonttbl"),  QStringLiteral("\\colortbl"),
                QStringLiteral("\\stylesheet"), QStringLiteral("\\info"),     QStringLiteral("\\pict"),
                QStringLiteral("\\generator"),  QStringLiteral("\\listtable")};
            for (const QString &d : destinations)
                if (rtf.mid(i + 1, d.size()) == d) {
                    skipDepth = 1;
                    break;
                }
            continue;
        }
        if (c == QLatin1Char('}')) {
            --depth;
            if (skipDepth > 0)
                --skipDepth;
            continue;
        }
        if (skipDepth > 0)
            continue;
        if (c == QLatin1Char('\\')) {
            if (i + 1 >= rtf.size())
                break;
            const QChar n = rtf[i + 1];
            if (n == QLatin1Char('\'') || n == QLatin1Char('\\') || n == QLatin1Char('{') ||
                n == QLatin1Char('}'))
                return true; // an escaped character is text
            // A backslash before any other non-letter is a control symbol; it is skipped together
            // with its character.
            if (!n.isLetter()) {
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < rtf.size() && rtf[j].isLetter())
                ++j;
            const QString word = rtf.mid(i + 1, j - i - 1);
            if (word == QLatin1String("u") && j < rtf.size() &&
                (rtf[j].isDigit() || rtf[j] == QLatin1Char('-')))
                return true; // a Unicode character
            // The sign, the digits and one following space still belong to the control word. In
            // \fs20 Hi the scan resumes at H, which is then found as text.
            if (j < rtf.size() && rtf[j] == QLatin1Char('-'))
                ++j;
            while (j < rtf.size() && rtf[j].isDigit())
                ++j;
            if (j < rtf.size() && rtf[j] == QLatin1Char(' '))
                ++j;
            // The loop's own increment moves on to j.
            i = j - 1;
            continue;
        }
        if (!c.isSpace())
            return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// The grid's model: the dictionary's visible rows in the table's own order,
// with the translator's row colours.

class TDicoGridModel : public QAbstractTableModel
{
  public:
    explicit TDicoGridModel(QObject *parent) : QAbstractTableModel(parent) {}

    // Swaps the table behind the grid as one model reset, so the view drops its indexes of the old
    // table. With null for both, the model is empty and holds on to neither.
    void SetSource(TMemTable *table, TTranslater *translater)
    {
        beginResetModel();
        if (FTable)
            QObject::disconnect(FTable, nullptr, this, nullptr);
        FTable = table;
        FTranslater = translater;
        if (table) {
            // Qt wants each change announced before it happens and closed after it. The table's
            // paired signals are passed straight on, so the view never sees a row count that
            // disagrees with what was announced.
            connect(table, &TMemTable::aboutToReset, this, [this] { beginResetModel(); });
            connect(table, &TMemTable::resetDone, this, [this] { endResetModel(); });
            connect(table, &TMemTable::aboutToInsertRow, this,
                    [this](int row) { beginInsertRows(QModelIndex(), row, row); });
            connect(table, &TMemTable::rowInserted, this, [this](int) { endInsertRows(); });
            connect(table, &TMemTable::aboutToRemoveRow, this,
                    [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
            connect(table, &TMemTable::rowRemoved, this, [this](int) { endRemoveRows(); });
            connect(table, &TMemTable::rowChanged, this,
                    [this](int row) { emit dataChanged(index(row, 0), index(row, kColumnCount - 1)); });
            // A table destroyed while the grid is open leaves an empty grid.
            connect(table, &QObject::destroyed, this, [this] { SetSource(nullptr, nullptr); });
        }
        endResetModel();
    }

    TMemTable *Table() const { return FTable; }
    // Repaints nothing; the caller updates the grid's viewport so that the old and new rows change
    // shade.
    void SetCurrentRow(int row) { FCurrentRow = row; }

    // Looks the field up by name at each call, so the grid's column order is independent of the
    // table's. The answer is -1 without a table or for a column outside the grid.
    int FieldOfColumn(int column) const
    {
        if (!FTable || column < 0 || column >= kColumnCount)
            return -1;
        return FTable->FieldIndex(QLatin1String(kColumns[column].Field));
    }

    // One conversion serves both the cells and the duplicate searches, so rows are compared by the
    // text the user sees. A column without a field gives an empty string.
    QString Text(int row, int column) const
    {
        const int f = FieldOfColumn(column);
        if (f < 0)
            return QString();
        const QVariant v = FTable->RecordAt(row).Value(f);
        return FieldValueToText(FTable->Field(f)->DataType(), v);
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // Children of a cell are reported as none, as Qt expects of a flat table model.
        return parent.isValid() || !FTable ? 0 : FTable->RecordCount();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : kColumnCount;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!FTable || !index.isValid())
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return Text(index.row(), index.column());
        case Qt::BackgroundRole:
            if (!FTranslater)
                return QVariant();
            // Odd record numbers and the current row on the dark shade.
            return ((index.row() + 1) % 2 == 1 || index.row() == FCurrentRow) ? FTranslater->LDkBkg()
                                                                              : FTranslater->LHiBkg();
        case Qt::ForegroundRole:
            return FTranslater ? QVariant(FTranslater->NorFont()) : QVariant();
        default:
            return QVariant();
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        // Row headers count from 1, like the table's record numbers.
        if (orientation == Qt::Vertical)
            return section + 1;
        return section >= 0 && section < kColumnCount ? QVariant(QString::fromLatin1(kColumns[section].Title))
                                                      : QVariant();
    }

  private:
    QPointer<TMemTable> FTable;
    TTranslater *FTranslater = nullptr;
    int FCurrentRow = -1;
};

// ---------------------------------------------------------------------------

namespace
{

// The caption falls back on the hint, so a button given only a hint shows it as its text too.
QToolButton *AddTool(QWidget *parent, QHBoxLayout *bar, const char *name, const QString &hint,
                     const QString &caption)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setText(caption.isEmpty() ? hint : caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}

// The grid opens the row editor when a text key is typed into a cell.
class TDicoGrid : public QTableView
{
  public:
    using QTableView::QTableView;
    std::function<void()> OnTypedEdit;

  protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Control keys such as Escape give text that is not printable, and arrow keys give none,
        // so they keep their usual meaning in the table. The typed character only opens the
        // editor; it is not handed on to it.
        const QString t = event->text();
        if (!t.isEmpty() && t[0].isPrint() &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && OnTypedEdit) {
            OnTypedEdit();
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }
};

} // namespace

TfmTranslate::TfmTranslate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmTranslate"));
    setWindowTitle(QStringLiteral("Translation form"));
    resize(837, 512);
    setMinimumSize(400, 375);

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    layout->addLayout(bar);
    QToolButton *close = AddTool(this, bar, "tbClose", QStringLiteral("Close and update"), QString());
    QToolButton *cancel = AddTool(this, bar, "tbCancel", QStringLiteral("Cancel"), QString());
    QToolButton *ok = AddTool(this, bar, "tbOk", QStringLiteral("Ok"), QString());
    cancel->setVisible(false);
    ok->setVisible(false);
    QToolButton *add = AddTool(this, bar, "tbAdd", QStringLiteral("Add"), QString());
    QToolButton *del = AddTool(this, bar, "tbDelete", QStringLiteral("Delete current row"), QString());
    QToolButton *edit =
        AddTool(this, bar, "tbEdit", QStringLiteral("Edit current row"), QStringLiteral("&Edit"));
    QToolButton *delDup = AddTool(this, bar, "tbDelDuplicates", QStringLiteral("Delete full duplicate"),
                                  QStringLiteral("Effacer les doublons"));
    QToolButton *findDup =
        AddTool(this, bar, "tbFindDuplicate", QStringLiteral("Find next duplicate"), QString());
    FSaveButton = AddTool(this, bar, "tbSave", QStringLiteral("save file"), QString());
    // Appears once SetSaveDico supplies something to save with.
    FSaveButton->setVisible(false);
    FFilterBox = new QLineEdit(this);
    FFilterBox->setObjectName(QStringLiteral("edFilter"));
    bar->addWidget(FFilterBox, 1);
    QToolButton *postit = AddTool(this, bar, "tbPostit", QString(), QStringLiteral("Post-it"));

    FSplitter = new QSplitter(Qt::Horizontal, this);
    FSplitter->setObjectName(QStringLiteral("Splitter"));
    layout->addWidget(FSplitter, 1);
    auto *grid = new TDicoGrid(FSplitter);
    FGrid = grid;
    FGrid->setObjectName(QStringLiteral("DBGrid"));
    FModel = new TDicoGridModel(this);
    FGrid->setModel(FModel);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrid->horizontalHeader()->setSectionsClickable(true);
    FGrid->horizontalHeader()->setSortIndicatorShown(false);
    for (int c = 0; c < kColumnCount; ++c)
        FGrid->setColumnWidth(c, kColumns[c].Width);
    FPostit = new QTextEdit(FSplitter);
    FPostit->setObjectName(QStringLiteral("rePostit"));
    QPalette pal = FPostit->palette();
    pal.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
    FPostit->setPalette(pal);
    FPostit->setVisible(false);
    FPostit->clear();
    // Notes from an earlier opening come back, but the pane stays hidden until AddToPostit reveals
    // it.
    if (!State().PostitHtml.isEmpty())
        FPostit->setHtml(State().PostitHtml);

    FFilterTimer = new QTimer(this);
    FFilterTimer->setSingleShot(true);
    FFilterTimer->setInterval(kFilterDelayMs);

    connect(close, &QToolButton::clicked, this, &TfmTranslate::CloseAndUpdate);
    connect(cancel, &QToolButton::clicked, this, [this] {
        if (TMemTable *d = Dico())
            d->Cancel();
    });
    connect(ok, &QToolButton::clicked, this, [this] {
        TMemTable *d = Dico();
        if (d && d->State() != TDataSetState::dsBrowse)
            d->Post();
    });
    connect(add, &QToolButton::clicked, this, &TfmTranslate::AddRow);
    connect(del, &QToolButton::clicked, this, &TfmTranslate::DeleteCurrentRow);
    connect(edit, &QToolButton::clicked, this, &TfmTranslate::EditCurrentRow);
    connect(delDup, &QToolButton::clicked, this, &TfmTranslate::DeleteDuplicates);
    connect(findDup, &QToolButton::clicked, this, &TfmTranslate::FindNextDuplicate);
    connect(FSaveButton, &QToolButton::clicked, this, [this] {
        ClearFilter();
        if (SaveDico)
            SaveDico();
    });
    connect(postit, &QToolButton::clicked, this, &TfmTranslate::AddToPostit);
    // Starting a running timer restarts it, which is what makes the delay count from the last
    // change.
    connect(FFilterBox, &QLineEdit::textChanged, FFilterTimer, qOverload<>(&QTimer::start));
    connect(FFilterTimer, &QTimer::timeout, this, &TfmTranslate::ApplyFilter);
    connect(FGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfmTranslate::SortOnColumn);
    connect(FGrid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        FLastClickedColumn = index.column();
        EditCurrentRow();
    });
    // The column is remembered because opening the row editor and moving the table's record both
    // set the grid's current cell again; without it the user would lose the column worked in.
    connect(FGrid, &QTableView::pressed, this,
            [this](const QModelIndex &index) { FLastClickedColumn = index.column(); });
    // Must come after setModel, which gives the view a new selection model; a connection made
    // before it would listen to the old one.
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) {
                if (current.isValid())
                    FLastClickedColumn = current.column();
                SyncTableToGrid();
            });
    grid->OnTypedEdit = [this] { EditCurrentRow(); };
}

TfmTranslate::~TfmTranslate()
{
    // Covers a dialog destroyed without passing through done(). After a normal close the flag in
    // Detach makes this a no-op.
    Detach();
}

int TfmTranslate::FilterDelayMs() const
{
    return FFilterTimer->interval();
}

TMemTable *TfmTranslate::Dico() const
{
    return FModel->Table();
}

// Has to be called before the dialog is shown: showEvent attaches to the table found here and does
// nothing without one. A null translater empties the grid.
void TfmTranslate::SetTranslater(TTranslater *translater)
{
    FTranslater = translater;
    TMemTable *dico = translater ? translater->Dico() : nullptr;
    FModel->SetSource(dico, translater);
    if (translater) {
        QPalette pal = FGrid->palette();
        pal.setColor(QPalette::Highlight, translater->SelColor());
        pal.setColor(QPalette::HighlightedText, translater->SelFont());
        FGrid->setPalette(pal);
    }
    if (dico) {
        // A move of the record made elsewhere, or a refill of the table, brings the grid to the
        // table's current row.
        connect(dico, &TMemTable::currentChanged, this, [this] { SyncGridToTable(); });
        connect(dico, &TMemTable::resetDone, this, [this] { SyncGridToTable(); });
    }
    FDetached = false;
}

void TfmTranslate::SetSaveDico(std::function<void()> save)
{
    SaveDico = std::move(save);
    FSaveButton->setVisible(bool(SaveDico));
}

void TfmTranslate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    TMemTable *dico = Dico();
    // A dialog can be shown more than once, for instance after being hidden. Attaching again would
    // save this dialog's own handler as the previous one, and Detach could then not restore the
    // real one.
    if (FAttached || !dico)
        return;
    FAttached = true;
    FPreviousBeforePost = dico->BeforePost();
    // Every post while the dialog is open stamps the row.
    dico->SetBeforePost([](TMemTable &t) {
        if (TMemField *maj = t.FindField(QStringLiteral("maj")))
            maj->SetAsDateTime(Clock().Now());
    });
    // The rows changed last come first when the dialog opens.
    if (dico->FindField(QStringLiteral("maj")))
        dico->SortOn(QStringLiteral("maj"), mtcoDescending);
    if (dico->Active())
        dico->First();
    SyncGridToTable();
}

bool TfmTranslate::CanClose()
{
    // Done before the question, so SaveDico finds the table unfiltered. Answering Cancel keeps the
    // dialog open, with the filter gone.
    ClearFilter();
    if (!SaveDico)
        return true;
    switch (AskUser(QStringLiteral("Would you like to save the dico ?"), mtWarning, mbYesNoCancel)) {
    case mrCancel:
        return false;
    case mrYes:
        SaveDico();
        return true;
    default:
        return true;
    }
}

// Accepting, rejecting and closing the window all pass through here in Qt, so the save question
// cannot be bypassed by one of them.
void TfmTranslate::done(int r)
{
    if (!CanClose())
        return;
    Detach();
    QDialog::done(r);
}

// Returns the table to the state it is shared in. The order counts: the filter and the handler are
// undone while the model still knows the table, since Dico() gives null after the last line.
void TfmTranslate::Detach()
{
    if (FDetached)
        return;
    FDetached = true;
    State().PostitHtml = FPostit->document()->isEmpty() ? QString() : FPostit->toHtml();
    TMemTable *dico = Dico();
    if (dico) {
        ClearFilter();
        // Without an attachment nothing was saved, and the table's own handler must stay.
        if (FAttached)
            dico->SetBeforePost(FPreviousBeforePost);
        disconnect(dico, nullptr, this, nullptr);
    }
    FAttached = false;
    FModel->SetSource(nullptr, nullptr);
}

void TfmTranslate::CloseAndUpdate()
{
    ClearFilter();
    accept();
}

void TfmTranslate::ClearFilter()
{
    // A pending timer would otherwise filter the table again shortly after this.
    FFilterTimer->stop();
    {
        // Clearing the box emits textChanged, which would start the timer just stopped.
        const QSignalBlocker block(FFilterBox);
        FFilterBox->clear();
    }
    if (TMemTable *dico = Dico())
        dico->SetFiltered(false);
}

void TfmTranslate::ApplyFilter()
{
    // Matters when the call does not come from the timer itself: one filtering is enough.
    FFilterTimer->stop();
    TMemTable *dico = Dico();
    if (!dico)
        return;
    const QString f = FFilterBox->text().trimmed();
    if (f.isEmpty()) {
        dico->SetFiltered(false);
        return;
    }
    // The text is matched as it stands: no character of it acts as a pattern.
    const QStringList fields{QStringLiteral("ident"), QStringLiteral("txt0"), QStringLiteral("txt1"),
                             QStringLiteral("txt2"), QStringLiteral("txt3")};
    // The text and the field names are captured by value because the table keeps the filter after
    // this method has returned. One matching field is enough for a row to stay, so "haus" keeps a
    // row whose German text holds "Haus".
    dico->SetFilter([f, fields](const TMemRecordRef &r) {
        for (const QString &name : fields)
            if (r.AsString(name).contains(f, Qt::CaseInsensitive))
                return true;
        return false;
    });
    dico->SetFiltered(true);
}

void TfmTranslate::SortOnColumn(int column)
{
    TMemTable *dico = Dico();
    const int f = FModel->FieldOfColumn(column);
    if (!dico || f < 0)
        return;
    // A second click on the same column reverses the order; another column starts ascending. The
    // arrow in the header is shown from the first click on, as the opening sort has none.
    FSortDescending = column == FSortColumn ? !FSortDescending : false;
    FSortColumn = column;
    TMemCompareOptions options = mtcoCaseInsensitive;
    if (FSortDescending)
        options |= mtcoDescending;
    dico->SortOn(dico->Field(f)->FieldName(), options);
    FGrid->horizontalHeader()->setSortIndicatorShown(true);
    FGrid->horizontalHeader()->setSortIndicator(column,
                                                FSortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// The table leads here: its current record becomes the grid's current row. Nothing happens during
// an edit or an insert, so the grid stays put until the row is posted or cancelled.
void TfmTranslate::SyncGridToTable()
{
    TMemTable *dico = Dico();
    if (FSyncing || !dico || dico->State() != TDataSetState::dsBrowse)
        return;
    // Setting the current cell raises currentChanged, which calls SyncTableToGrid; the flag makes
    // that call return at once.
    FSyncing = true;
    // Record numbers start at 1 and rows at 0: record 5 is row 4, and record 0 gives -1, which
    // leaves the grid's cell alone.
    const int row = dico->RecNo() - 1;
    FModel->SetCurrentRow(row);
    if (row >= 0) {
        const int col = FGrid->currentIndex().isValid() ? FGrid->currentIndex().column() : FLastClickedColumn;
        FGrid->setCurrentIndex(FModel->index(row, col));
    }
    FGrid->viewport()->update();
    FSyncing = false;
}

// The opposite direction: the user moved in the grid and the table's record follows. An inactive
// table or a cell that already matches needs no move.
void TfmTranslate::SyncTableToGrid()
{
    TMemTable *dico = Dico();
    if (FSyncing || !dico || !dico->Active())
        return;
    const QModelIndex cur = FGrid->currentIndex();
    if (!cur.isValid() || cur.row() + 1 == dico->RecNo())
        return;
    // SetRecNo may report the move back through currentChanged, which must not set the grid's cell
    // again.
    FSyncing = true;
    dico->SetRecNo(cur.row() + 1);
    FModel->SetCurrentRow(cur.row());
    FGrid->viewport()->update();
    FSyncing = false;
}

// Expects the caller to have put the table into edit or insert state already. The fields are
// filled before exec, because the editor reads them in its first show event.
void TfmTranslate::OpenRowEditor()
{
    TMemTable *dico = Dico();
    if (!dico)
        return;
    TfmTransEditText editor(this);
    editor.Dico = dico;
    editor.Translater = FTranslater;
    editor.orgPostit = FPostit;
    const TMemField *rtf = dico->FindField(QStringLiteral("isRTF"));
    editor.IsRTF = rtf && rtf->AsBoolean();
    editor.exec();
    // The table has to be back in browse state here, or the sync below would return without doing
    // anything.
    if (dico->State() != TDataSetState::dsBrowse)
        dico->Cancel();
    SyncGridToTable();
}

void TfmTranslate::AddRow()
{
    TMemTable *dico = Dico();
    if (!dico)
        return;
    // The new record is only pending. OK posts it, while leaving the editor in another way cancels
    // it in the editor's done().
    dico->Append();
    OpenRowEditor();
}

void TfmTranslate::DeleteCurrentRow()
{
    TMemTable *dico = Dico();
    if (!dico || dico->IsEmpty())
        return;
    if (AskUser(QStringLiteral("Do you really want to delete this translation ?"), mtWarning, mbYesNo) ==
        mrYes)
        dico->Delete();
}

void TfmTranslate::EditCurrentRow()
{
    TMemTable *dico = Dico();
    if (!dico)
        return;
    dico->Edit();
    OpenRowEditor();
    // The record number is read after the editor has closed, not kept from before, and the column
    // last used is selected again so the keyboard user can go on from the same place.
    const int row = dico->RecNo() - 1;
    if (row >= 0)
        FGrid->setCurrentIndex(FModel->index(row, FLastClickedColumn));
    FGrid->setFocus();
}

// Each row is compared with the last one kept, so equal rows are recognised where they are
// neighbours in the current sort order. The comparison is exact, including letter case.
void TfmTranslate::DeleteDuplicates()
{
    TMemTable *dico = Dico();
    if (!dico)
        return;
    if (AskUser(QStringLiteral("Are you sure that you want to delete all duplicates ?"), mtWarning,
                mbYesNo) != mrYes)
        return;
    // The key is every column but Origin and Updated, compared column by
    // column: joined into one text, "ab"+"c" would match "a"+"bc".
    const auto key = [this](int row) {
        QStringList k;
        for (int c = 0; c < kColumnCount; ++c)
            if (c != 1 && c != 2)
                k << FModel->Text(row, c);
        return k;
    };
    int deleted = 0;
    dico->DisableControls();
    try {
        QStringList previous;
        int row = 0;
        while (row < dico->RecordCount()) {
            const QStringList k = key(row);
            // After a deletion the next row slides into the same position, so the index stays.
            // With A, A, A, B the index waits at 1 for two deletions, then B is kept and it moves
            // to 2.
            if (row > 0 && k == previous) {
                dico->SetRecNo(row + 1);
                dico->Delete();
                ++deleted;
            } else {
                previous = k;
                ++row;
            }
        }
    } catch (const std::exception &) {
        // Every DisableControls needs its EnableControls, also when a deletion throws; the error
        // then goes on to the caller.
        dico->EnableControls();
        throw;
    }
    dico->EnableControls();
    if (dico->Active())
        dico->First();
    InformUser(QStringLiteral("deleted : %1").arg(deleted));
}

// Walks down from the current record and stops at the first identifier equal to the one just above
// it. With A, B, B, C and record 1 current it stops at row 2 and makes record 3 current.
void TfmTranslate::FindNextDuplicate()
{
    TMemTable *dico = Dico();
    if (!dico || dico->IsEmpty())
        return;
    // Only the letters a to z are folded, by subtracting 32, so "ok" equals "OK" but an accented
    // letter equals only itself.
    const auto sameAscii = [](const QString &a, const QString &b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            char16_t x = a[i].unicode(), y = b[i].unicode();
            if (x >= u'a' && x <= u'z')
                x = char16_t(x - 32);
            if (y >= u'a' && y <= u'z')
                y = char16_t(y - 32);
            if (x != y)
                return false;
        }
        return true;
    };
    QString previous;
    int row = std::max(dico->RecNo() - 1, 0);
    const int count = dico->RecordCount();
    for (; row < count; ++row) {
        const QString id = FModel->Text(row, 0);
        if (sameAscii(id, previous))
            break;
        previous = id;
    }
    // Without a find the row has run to count, and the limit makes the last record current: 4
    // records give min(4, 3) + 1 = 4.
    dico->SetRecNo(std::min(row, count - 1) + 1);
}

// Appends the current record to the notes: the identifier as a title, then each language's name in
// bold with its text below. It writes through its own cursor, so the user's cursor and selection
// in the pane are not used.
void TfmTranslate::AddToPostit()
{
    TMemTable *dico = Dico();
    if (!dico || !FTranslater || dico->IsEmpty())
        return;
    QTextCursor c(FPostit->document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat plain;
    plain.setFont(FPostit->font());
    QTextCharFormat title = plain;
    title.setFontWeight(QFont::Bold);
    title.setFontUnderline(true);
    const qreal size = FPostit->font().pointSizeF();
    // A font sized in pixels reports a point size of -1; 9 stands in for it, giving a title of 11
    // points.
    title.setFontPointSize((size > 0 ? size : 9) + 2);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    // Only notes that already hold something need a new paragraph first, which keeps an empty line
    // from the top.
    if (!FPostit->document()->isEmpty())
        c.insertBlock(QTextBlockFormat(), plain);
    c.insertText(FTranslater->CurrentIdent() + QStringLiteral(":"), title);
    c.insertBlock(QTextBlockFormat(), plain);
    const int langs = int(FTranslater->Langsdef().size());
    for (int n = 0; n < langs; ++n) {
        c.insertText(FTranslater->GetLangName(n), bold);
        c.insertText(QStringLiteral(":"), bold);
        c.insertBlock(QTextBlockFormat(), plain);
        const TMemField *f = FTranslater->GetFieldOfLang(n);
        c.insertText(f ? f->AsString() : QString(), plain);
        if (n + 1 < langs)
            c.insertBlock(QTextBlockFormat(), plain);
    }
    // The first note opens the pane with a third of the grid's width: a splitter and grid of 900
    // pixels become 600 and 300. Once it is open, the user's own division is left as it is.
    if (!FPostit->isVisibleTo(this)) {
        const int total = FSplitter->width();
        FPostit->setVisible(true);
        FSplitter->setSizes({total - FGrid->width() / 3, FGrid->width() / 3});
    }
}

// ---------------------------------------------------------------------------

TfmTransEditText::TfmTransEditText(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmTransEditText"));
    resize(814, 510);
    auto *layout = new QVBoxLayout(this);
    FMajLabel = new QLabel(this);
    FMajLabel->setObjectName(QStringLiteral("laMaj"));
    layout->addWidget(FMajLabel);
    auto *identLine = new QHBoxLayout;
    FIdentCheck = new QCheckBox(this);
    FIdentCheck->setObjectName(QStringLiteral("cbIdent"));
    FIdentEdit = new QLineEdit(this);
    FIdentEdit->setObjectName(QStringLiteral("edIdent"));
    // The identifier is the key of the translation, so it is locked until the box beside it is
    // ticked.
    FIdentEdit->setEnabled(false);
    identLine->addWidget(FIdentCheck);
    identLine->addWidget(FIdentEdit, 1);
    layout->addLayout(identLine);
    connect(FIdentCheck, &QCheckBox::toggled, FIdentEdit, &QLineEdit::setEnabled);

    // Rich-text rows are edited as their source; the bar keeps the command
    // that still makes sense on a source: copying the French source.
    FFormatBar = new QWidget(this);
    FFormatBar->setObjectName(QStringLiteral("tbFormat"));
    auto *formatLayout = new QHBoxLayout(FFormatBar);
    formatLayout->setContentsMargins(0, 0, 0, 0);
    auto *copyFirst = new QToolButton(FFormatBar);
    copyFirst->setObjectName(QStringLiteral("tbCopyFirst"));
    copyFirst->setText(QStringLiteral("Copy first"));
    formatLayout->addWidget(copyFirst);
    formatLayout->addStretch(1);
    FFormatBar->setVisible(false);
    layout->addWidget(FFormatBar);
    connect(copyFirst, &QToolButton::clicked, this, &TfmTransEditText::CopyFirst);

    FSplitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(FSplitter, 1);
    FTextArea = new QScrollArea(FSplitter);
    FTextArea->setObjectName(QStringLiteral("sbTexts"));
    FTextArea->setWidgetResizable(true);
    FTextHost = new QWidget;
    FTextLayout = new QVBoxLayout(FTextHost);
    FTextLayout->setContentsMargins(0, 0, 0, 0);
    FTextLayout->setSpacing(0);
    // The scroll area takes ownership of the host, which was created without a parent.
    FTextArea->setWidget(FTextHost);
    FPostit = new QTextEdit(FSplitter);
    FPostit->setObjectName(QStringLiteral("rePostit"));
    FPostit->setVisible(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TfmTransEditText::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Builds one editor per language and fills in the record's texts, once. It runs on first show and
// not in the constructor, since it needs the fields set by the caller and the real height of the
// text area.
void TfmTransEditText::Prepare()
{
    if (FPrepared || !Dico || !Translater)
        return;
    FPrepared = true;
    const int langs = int(Translater->Langsdef().size());
    const TMemField *maj = Dico->FindField(QStringLiteral("maj"));
    const TMemField *info = Dico->FindField(QStringLiteral("CreateInfo"));
    const QString ident = Translater->CurrentIdent();
    FMajLabel->setText(maj ? maj->AsString() : QString());
    setWindowTitle(ident + QStringLiteral(" (") + (info ? info->AsString() : QString()) +
                   QStringLiteral(")"));
    FFormatBar->setVisible(IsRTF);
    FIdentEdit->setText(ident);

    // The languages share the visible height, 400 pixels for 4 of them giving 100 each. No panel
    // goes below 20, beyond which the area scrolls, and the inner limit avoids a division by zero
    // without languages.
    const int h = std::max(FTextArea->viewport()->height() / std::max(langs, 1), 20);
    for (int n = 0; n < langs; ++n) {
        auto *panel = new QWidget(FTextHost);
        panel->setObjectName(QStringLiteral("paTxt%1").arg(n));
        panel->setFixedHeight(h);
        auto *pl = new QVBoxLayout(panel);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->setSpacing(0);
        auto *caption = new QLabel(Translater->GetLangDesc(n), panel);
        QFont cf(QStringLiteral("Tahoma"));
        cf.setPointSize(8);
        caption->setFont(cf);
        caption->setFixedHeight(15);
        caption->setAutoFillBackground(true);
        caption->setBackgroundRole(QPalette::Mid);
        pl->addWidget(caption);
        auto *editor = new QPlainTextEdit(panel);
        editor->setObjectName((IsRTF ? QStringLiteral("reTxt%1") : QStringLiteral("meTxt%1")).arg(n));
        editor->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Tab is typed into the text, as a translation may contain one.
        editor->setTabChangesFocus(false);
        editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        const TMemField *f = Translater->GetFieldOfLang(n);
        editor->setPlainText(f ? f->AsString() : QString());
        pl->addWidget(editor, 1);
        FTextLayout->addWidget(panel);
        // The position in this list is the language number, and OkClick relies on it to find the
        // field for each text. An editor must therefore be added even for a language without a
        // field.
        FEditors << editor;
    }
    FTextLayout->addStretch(1);
    if (!FEditors.isEmpty())
        FCurrentEditor = FEditors.first();
    if (orgPostit) {
        // A copy for reading beside the texts; changes made here are not carried back to the main
        // dialog's notes.
        FPostit->setHtml(orgPostit->toHtml());
        FPostit->setVisible(true);
    }
    if (State().PlacementSet) {
        setGeometry(State().EditorGeometry);
        const int total = FSplitter->width();
        // The text side gets its earlier width and the notes the rest, which is kept from going
        // negative when the dialog is now narrower.
        if (FPostit->isVisibleTo(this))
            FSplitter->setSizes({State().EditorTextWidth, std::max(total - State().EditorTextWidth, 0)});
    }
}

void TfmTransEditText::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!FPrepared) {
        // The base class has handled the show event by now, so the height Prepare divides among
        // the languages can be measured.
        Prepare();
        for (QPlainTextEdit *e : std::as_const(FEditors))
            connect(e, &QPlainTextEdit::cursorPositionChanged, this, [this, e] { FCurrentEditor = e; });
    }
    if (!FEditors.isEmpty())
        FEditors.first()->setFocus();
}

void TfmTransEditText::CopyFirst()
{
    // The source is the first editor's present text, saved or not. The target is the editor whose
    // cursor moved last; when that is the first one, there is nothing to copy.
    if (FCurrentEditor && !FEditors.isEmpty() && FCurrentEditor != FEditors.first())
        FCurrentEditor->setPlainText(FEditors.first()->toPlainText());
}

void TfmTransEditText::OkClick()
{
    if (!Dico || !Translater)
        return;
    // Makes sure the editors exist and hold the record's texts, even if the dialog was never
    // shown. Once prepared, it leaves the user's texts alone.
    Prepare();
    try {
        // A table already in edit or insert state keeps its pending record, which is the case for
        // a row opened by AddRow or EditCurrentRow.
        if (Dico->State() == TDataSetState::dsBrowse)
            Dico->Edit();
        // Written even when the box is not ticked; the text is then still the one loaded from the
        // record.
        Translater->SetCurrentIdent(FIdentEdit->text());
        for (int n = 0; n < FEditors.size(); ++n) {
            TMemField *f = Translater->GetFieldOfLang(n);
            if (!f)
                continue;
            const QString text = FEditors[n]->toPlainText();
            // A rich-text source that shows no text is stored empty, not as an
            // empty document.
            f->SetAsString(IsRTF && !RtfHasPlainText(text) ? QString() : text);
        }
        // Runs the before-post handler set by the main dialog, which stamps the row with the time.
        Dico->Post();
    } catch (const EMemTableError &e) {
        // The dialog stays open with everything typed, so the user can correct the row and press
        // OK again. Other kinds of error are not caught here.
        InformUser(e.Message());
        return;
    }
    accept();
}

void TfmTransEditText::done(int r)
{
    // After OK the post has already ended the edit, so this drops only what was left unposted, as
    // when the user cancels.
    if (Dico && Dico->State() != TDataSetState::dsBrowse)
        Dico->Cancel();
    // The placement is kept however the dialog ends, for the next row editor in this run of the
    // program.
    State().PlacementSet = true;
    State().EditorGeometry = geometry();
    State().EditorTextWidth = FTextArea->width();
    QDialog::done(r);
}

// ---------------------------------------------------------------------------

void ShowTranslationEditor(TTranslater &translater)
{
    TfmTranslate dialog(QApplication::activeWindow());
    // Comes before exec, because the show event attaches to the dictionary set here. No save
    // function is given, so closing this dialog asks no question about saving.
    dialog.SetTranslater(&translater);
    dialog.exec();
}

void InstallTranslationEditor()
{
    // After this the translator's EditTranslations hook opens the dialog; until then the hook has
    // no editor and does nothing.
    InstallTranslaterWidgetHooks().SetEditor(&ShowTranslationEditor);
}
