#include "common/widgets/ControlUtils.h"

#include "common/FileUtils.h"
#include "common/UserPrompts.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QMetaProperty>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>
#include <QTreeView>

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
    if (!Tabs || Index < 0 || Index >= Tabs->count() || Tabs->isTabVisible(Index) == Visible)
        return;
    Tabs->setTabVisible(Index, Visible);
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

void TabToPartLast(QWidget *Owner, QWidget *Part)
{
    QList<QWidget *> own, part;
    QWidget *window = Owner->window();
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->focusPolicy() == Qt::NoFocus)
            continue;
        if (Part->isAncestorOf(w))
            part << w;
        else if (Owner->isAncestorOf(w))
            own << w;
    }
    if (own.isEmpty())
        return;
    QWidget *previous = own.last();
    for (QWidget *w : std::as_const(part)) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
}
