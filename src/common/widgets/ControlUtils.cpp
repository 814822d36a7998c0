#include "common/widgets/ControlUtils.h"

#include "common/FileUtils.h"
#include "common/UserPrompts.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>

// ---------------------------------------------------------------------------
// TTabableHintWindow

namespace
{
// Space between the window's edge and its text, as painted and as measured.
constexpr int kTextInset = 2;
constexpr int kExtraWidth = 6;
constexpr int kExtraHeight = 2;
} // namespace

TTabableHintWindow::TTabableHintWindow(QWidget *owner) : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint)
{
    QFont f = QToolTip::font();
    f.setFamily(QStringLiteral("Arial"));
    setFont(f);
    setPalette(QToolTip::palette());
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

int TTabableHintWindow::TextFlags() const
{
    // AlignAbsolute keeps the text on the left also for right-to-left reading,
    // which only changes the reading order.
    return Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop | Qt::TextExpandTabs | Qt::TextWordWrap;
}

QRect TTabableHintWindow::CalcHintRect(int MaxWidth, const QString &AHint) const
{
    const QRect r = QFontMetrics(font()).boundingRect(QRect(0, 0, MaxWidth, 0), TextFlags(), AHint);
    return QRect(0, 0, r.width() + kExtraWidth, r.height() + kExtraHeight);
}

void TTabableHintWindow::ActivateHint(const QRect &rect, const QString &AHint)
{
    FHint = AHint;
    setGeometry(rect);
    show();
    update();
}

void TTabableHintWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::ToolTipText));
    p.setLayoutDirection(layoutDirection());
    p.drawText(rect().adjusted(kTextInset, kTextInset, 0, 0), TextFlags(), FHint);
}

// ---------------------------------------------------------------------------
// Combo boxes and groups of controls

QString DataCaption(QString Text)
{
    return Text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

void FitComboDropDownWidth(QComboBox *Combo)
{
    if (!Combo)
        return;
    const QFontMetrics fm(Combo->font());
    int width = Combo->width();
    for (int i = 0; i < Combo->count(); ++i)
        width = std::max(width, fm.horizontalAdvance(Combo->itemText(i)) + 30);
    // The popup is never narrower than its list's minimum width.
    Combo->view()->setMinimumWidth(width);
}

void SetTabShown(QTabWidget *Tabs, int Index, bool Visible)
{
    if (!Tabs || Index < 0 || Index >= Tabs->count())
        return;
    // Qt still steps onto a hidden tab with Ctrl+Tab, the arrow keys and
    // the wheel over the tabs; it passes over a tab the bar disables. The
    // page itself keeps the state its form gives it.
    QTabBar *bar = Tabs->tabBar();
    if (Visible)
        bar->setTabEnabled(Index, true);
    if (Tabs->isTabVisible(Index) != Visible)
        Tabs->setTabVisible(Index, Visible);
    if (!Visible)
        bar->setTabEnabled(Index, false);
}

void FitStackToCurrentPage(QStackedWidget *Stack)
{
    // A page's own policy, kept while another page is shown.
    const char *const own = "OwnSizePolicy";
    const auto follow = [Stack, own](int current) {
        for (int i = 0; i < Stack->count(); ++i) {
            QWidget *page = Stack->widget(i);
            if (!page->property(own).isValid())
                page->setProperty(own, QVariant::fromValue(page->sizePolicy()));
            page->setSizePolicy(i == current ? page->property(own).value<QSizePolicy>()
                                             : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
        }
        Stack->updateGeometry();
    };
    QObject::connect(Stack, &QStackedWidget::currentChanged, Stack, follow);
    follow(Stack->currentIndex());
}

void ShowRowsAtLeast(QTableView *Table, int Rows)
{
    const QHeaderView *header = Table->horizontalHeader();
    const int height = (header->isHidden() ? 0 : header->sizeHint().height()) +
                       Rows * Table->verticalHeader()->defaultSectionSize() +
                       Table->horizontalScrollBar()->sizeHint().height() + 2 * Table->frameWidth();
    Table->setMinimumHeight(height);
}

void SetControlsEnabled(QWidget *Control, bool Enabled, bool IncludeSelf)
{
    if (!Control)
        return;
    // A checkable group box draws its check box itself, so it never shows up
    // among the children to skip.
    const auto children = Control->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        // Dialogs and pop-ups parented to the control are windows of their own.
        if (child->isWindow())
            continue;
        child->setEnabled(Enabled);
        auto *group = qobject_cast<QGroupBox *>(child);
        if (group && group->isCheckable())
            SetControlsEnabled(group, Enabled && group->isChecked(), false);
        else if (!child->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty())
            SetControlsEnabled(child, Enabled, false);
    }
    if (IncludeSelf)
        Control->setEnabled(Enabled);
}

// ---------------------------------------------------------------------------
// Cloning

namespace
{

// Pictures have no equality; two sharing the same data are the same.
bool SameValue(const QVariant &a, const QVariant &b)
{
    if (a.metaType() != b.metaType())
        return false;
    if (a.metaType().isEqualityComparable())
        return a == b;
    if (a.metaType() == QMetaType::fromType<QPixmap>())
        return a.value<QPixmap>().cacheKey() == b.value<QPixmap>().cacheKey();
    if (a.metaType() == QMetaType::fromType<QIcon>())
        return a.value<QIcon>().cacheKey() == b.value<QIcon>().cacheKey();
    return false;
}

} // namespace

void CloneComponent(const QObject *Source, QObject *Target, const QString &NewName)
{
    if (Source && Target) {
        const QMetaObject *sourceMeta = Source->metaObject();
        const QMetaObject *targetMeta = Target->metaObject();
        for (int i = 0; i < sourceMeta->propertyCount(); ++i) {
            const QMetaProperty prop = sourceMeta->property(i);
            const QByteArray name = prop.name();
            // The name is set below; visibility follows the copy's parent.
            if (name == "objectName" || name == "visible")
                continue;
            if (!prop.isStored() || !prop.isReadable() || !prop.isWritable())
                continue;
            const int targetIndex = targetMeta->indexOfProperty(name.constData());
            if (targetIndex < 0)
                continue;
            const QMetaProperty targetProp = targetMeta->property(targetIndex);
            if (!targetProp.isWritable())
                continue;
            // A property that cannot take the value is left as it is.
            const QVariant value = prop.read(Source);
            if (!SameValue(targetProp.read(Target), value))
                targetProp.write(Target, value);
        }
        for (const QByteArray &name : Source->dynamicPropertyNames()) {
            if (name.startsWith("_q_"))
                continue;
            Target->setProperty(name.constData(), Source->property(name.constData()));
        }
    }
    if (Target)
        Target->setObjectName(NewName);
}

// ---------------------------------------------------------------------------
// CSV export

namespace
{

QString CsvField(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString CsvRow(const QAbstractItemModel *model, int row, const QModelIndex &parent, int columns)
{
    QStringList fields;
    for (int c = 0; c < columns; ++c)
        fields << CsvField(model->data(model->index(row, c, parent), Qt::DisplayRole).toString());
    return fields.join(u';');
}

} // namespace

bool ExportTreeToCSV(const QAbstractItemModel *Model, const QString &FileName, bool AllChildren)
{
    if (!Model)
        return false;
    const int columns = Model->columnCount();
    if (columns <= 0)
        return false;

    QStringList lines;
    QStringList header;
    for (int c = 0; c < columns; ++c)
        header << CsvField(Model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    lines << header.join(u';');

    for (int r = 0; r < Model->rowCount(); ++r) {
        lines << CsvRow(Model, r, QModelIndex(), columns);
        const QModelIndex node = Model->index(r, 0);
        const int children = Model->rowCount(node);
        for (int k = 0; k < (AllChildren ? children : std::min(children, 1)); ++k)
            lines << CsvRow(Model, k, node, columns);
    }

    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }

    if (!WriteFileAtomically(FileName, bytes))
        return false;

    InformUser(QStringLiteral("CSV Export Completed: ") + FileName);
    return true;
}

bool ExportTreeToCSV(const QTreeView *Tree, const QString &FileName, bool AllChildren)
{
    return ExportTreeToCSV(Tree ? Tree->model() : nullptr, FileName, AllChildren);
}

namespace
{

// An item of a layout and the cells it covers.
struct TLaidOutItem {
    QLayoutItem *Item;
    int Row, Column, RowSpan, ColumnSpan;
};

// Items in reading order: cut into bands of rows that no item spans across,
// each band into columns likewise, and so on within each part; what cannot
// be cut is read row by row.
void CutIntoReadingOrder(QList<TLaidOutItem> items, QList<QLayoutItem *> &order)
{
    if (items.size() > 1)
        for (const bool byRows : {true, false}) {
            const auto first = [byRows](const TLaidOutItem &i) { return byRows ? i.Row : i.Column; };
            const auto last = [byRows](const TLaidOutItem &i) {
                return byRows ? i.Row + i.RowSpan : i.Column + i.ColumnSpan;
            };
            std::stable_sort(
                items.begin(), items.end(),
                [&first](const TLaidOutItem &a, const TLaidOutItem &b) { return first(a) < first(b); });
            QList<QList<TLaidOutItem>> parts{{items.first()}};
            int end = last(items.first());
            for (qsizetype i = 1; i < items.size(); ++i) {
                if (first(items[i]) >= end)
                    parts.append(QList<TLaidOutItem>());
                parts.last() << items[i];
                end = std::max(end, last(items[i]));
            }
            if (parts.size() > 1) {
                for (const QList<TLaidOutItem> &part : std::as_const(parts))
                    CutIntoReadingOrder(part, order);
                return;
            }
        }
    std::stable_sort(items.begin(), items.end(), [](const TLaidOutItem &a, const TLaidOutItem &b) {
        return std::pair(a.Row, a.Column) < std::pair(b.Row, b.Column);
    });
    for (const TLaidOutItem &i : std::as_const(items))
        order << i.Item;
}

// The items of the layout in the order they are shown.
QList<QLayoutItem *> ShownOrder(QLayout *layout)
{
    QList<TLaidOutItem> items;
    for (int i = 0; i < layout->count(); ++i) {
        TLaidOutItem item{layout->itemAt(i), i, 0, 1, 1};
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            grid->getItemPosition(i, &item.Row, &item.Column, &item.RowSpan, &item.ColumnSpan);
        } else if (auto *form = qobject_cast<QFormLayout *>(layout)) {
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getItemPosition(i, &item.Row, &role);
            item.Column = role == QFormLayout::FieldRole ? 1 : 0;
            item.ColumnSpan = role == QFormLayout::SpanningRole ? 2 : 1;
        } else if (auto *box = qobject_cast<QBoxLayout *>(layout)) {
            const QBoxLayout::Direction direction = box->direction();
            const int place = direction == QBoxLayout::RightToLeft || direction == QBoxLayout::BottomToTop
                                  ? box->count() - 1 - i
                                  : i;
            const bool across = direction == QBoxLayout::LeftToRight || direction == QBoxLayout::RightToLeft;
            item.Row = across ? 0 : place;
            item.Column = across ? place : 0;
        }
        items << item;
    }
    QList<QLayoutItem *> order;
    CutIntoReadingOrder(items, order);
    return order;
}

// A control whose own children are its parts, not controls of their own
// for Tab.
bool WholeControl(const QWidget *w)
{
    return qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
           qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QTabBar *>(w) ||
           qobject_cast<const QAbstractSlider *>(w);
}

// A button that runs a command. Tab reaches it after the fields laid out
// beside it, so that values typed down a form with Tab land in the fields.
bool CommandButton(const QWidget *w)
{
    const auto *button = qobject_cast<const QAbstractButton *>(w);
    return button && !button->isCheckable();
}

void CollectInShownOrder(QWidget *w, QList<QWidget *> &order, QSet<QWidget *> &seen);

void CollectInShownOrder(QLayout *layout, QList<QWidget *> &order, QList<QWidget *> &buttons,
                         QSet<QWidget *> &seen)
{
    for (QLayoutItem *item : ShownOrder(layout)) {
        if (QWidget *w = item->widget(); w && CommandButton(w))
            CollectInShownOrder(w, buttons, seen);
        else if (w)
            CollectInShownOrder(w, order, seen);
        else if (QLayout *inner = item->layout())
            CollectInShownOrder(inner, order, buttons, seen);
    }
}

void CollectInShownOrder(QLayout *layout, QList<QWidget *> &order, QSet<QWidget *> &seen)
{
    QList<QWidget *> buttons;
    CollectInShownOrder(layout, order, buttons, seen);
    order << buttons;
}

// The row of tabs, the controls in its corners, then each page.
void CollectInShownOrder(QTabWidget *tabs, QList<QWidget *> &order, QSet<QWidget *> &seen)
{
    CollectInShownOrder(tabs->tabBar(), order, seen);
    for (const Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner})
        CollectInShownOrder(tabs->cornerWidget(corner), order, seen);
    for (int i = 0; i < tabs->count(); ++i)
        CollectInShownOrder(tabs->widget(i), order, seen);
}

// The controls inside w, as they are shown.
void CollectInsideInShownOrder(QWidget *w, QList<QWidget *> &order, QSet<QWidget *> &seen)
{
    if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
        CollectInShownOrder(tabs, order, seen);
    } else if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
        CollectInShownOrder(scroll->widget(), order, seen);
    } else if (auto *stack = qobject_cast<QStackedWidget *>(w)) {
        for (int i = 0; i < stack->count(); ++i)
            CollectInShownOrder(stack->widget(i), order, seen);
    } else if (auto *splitter = qobject_cast<QSplitter *>(w)) {
        for (int i = 0; i < splitter->count(); ++i)
            CollectInShownOrder(splitter->widget(i), order, seen);
    } else if (QLayout *layout = w->layout()) {
        CollectInShownOrder(layout, order, seen);
    }
    // What no layout places comes after, in the order it was made.
    for (QWidget *child : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        CollectInShownOrder(child, order, seen);
}

void CollectInShownOrder(QWidget *w, QList<QWidget *> &order, QSet<QWidget *> &seen)
{
    if (!w || w->isWindow() || seen.contains(w))
        return;
    seen.insert(w);
    // Tab passes over a control that hands its focus on.
    if (w->focusPolicy() != Qt::NoFocus && !w->focusProxy())
        order << w;
    if (!WholeControl(w))
        CollectInsideInShownOrder(w, order, seen);
}

// A control the user types into or chooses with, as against a button that
// runs a command or a frame around other controls.
bool TakesInput(const QWidget *w)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->isCheckable();
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QTextEdit *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractItemView *>(w) ||
           qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QTabBar *>(w);
}

QList<QWidget *> InShownOrder(QWidget *Root)
{
    QList<QWidget *> order;
    // The root itself stays where it is in its window's order.
    QSet<QWidget *> seen{Root};
    CollectInsideInShownOrder(Root, order, seen);
    return order;
}

} // namespace

void TabInShownOrder(QWidget *Root)
{
    if (!Root)
        return;
    const QList<QWidget *> order = InShownOrder(Root);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // A grid the user cannot type into is one stop: Tab would otherwise go
    // round its cells for ever and never reach the fields after it.
    for (QWidget *w : order)
        if (auto *view = qobject_cast<QAbstractItemView *>(w);
            view && view->editTriggers() == QAbstractItemView::NoEditTriggers)
            view->setTabKeyNavigation(false);
}

QWidget *FirstFieldInShownOrder(QWidget *Root)
{
    if (!Root)
        return nullptr;
    for (QWidget *w : InShownOrder(Root))
        if (TakesInput(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return w;
    return nullptr;
}

namespace
{

// Gives each dialog, as it shows, the Tab order its layouts show.
class TDialogTabOrder : public QObject
{
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<QDialog *>(watched); dialog && dialog->isWindow())
                TabInShownOrder(dialog);
        return false;
    }
};

} // namespace

void TabInShownOrderInEveryDialog()
{
    static QPointer<QObject> filter;
    if (!qApp || filter)
        return;
    filter = new TDialogTabOrder(qApp);
    qApp->installEventFilter(filter);
}
