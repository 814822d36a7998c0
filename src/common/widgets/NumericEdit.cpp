#include "common/widgets/NumericEdit.h"

#include "common/AppTexts.h"
#include "common/CalcExpress.h"
#include "common/UserPrompts.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPointer>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTimer>
#include <QTimerEvent>
#include <QTreeView>

#include <cmath>
#include <limits>
#include <utility>

namespace
{

// Height of a single-pixel window border, as the platform counts it.
constexpr int kBorderHeight = 1;

QString UserDecimalSeparator()
{
    const QString sep = QLocale().decimalPoint();
    return sep.isEmpty() ? QStringLiteral(".") : sep;
}

// A number broken into its significant digits (no leading or trailing
// zeros) and the power of ten of the first digit: 0.0125 is "125", -2.
struct TDecimalDigits {
    bool Negative = false;
    QString Digits; // empty for zero
    int Exponent = 0;
};

TDecimalDigits ToDecimalDigits(double v, int precision)
{
    TDecimalDigits d;
    d.Negative = std::signbit(v) && v != 0;
    if (v == 0)
        return d;
    const QString e = QString::number(std::fabs(v), 'e', precision - 1); // d.ddde+XX
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    QString digits = e.left(ePos);
    digits.remove(QLatin1Char('.'));
    d.Exponent = e.mid(ePos + 1).toInt();
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    d.Digits = digits;
    return d;
}

// The digits of d with Decimals digits after the point, rounded half away
// from zero on the decimal digits (not on the binary value). Returns the
// integer part and the fraction separately; the integer part is "0" at least.
void RoundFixed(const TDecimalDigits &d, int Decimals, QString &intPart, QString &fracPart)
{
    // Place the digits: position k of Digits has power Exponent - k.
    const int lastPower = -Decimals; // the smallest power kept
    QString kept;                    // digits from max(Exponent, 0) down to lastPower
    const int firstPower = std::max(d.Exponent, 0);
    for (int p = firstPower; p >= lastPower; --p) {
        const int k = d.Exponent - p;
        kept += (k >= 0 && k < d.Digits.size()) ? d.Digits[k] : QLatin1Char('0');
    }
    // The first dropped digit decides.
    const int kNext = d.Exponent - (lastPower - 1);
    const bool roundUp = kNext >= 0 && kNext < d.Digits.size() && d.Digits[kNext] >= QLatin1Char('5');
    if (roundUp) {
        int i = int(kept.size()) - 1;
        while (i >= 0) {
            if (kept[i] == QLatin1Char('9')) {
                kept[i] = QLatin1Char('0');
                --i;
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            kept.prepend(QLatin1Char('1'));
    }
    const qsizetype intLen = kept.size() - Decimals;
    intPart = kept.left(intLen);
    fracPart = kept.mid(intLen);
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
}

QString GroupThousands(const QString &intPart, const QString &groupSep)
{
    QString out;
    const qsizetype n = intPart.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += groupSep;
        out += intPart[i];
    }
    return out;
}

bool IsZeroDigits(const QString &intPart, const QString &fracPart)
{
    for (const QChar c : intPart + fracPart)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

QString FormatFixed(const TDecimalDigits &d, int Decimals, bool Thousands)
{
    const QLocale loc;
    QString intPart, fracPart;
    RoundFixed(d, Decimals, intPart, fracPart);
    QString out = Thousands ? GroupThousands(intPart, loc.groupSeparator()) : intPart;
    if (Decimals > 0)
        out += UserDecimalSeparator() + fracPart;
    if (d.Negative && !IsZeroDigits(intPart, fracPart))
        out.prepend(QLatin1Char('-'));
    return out;
}

QString ExponentText(int exponent, int minDigits, bool alwaysSign)
{
    QString digits = QString::number(std::abs(exponent));
    while (digits.size() < minDigits)
        digits.prepend(QLatin1Char('0'));
    QString sign;
    if (exponent < 0)
        sign = QStringLiteral("-");
    else if (alwaysSign)
        sign = QStringLiteral("+");
    return QStringLiteral("E") + sign + digits;
}

// Scientific notation: the mantissa keeps Precision digits (trailing zeros
// dropped unless KeepZeros), the exponent at least ExpDigits digits.
QString FormatScientific(const TDecimalDigits &d, int Precision, int ExpDigits, bool KeepZeros,
                         bool AlwaysSign)
{
    QString digits = d.Digits.isEmpty() ? QStringLiteral("0") : d.Digits;
    if (KeepZeros)
        while (digits.size() < Precision)
            digits += QLatin1Char('0');
    QString out = digits.left(1);
    if (digits.size() > 1)
        out += UserDecimalSeparator() + digits.mid(1);
    out += ExponentText(d.Digits.isEmpty() ? 0 : d.Exponent, ExpDigits, AlwaysSign);
    if (d.Negative)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString FormatGeneral(const TDecimalDigits &d, int Precision, int ExpDigits)
{
    if (d.Digits.isEmpty())
        return QStringLiteral("0");
    // Fixed while the integer digits fit the precision and the number is not
    // tiny; otherwise scientific.
    if (d.Exponent < Precision && d.Exponent >= -5) {
        const int decimals = std::max(0, int(d.Digits.size()) - 1 - d.Exponent);
        return FormatFixed(d, decimals, false);
    }
    return FormatScientific(d, Precision, ExpDigits, false, false);
}

QString FormatFloatText(double v, TNumericEdit::TFloatFormat format, int Precision, int Decimals)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // A double carries 17 significant digits at most.
    const int prec = std::clamp(Precision, 1, 17);
    const int dec = std::min(Decimals, 18);
    const TDecimalDigits d = ToDecimalDigits(v, prec);
    switch (format) {
    case TNumericEdit::ffGeneral:
        return FormatGeneral(d, prec, std::min(dec, 4));
    case TNumericEdit::ffExponent:
        return FormatScientific(d, prec, std::min(dec, 4), true, true);
    case TNumericEdit::ffFixed:
    case TNumericEdit::ffNumber:
        if (!d.Digits.isEmpty() && d.Exponent >= prec)
            return FormatGeneral(d, prec, 0);
        return FormatFixed(d, dec, format == TNumericEdit::ffNumber);
    case TNumericEdit::ffCurrency:
        return QLocale().toCurrencyString(v, QString(), dec);
    }
    return QString();
}

// A number in the user's format: optional sign, digits with the user's
// decimal separator, optional exponent; no thousands separators.
bool TryStrToFloatUser(const QString &text, double &value)
{
    const QString sep = UserDecimalSeparator();
    QString t = text.trimmed();
    if (sep != QLatin1String(".")) {
        if (t.contains(QLatin1Char('.')))
            return false;
        t.replace(sep, QStringLiteral("."));
    }
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!re.match(t).hasMatch())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return false;
    value = v;
    return true;
}

// The shown forms with thousands separators or a currency symbol, which
// the plain reader rejects: the separators must stand between groups of
// three digits, so "1,5" never reads as fifteen.
bool TryStrToFloatFormatted(const QString &text, TNumericEdit::TFloatFormat format, double &value)
{
    if (format != TNumericEdit::ffNumber && format != TNumericEdit::ffCurrency)
        return false;
    const QLocale loc;
    QString t = text;
    if (format == TNumericEdit::ffCurrency)
        t.remove(loc.currencySymbol());
    t = t.trimmed();
    t.remove(QChar(0x00A0));
    const QString group = loc.groupSeparator();
    const QString sep = UserDecimalSeparator();
    if (group.isEmpty() || group == sep)
        return false;
    const QString pattern = QStringLiteral("^[+-]?\\d{1,3}(%1\\d{3})+(%2\\d*)?$")
                                .arg(QRegularExpression::escape(group), QRegularExpression::escape(sep));
    if (!QRegularExpression(pattern).match(t).hasMatch())
        return false;
    t.remove(group);
    return TryStrToFloatUser(t, value);
}

bool AllDigits(const QString &s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// inet_addr's reading: one to four parts, each decimal, octal (leading 0)
// or hexadecimal (0x); the last part fills the remaining bytes.
bool ParseIPv4(const QString &text, quint32 &addr)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.isEmpty() || parts.size() > 4)
        return false;
    QList<quint64> values;
    for (const QString &p : parts) {
        if (p.isEmpty())
            return false;
        bool ok = false;
        quint64 v = 0;
        if (p.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            v = p.mid(2).toULongLong(&ok, 16);
        else if (p.size() > 1 && p.startsWith(QLatin1Char('0')))
            v = p.toULongLong(&ok, 8);
        else
            v = AllDigits(p) ? p.toULongLong(&ok, 10) : 0;
        if (!ok)
            return false;
        values << v;
    }
    const int n = int(values.size());
    for (int i = 0; i < n - 1; ++i)
        if (values[i] > 0xFF)
            return false;
    const int lastBytes = 4 - (n - 1);
    if (lastBytes < 4 && values[n - 1] >= (quint64(1) << (8 * lastBytes)))
        return false;
    if (values[n - 1] > 0xFFFFFFFFull)
        return false;
    quint32 hostOrder = 0;
    for (int i = 0; i < n - 1; ++i)
        hostOrder |= quint32(values[i]) << (8 * (3 - i));
    hostOrder |= quint32(values[n - 1]);
    // The first octet goes to the least significant byte.
    addr = ((hostOrder >> 24) & 0xFF) | ((hostOrder >> 8) & 0xFF00) | ((hostOrder << 8) & 0xFF0000) |
           ((hostOrder << 24) & 0xFF000000u);
    return true;
}

qint64 RoundToInt64(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(v); // halves to even in the default rounding mode
    if (r >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (r <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return qint64(r);
}

double TruncD(double v)
{
    return std::trunc(v);
}

// Whether the view has an editor of a cell open: one it opened to edit the
// cell, not a widget it keeps in a cell for good.
bool EditingACell(const QAbstractItemView &view)
{
    // The view tells its state to its own kind only.
    struct TStateOf : QAbstractItemView {
        static bool Editing(const QAbstractItemView &v) { return (v.*&TStateOf::state)() == EditingState; }
    };
    return TStateOf::Editing(view);
}

// The open editor of an item view's current cell that is focus or holds
// it, and its view; none when focus is in no such editor. A widget the
// view keeps in a cell for good (a list placed in each row) is no editor:
// it applies what is chosen in it at once.
QWidget *CellEditorHolding(const QWidget *focus, QAbstractItemView **view = nullptr)
{
    for (const QWidget *w = focus; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget *viewport = w->parentWidget();
        auto *owner = viewport ? qobject_cast<QAbstractItemView *>(viewport->parentWidget()) : nullptr;
        if (!owner || owner->viewport() != viewport)
            continue;
        const QModelIndex index = owner->currentIndex();
        if (!index.isValid() || owner->indexWidget(index) != w || !EditingACell(*owner))
            return nullptr;
        if (view)
            *view = owner;
        return const_cast<QWidget *>(w);
    }
    return nullptr;
}

// Where a cell's editor stood when the focus came to it, kept on the editor.
const char *const kEditorOpenedWith = "cellEditorOpenedWith";

// What a cell's editor holds, to tell whether the user changed it: the
// entry a list shows, else the value the editor gives its cell.
QVariant EditorValue(const QWidget &editor)
{
    if (auto *list = qobject_cast<const QComboBox *>(&editor))
        return list->currentIndex();
    const QMetaProperty value = editor.metaObject()->userProperty();
    return value.isValid() ? value.read(&editor) : QVariant();
}

// Whether an editor other than a line (whose typing its modified mark
// tells) holds another value than it opened with: a choice, a tick.
bool EditorChanged(const QWidget &editor)
{
    if (qobject_cast<const QLineEdit *>(&editor))
        return false;
    const QVariant opened = editor.property(kEditorOpenedWith);
    return opened.isValid() && opened != EditorValue(editor);
}

// The signal an editor other than a line gives when what it holds changes.
QMetaMethod EditorChangeSignal(const QWidget &editor)
{
    if (qobject_cast<const QLineEdit *>(&editor))
        return {};
    if (qobject_cast<const QComboBox *>(&editor))
        return QMetaMethod::fromSignal(&QComboBox::currentIndexChanged);
    return editor.metaObject()->userProperty().notifySignal();
}

// The view's wait to open the editor of the cell a click on its selected
// cell asked for: Qt waits a double click's time, since the click could
// become one, with a timer of the view. 0 when no such wait runs.
int PendingCellEdit(QAbstractItemView &view)
{
    if (!(view.editTriggers() & QAbstractItemView::SelectedClicked))
        return 0;
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(view.thread());
    if (!dispatcher)
        return 0;
    const int wait = QApplication::doubleClickInterval();
    for (const QAbstractEventDispatcher::TimerInfo &timer : dispatcher->registeredTimers(&view))
        if (timer.interval == wait)
            return timer.timerId;
    return 0;
}

// Where a view is marked as a grid, beside the tables (see EditAsGrid).
const char *const kEditedAsGrid = "editedAsGrid";

// Whether the view is a grid: a table, or a view marked as one.
bool IsGrid(const QAbstractItemView &view)
{
    return qobject_cast<const QTableView *>(&view) || view.property(kEditedAsGrid).toBool();
}

// Whether the user types into the view's cells as into a grid's.
bool EditedAsGrid(const QAbstractItemView &view)
{
    return IsGrid(view) && view.editTriggers() != QAbstractItemView::NoEditTriggers;
}

// The rows of the view as shown, top to bottom, each by its first cell: a
// table's in its header's order, hidden ones left out; a tree's as its
// branches are open.
QList<QModelIndex> ShownRows(const QAbstractItemView &view)
{
    QList<QModelIndex> rows;
    const QAbstractItemModel *model = view.model();
    if (!model)
        return rows;
    const QModelIndex root = view.rootIndex();
    if (const auto *tree = qobject_cast<const QTreeView *>(&view)) {
        for (QModelIndex row = model->index(0, 0, root); row.isValid(); row = tree->indexBelow(row))
            rows << row;
        return rows;
    }
    const auto *table = qobject_cast<const QTableView *>(&view);
    for (int i = 0, count = model->rowCount(root); i < count; ++i) {
        const int row = table ? table->verticalHeader()->logicalIndex(i) : i;
        if (!table || !table->isRowHidden(row))
            rows << model->index(row, 0, root);
    }
    return rows;
}

// The columns of the view as shown, left to right, hidden ones left out.
QList<int> ShownColumns(const QAbstractItemView &view)
{
    const QHeaderView *header = nullptr;
    if (const auto *tree = qobject_cast<const QTreeView *>(&view))
        header = tree->header();
    else if (const auto *table = qobject_cast<const QTableView *>(&view))
        header = table->horizontalHeader();
    QList<int> columns;
    for (int i = 0, count = view.model() ? view.model()->columnCount(view.rootIndex()) : 0; i < count; ++i) {
        const int column = header ? header->logicalIndex(i) : i;
        if (!header || !header->isSectionHidden(column))
            columns << column;
    }
    return columns;
}

// Whether Tab stops on the cell: one the user types into, not one a widget
// is kept in for good (its list is chosen from with the mouse).
bool TabStopsOn(const QAbstractItemView &view, const QModelIndex &cell)
{
    const Qt::ItemFlags flags = cell.flags();
    return (flags & Qt::ItemIsEditable) && (flags & Qt::ItemIsEnabled) && !view.indexWidget(cell);
}

// The cell Tab goes to from the cell given (Shift+Tab: backwards), row by
// row as shown: the next one it stops on; none past the grid's end. From
// no cell Tab starts before the first one (Shift+Tab after the last).
QModelIndex NextTabStop(const QAbstractItemView &view, const QModelIndex &from, bool forward)
{
    const QList<QModelIndex> rows = ShownRows(view);
    const QList<int> columns = ShownColumns(view);
    const qsizetype width = columns.size();
    const qsizetype cells = rows.size() * width;
    qsizetype at = forward ? -1 : cells;
    if (from.isValid())
        if (const qsizetype row = rows.indexOf(from.siblingAtColumn(0)),
            column = columns.indexOf(from.column());
            row >= 0 && column >= 0)
            at = row * width + column;
    const qsizetype step = forward ? 1 : -1;
    for (at += step; at >= 0 && at < cells; at += step)
        if (const QModelIndex cell = rows[at / width].siblingAtColumn(columns[at % width]);
            TabStopsOn(view, cell))
            return cell;
    return {};
}

// The cell of a view a widget is kept in for good (a list placed in each
// row), and its view; none for a widget kept in no cell.
QModelIndex CellKeeping(const QWidget *widget, QAbstractItemView **view)
{
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget *viewport = w->parentWidget();
        auto *owner = viewport ? qobject_cast<QAbstractItemView *>(viewport->parentWidget()) : nullptr;
        if (!owner || owner->viewport() != viewport)
            continue;
        for (const QModelIndex &row : ShownRows(*owner))
            for (const int column : ShownColumns(*owner))
                if (const QModelIndex cell = row.siblingAtColumn(column); owner->indexWidget(cell) == w) {
                    *view = owner;
                    return cell;
                }
        return {};
    }
    return {};
}

// Opens the editor of the view's current cell as a key typed into the view
// opens it, the key handed to the editor, where the view opens one there on
// a key.
void EditOnKey(QAbstractItemView &view, QKeyEvent *key)
{
    // The view opens its editors for its own kind only.
    struct TEditOf : QAbstractItemView {
        static void OnKey(QAbstractItemView &v, QKeyEvent *e)
        {
            const auto edit =
                static_cast<bool (QAbstractItemView::*)(const QModelIndex &, EditTrigger, QEvent *)>(
                    &TEditOf::edit);
            (v.*edit)(v.currentIndex(), AnyKeyPressed, e);
        }
    };
    if (view.currentIndex().isValid())
        TEditOf::OnKey(view, key);
}

// Where a refused typing is taken back to: a field, or the cell of a grid
// whose editor the refusal closed.
struct TRefusedPlace {
    QPointer<QLineEdit> Field;
    QPointer<QAbstractItemView> View = {};
    QPersistentModelIndex Cell = {};
    bool IsSet() const { return Field || View; }
};

// After a refusal the user retypes where it was: the focus goes back to the
// field, its former value selected, or to the grid on the refused cell,
// where a number typed opens its editor. A field or grid gone out of sight
// or disabled is left, and so is a cell's editor, which its grid closes.
void TakeFocusBack(const TRefusedPlace &place)
{
    if (place.View) {
        QAbstractItemView &view = *place.View;
        if (!view.isVisible() || !view.isEnabled())
            return;
        if (place.Cell.isValid() && view.currentIndex() != place.Cell)
            view.setCurrentIndex(place.Cell);
        view.setFocus(Qt::OtherFocusReason);
        return;
    }
    QLineEdit *edit = place.Field;
    if (!edit || !edit->isVisible() || !edit->isEnabled() || CellEditorHolding(edit))
        return;
    // While a message box is up the window keeps the field as the one to
    // get the focus back when the window is active again.
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

// A refusal on a focus the mouse gave, while the press that gave it is
// still on its way to the widget pressed.
TRefusedPlace TheRefusedByPress;

// The press that took the focus away takes it back and goes no further (see
// TConfirmBeforeCommands); a focus given so by code, with no press behind
// it, is taken back once that code is done.
void TakeBackAfterPress(const TRefusedPlace &place)
{
    TheRefusedByPress = place;
    QTimer::singleShot(0, qApp, [] {
        if (const TRefusedPlace left = std::exchange(TheRefusedByPress, {}); left.IsSet())
            TakeFocusBack(left);
    });
}

// After a refusal on leaving the field, the focus stays in the field, its
// former value selected.
void KeepFocusAfterRefusal(QLineEdit &edit, Qt::FocusReason reason)
{
    // Tab is taken back while the focus is moving on: the field it was
    // moving to gets none, a page that scrolls to the focus scrolls to this
    // field, and a number typed at once goes into it.
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
        TakeFocusBack({&edit});
    else if (reason == Qt::MouseFocusReason)
        TakeBackAfterPress({&edit});
    else
        // Code that moves the focus is done first: one that shows another
        // page leaves the field out of sight.
        QTimer::singleShot(0, &edit, [field = QPointer<QLineEdit>(&edit)] { TakeFocusBack({field}); });
}

// Where a text field keeps the texts it refuses, as its child.
const char *const kTextRefusal = "textRefusal";

// The refusal of a text field made by RefuseTexts: a refused text goes
// back to what the field showed when the typing started, as a number
// field's does, with the same focus.
class TTextRefusal : public QObject
{
  public:
    TTextRefusal(QLineEdit &field, std::function<QString(const QString &)> rule)
        : QObject(&field), FField(field), FRule(std::move(rule)), FStart(field.text())
    {
        setObjectName(QLatin1String(kTextRefusal));
        field.installEventFilter(this);
        // A text the program sets is where the next typing starts from.
        connect(&field, &QLineEdit::textChanged, this, [this] {
            if (!FField.isModified())
                FStart = FField.text();
        });
    }

    static TTextRefusal *Of(const QWidget *field)
    {
        return field ? static_cast<TTextRefusal *>(field->findChild<QObject *>(QLatin1String(kTextRefusal),
                                                                               Qt::FindDirectChildrenOnly))
                     : nullptr;
    }

    // Whether the field holds the user's typing, not confirmed yet.
    bool Pending() const { return FField.isModified() && FField.text() != FStart; }

    // Ends the typing: true when the text is taken (or untouched); else the
    // text from before comes back, as typed, so that what follows the
    // typing follows it back, the user is told why, and false.
    bool Confirm()
    {
        const QString typed = FField.text();
        const QString refusal = Pending() ? FRule(typed) : QString();
        if (refusal.isEmpty()) {
            FStart = typed;
            return true;
        }
        FField.setText(FStart);
        emit FField.textEdited(FStart);
        ShowUserError(refusal);
        return false;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A field being destroyed loses its focus as a plain widget: there
        // is no typing left to confirm, and no line edit to ask.
        if (qobject_cast<QLineEdit *>(watched) != &FField)
            return false;
        switch (event->type()) {
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
                return false;
            const QPointer<QLineEdit> field(&FField);
            if (!Confirm() && field)
                KeepFocusAfterRefusal(*field, reason);
            return false;
        }
        case QEvent::KeyPress: {
            // A refused text does not close the dialog, and Tab stays in
            // the field before the focus moves.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab && key != Qt::Key_Backtab)
                return false;
            const QPointer<QLineEdit> field(&FField);
            if (Confirm())
                return false;
            TakeFocusBack({field});
            return true;
        }
        default:
            return false;
        }
    }

  private:
    QLineEdit &FField;
    std::function<QString(const QString &)> FRule;
    QString FStart;
};

// The view's current cell takes what its open editor holds, and the editor
// closes, as the delegate does when the cell is left.
void StoreAndClose(QAbstractItemView &view, QWidget *editor)
{
    if (view.indexWidget(view.currentIndex()) != editor)
        return;
    QAbstractItemDelegate *delegate = view.itemDelegateForIndex(view.currentIndex());
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Ends the typing in focus, the field or cell editor holding the focus of
// its window, as leaving it does: a cell's editor stores what it holds into
// its cell and closes. A refusal takes the focus back to the field or cell.
bool ConfirmTypingIn(QWidget *focus)
{
    QAbstractItemView *owner = nullptr;
    QWidget *editor = CellEditorHolding(focus, &owner);
    auto *number = qobject_cast<TNumericEdit *>(focus);
    if (!editor) {
        const QPointer<QLineEdit> field = qobject_cast<QLineEdit *>(focus);
        TTextRefusal *text = TTextRefusal::Of(focus);
        if (text ? text->Confirm() : !number || number->ConfirmTyped())
            return true;
        TakeFocusBack({field});
        return false;
    }
    if (!HoldsUnconfirmedTyping(focus))
        return true;
    // A refused number puts the editor back at what the cell holds, which
    // then stores nothing; the message that tells why may have closed it.
    const QPointer<QAbstractItemView> view(owner);
    const QPersistentModelIndex cell(owner->currentIndex());
    const QPointer<QWidget> open(editor);
    const bool taken = !number || number->ConfirmTyped();
    if (open && view)
        StoreAndClose(*view, open);
    if (!taken)
        TakeFocusBack({nullptr, view, cell});
    return taken;
}

// Keys typed into the grids, in every window.
//
// A key typed while the grid waits to open the editor of the cell just
// clicked would go to the grid, which refuses to open an editor during the
// wait: it searches for the key instead, which may move to another cell,
// and the editor opens afterwards on the value from before. The key ends
// the wait: the editor opens at once, as the wait's end would open it, and
// the key goes into it, as into an editor the key opens itself.
//
// A digit typed into a grid is the start of a number for its current cell,
// never a search among the rows: the view's search for the typed text would
// make another row current, one whose cell in that column starts with the
// digit, and the number typed next would land there or nowhere. The digit
// opens the current cell's editor where the grid opens one on a key, and is
// dropped where the cell takes no typing.
//
// A cell's editor is marked with what it holds when the focus comes to it,
// so that a choice made in it, not stored yet, is known as typing to
// confirm.
//
// Tab out of a cell whose number is refused stays on that cell, as Enter
// does: the grid would otherwise open the next cell's editor, and the
// number the user types again would land there. Else Tab goes to the next
// cell the user types into, or out of the grid at its end.
class TGridTyping : public QObject
{
  public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            if (QWidget *editor = CellEditorHolding(qobject_cast<QWidget *>(watched)))
                if (!editor->property(kEditorOpenedWith).isValid())
                    editor->setProperty(kEditorOpenedWith, EditorValue(*editor));
            if (auto *view = qobject_cast<QAbstractItemView *>(watched))
                EnteredByTab(*view, static_cast<QFocusEvent *>(event)->reason());
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return RefusedOnTab(watched) || TabAmongCells(watched, *key);
        auto *view = qobject_cast<QAbstractItemView *>(watched);
        if (!view || !view->hasFocus() || key->text().isEmpty() || !key->text().at(0).isPrint() ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        const int pending = PendingCellEdit(*view);
        if (!pending) {
            if (!key->text().at(0).isDigit() || !IsGrid(*view) || EditingACell(*view))
                return false;
            EditOnKey(*view, key);
            return true;
        }
        QTimerEvent due(pending);
        QCoreApplication::sendEvent(view, &due);
        const QModelIndex cell = view->currentIndex();
        QWidget *editor = cell.isValid() ? view->indexWidget(cell) : nullptr;
        if (!editor || !EditingACell(*view))
            return false;
        QCoreApplication::sendEvent(editor->focusProxy() ? editor->focusProxy() : editor, key);
        return true;
    }

  private:
    // Whether Tab was pressed in a cell's number editor holding a text it
    // refuses: refused, the editor closed, the grid on the cell.
    static bool RefusedOnTab(QObject *watched)
    {
        auto *edit = qobject_cast<TNumericEdit *>(watched);
        if (!edit || !CellEditorHolding(edit) || !edit->TypingPending() || edit->IsAccepted(edit->text()))
            return false;
        ConfirmTypingIn(edit);
        return true;
    }

    // Whether Tab, in a grid the user types into, went from its current
    // cell (or the cell whose kept widget holds the focus) to the next cell
    // the user types into, what the cell's editor held taken, the next
    // cell's editor opened where one was open; at the grid's end, whether
    // it left the grid for the field after it (Shift+Tab: backwards, before
    // it). Qt's own moves stop on the headers kept in rows and on read-only
    // cells, a table's go round from its last cell to its first, and a
    // tree's open the editor of the last row's cell again.
    static bool TabAmongCells(QObject *watched, const QKeyEvent &key)
    {
        if (ThePassedOn || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        QAbstractItemView *view = qobject_cast<QAbstractItemView *>(watched);
        QWidget *editor = CellEditorHolding(widget, &view);
        const QModelIndex kept = editor || view ? QModelIndex() : CellKeeping(widget, &view);
        if (!view || !EditedAsGrid(*view) || (!editor && !kept.isValid() && !view->hasFocus()))
            return false;
        const bool forward = key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier);
        const QPointer<QAbstractItemView> grid(view);
        if (editor && !ConfirmTypingIn(editor))
            return true;
        if (!grid)
            return true;
        // An editor left untouched, or open on the cell beside the grid's
        // focus, closes as Tab closes it anywhere else.
        if (EditingACell(*grid))
            if (QWidget *open = grid->indexWidget(grid->currentIndex()))
                StoreAndClose(*grid, open);
        // Storing may have closed the window, and refilled the grid.
        if (!grid)
            return true;
        const QModelIndex next = NextTabStop(*grid, kept.isValid() ? kept : grid->currentIndex(), forward);
        if (next.isValid()) {
            grid->setCurrentIndex(next);
            if (!grid->hasFocus())
                grid->setFocus(Qt::OtherFocusReason);
            if (editor)
                grid->edit(next);
            return true;
        }
        if (!grid->hasFocus())
            grid->setFocus(Qt::OtherFocusReason);
        // The lists kept in its cells may come next in the focus chain: they
        // are the grid's, and Tab goes past them (one given the focus would
        // make its cell the current one).
        if (QWidget *after = NextStop(*grid, forward, false); after && grid->isAncestorOf(after)) {
            if (QWidget *beyond = NextStop(*grid, forward, true))
                beyond->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        // Else the grid passes Tab on as any other field does, this once.
        const bool navigation = grid->tabKeyNavigation();
        grid->setTabKeyNavigation(false);
        {
            const QScopedValueRollback<bool> passing(ThePassedOn, true);
            QKeyEvent passed(QEvent::KeyPress, key.key(), key.modifiers(), key.text());
            QCoreApplication::sendEvent(grid, &passed);
        }
        if (grid)
            grid->setTabKeyNavigation(navigation);
        return true;
    }

    // Tab into a grid the user types into comes to a cell they type into
    // (Shift+Tab to the last one), where the grid stood on none or on a
    // header, a caption or a read-only cell.
    static void EnteredByTab(QAbstractItemView &view, Qt::FocusReason reason)
    {
        if ((reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) || !EditedAsGrid(view) ||
            (view.currentIndex().isValid() && TabStopsOn(view, view.currentIndex())))
            return;
        if (const QModelIndex first = NextTabStop(view, {}, reason == Qt::TabFocusReason); first.isValid())
            view.setCurrentIndex(first);
    }

    // The widget Tab reaches after the grid (before it, backwards), past
    // the grid's own where told.
    static QWidget *NextStop(QWidget &grid, bool forward, bool pastOwn)
    {
        QWidget *w = &grid;
        do {
            w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
            if (w && (!pastOwn || !grid.isAncestorOf(w)) && w->window() == grid.window() &&
                !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
                return w;
        } while (w && w != &grid);
        return nullptr;
    }

    // Set while a grid passes a Tab on to its window, which moves the focus.
    static inline bool ThePassedOn = false;
};

// A command started from a control that takes no focus (a tool button, a
// menu, a shortcut, a button's mnemonic) works on what the fields hold: the
// field or cell being typed into ends its typing first, as leaving it
// would. A click on a control that takes the focus ends it as the focus
// leaves. Where the typing is refused, the press or the shortcut that
// asked for it goes no further: no command runs, no button is pressed, the
// focus goes back to the refused field, and the user types again there.
class TConfirmBeforeCommands : public QObject
{
  public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A press reaches the window before the widget pressed, and
            // before the focus moves: it is looked at on the widget.
            return Pressed(qobject_cast<QWidget *>(watched));
        case QEvent::MouseButtonRelease:
            // The release of a press that went no further goes with it.
            if (FHeldBack && watched == FHeldBack) {
                FHeldBack = nullptr;
                return true;
            }
            return false;
        case QEvent::FocusOut:
            CellLeftByMouse(watched, static_cast<QFocusEvent *>(event)->reason());
            return false;
        case QEvent::Shortcut: {
            auto *widget = qobject_cast<QWidget *>(watched);
            QWidget *focus = widget ? widget->window()->focusWidget() : QApplication::focusWidget();
            return HoldsUnconfirmedTyping(focus) && !ConfirmTypingIn(focus);
        }
        default:
            return false;
        }
    }

  private:
    bool Pressed(QWidget *widget)
    {
        if (!widget)
            return false;
        FHeldBack = nullptr;
        // The focus this press took from a field refused its typing.
        if (const TRefusedPlace refused = std::exchange(TheRefusedByPress, {}); refused.IsSet()) {
            TakeFocusBack(refused);
            FHeldBack = widget;
            return true;
        }
        // The field of the window pressed, which need not be the active
        // one yet. A click into the field itself goes on with the typing.
        QWidget *focus = widget->window()->focusWidget();
        if (!focus || widget == focus || focus->isAncestorOf(widget) || !HoldsUnconfirmedTyping(focus) ||
            ConfirmTypingIn(focus))
            return false;
        FHeldBack = widget;
        return true;
    }

    // A cell's editor left for a widget the mouse pressed: its grid stores
    // what it holds and closes it as the focus leaves; a number it refuses
    // is refused first, so that the press takes the focus back to the cell.
    static void CellLeftByMouse(QObject *watched, Qt::FocusReason reason)
    {
        auto *edit = qobject_cast<TNumericEdit *>(watched);
        QAbstractItemView *view = nullptr;
        if (reason != Qt::MouseFocusReason || !edit || !CellEditorHolding(edit, &view) ||
            !edit->TypingPending() || edit->IsAccepted(edit->text()))
            return;
        const TRefusedPlace place{nullptr, view, view->currentIndex()};
        edit->ConfirmTyped();
        TakeBackAfterPress(place);
    }

    QPointer<QWidget> FHeldBack;
};

QPointer<TTypingWatch> TheTypingWatch;

} // namespace

void EditAsGrid(QAbstractItemView &view, bool doubleClickOpens)
{
    QAbstractItemView::EditTriggers triggers = QAbstractItemView::SelectedClicked |
                                               QAbstractItemView::EditKeyPressed |
                                               QAbstractItemView::AnyKeyPressed;
    if (doubleClickOpens)
        triggers |= QAbstractItemView::DoubleClicked;
    view.setEditTriggers(triggers);
    view.setTabKeyNavigation(true);
    view.setProperty(kEditedAsGrid, true);
    WatchTypingEverywhere();
}

void WatchTypingEverywhere()
{
    static QPointer<QObject> commands, grids;
    if (!qApp)
        return;
    if (!commands) {
        commands = new TConfirmBeforeCommands(qApp);
        qApp->installEventFilter(commands);
    }
    if (!grids) {
        grids = new TGridTyping(qApp);
        qApp->installEventFilter(grids);
    }
}

// ---------------------------------------------------------------------------

TNumericEdit::TNumericEdit(QWidget *parent) : QLineEdit(parent)
{
    WatchTypingEverywhere();
    FChanging = true;
    setText(QStringLiteral("0"));
    FChanging = false;
    connect(this, &QLineEdit::textChanged, this, [this] {
        // A longer or shorter figure asks the layout for its room again.
        if (const int width = FigureWidth(); width != FFigureWidth) {
            FFigureWidth = width;
            updateGeometry();
        }
        TextChanged();
    });
    UpdateMinimumHeight();
}

int TNumericEdit::FigureWidth() const
{
    return fontMetrics().horizontalAdvance(text());
}

QSize TNumericEdit::minimumSizeHint() const
{
    // As the line edit measures its contents: the text, the two pixels it
    // keeps on each side, its text margins, and one more pixel for the
    // cursor at the figure's end.
    const QMargins margins = textMargins();
    const QSize contents(FigureWidth() + 2 * 2 + margins.left() + margins.right() + 1,
                         QLineEdit::minimumSizeHint().height());
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QSize figure = style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, this);
    return QLineEdit::minimumSizeHint().expandedTo(QSize(figure.width(), 0));
}

TNumericEdit::~TNumericEdit()
{
    // No change is reported while the control goes away.
    FChanging = true;
    delete FChangeTimer.data();
}

double TNumericEdit::FormulaValue() const
{
    double v = 0;
    if (!EvaluateFormula(FFormula, v))
        return 0;
    return v;
}

double TNumericEdit::ClampValue(double x) const
{
    const double s = Scale();
    if (FMinValue < FMaxValue) {
        if (x < FMinValue / s)
            x = FMinValue / s;
        else if (x > FMaxValue / s)
            x = FMaxValue / s;
    }
    switch (FValueRange) {
    case vrNegative:
        if (x >= 0)
            x = -1 / s;
        break;
    case vrNegativeOrNull:
        if (x > 0)
            x = 0;
        break;
    case vrPositive:
        if (x <= 0)
            x = 1 / s;
        break;
    case vrPositiveOrNull:
        if (x < 0)
            x = 0;
        break;
    case vrAll:
        break;
    }
    return x;
}

QString TNumericEdit::ValueToText(double x, bool Scaled) const
{
    const double f = Scaled ? Scale() : 1.0;
    const double v = f * ClampValue(x);
    switch (FValueType) {
    case vtInteger:
        return QString::number(RoundToInt64(v));
    case vtFloat:
        return FormatFloatText(v, FFloatFormat, std::abs(FPrecision), std::abs(FDecimal));
    case vtHex:
        return QString::number(quint64(RoundToInt64(v)), 16).toUpper();
    case vtIP: {
        const quint32 a = quint32(qint32(RoundToInt64(v)));
        return QStringLiteral("%1.%2.%3.%4")
            .arg(a & 0xFF)
            .arg((a >> 8) & 0xFF)
            .arg((a >> 16) & 0xFF)
            .arg(a >> 24);
    }
    }
    return QString();
}

bool TNumericEdit::TryStrToFloatAnySep(const QString &text, double &value)
{
    if (TryStrToFloatUser(text, value))
        return true;
    const QString userSep = UserDecimalSeparator();
    QString t = text.trimmed().toUpper();
    bool negative = false;
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    QString sep = userSep;
    if (!t.contains(userSep))
        sep = userSep == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral(".");
    QString intPart, rest;
    const qsizetype sepPos = t.indexOf(sep);
    if (sepPos >= 0) {
        intPart = t.left(sepPos);
        rest = t.mid(sepPos + sep.size());
    } else {
        // Without a separator the digits are the integer part ("12E" while
        // an exponent is being typed reads 12, not 0.12).
        const qsizetype ePos = t.indexOf(QLatin1Char('E'));
        intPart = ePos < 0 ? t : t.left(ePos);
        rest = ePos < 0 ? QString() : t.mid(ePos);
    }
    const qsizetype ePos = rest.indexOf(QLatin1Char('E'));
    const QString fracPart = ePos < 0 ? rest : rest.left(ePos);
    QString expPart = ePos < 0 ? QString() : rest.mid(ePos + 1);
    if (!AllDigits(intPart) || !AllDigits(fracPart))
        return false;
    if (intPart.isEmpty() && fracPart.isEmpty())
        return false;
    if (expPart.startsWith(QLatin1Char('+')) || expPart.startsWith(QLatin1Char('-'))) {
        if (!AllDigits(expPart.mid(1)))
            return false;
    } else if (!AllDigits(expPart)) {
        return false;
    }
    if (expPart == QLatin1String("+") || expPart == QLatin1String("-"))
        expPart.clear();
    QString joined = (negative ? QStringLiteral("-") : QString()) +
                     (intPart.isEmpty() ? QStringLiteral("0") : intPart) + QLatin1Char('.') +
                     (fracPart.isEmpty() ? QStringLiteral("0") : fracPart);
    if (!expPart.isEmpty())
        joined += QLatin1Char('E') + expPart;
    bool ok = false;
    const double v = joined.toDouble(&ok);
    if (!ok)
        return false;
    value = v;
    return true;
}

double TNumericEdit::TextToValue(const QString &text)
{
    const double s = Scale();
    switch (FValueType) {
    case vtInteger: {
        bool ok = false;
        const int i = text.trimmed().toInt(&ok, 10);
        return ok ? TruncD(i / s) : TruncD(FMinValue / s);
    }
    case vtFloat: {
        if (FAcceptFormula && text.startsWith(QLatin1Char('='))) {
            FFormula = text.mid(1);
            return FormulaValue();
        }
        double v = 0;
        if (TryStrToFloatAnySep(text, v) || TryStrToFloatFormatted(text, FFloatFormat, v))
            return v / s;
        return FMinValue / s;
    }
    case vtHex: {
        bool ok = false;
        const qint64 v = qint64(text.trimmed().toULongLong(&ok, 16));
        return ok ? TruncD(double(v) / s) : TruncD(FMinValue / s);
    }
    case vtIP: {
        QString t = text.trimmed();
        while (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        quint32 a = 0;
        if (!ParseIPv4(t, a))
            return -1;
        return double(qint32(a));
    }
    }
    return FMinValue / s;
}

double TNumericEdit::Value()
{
    return TextToValue(text());
}

void TNumericEdit::SetValue(double x)
{
    FEditingFormula = false;
    // What the program shows is reported as it stands: only typing is
    // held to the accepted range.
    const bool oldByCode = FSettingByCode;
    FSettingByCode = true;
    // Known before the text changes: whoever follows the text asks for it.
    FProgramValue = x;
    FProgramText = ValueToText(x, true);
    setText(FProgramText);
    FSettingByCode = oldByCode;
    MarkEditStart();
    // The same text set again is no typing any more.
    TTypingWatch::Recheck();
}

bool TNumericEdit::ShownByProgram(double &value) const
{
    if (FProgramText.isEmpty() || text() != FProgramText)
        return false;
    value = FProgramValue;
    return true;
}

void TNumericEdit::MarkEditStart()
{
    FEditStartText = text();
    FEditStartValue = TextToValue(FEditStartText);
    // A refused typing gives back the number as the program gave it, not
    // as it was rounded for the box.
    if (!FProgramText.isEmpty() && FEditStartText == FProgramText)
        FEditStartValue = FProgramValue;
    FEditStartFormula = FFormula;
}

double TNumericEdit::asFloat()
{
    const double v = Value();
    // Hexadecimal and address texts are no numbers in the user's format:
    // they give the value itself rather than an error.
    double r = v;
    const QString t = ValueToText(v, false);
    if (!TryStrToFloatUser(t, r) && !TryStrToFloatFormatted(t, FFloatFormat, r))
        r = v;
    return r;
}

qint64 TNumericEdit::AsInteger()
{
    return qint64(std::trunc(asFloat()));
}

QString TNumericEdit::asString()
{
    return ValueToText(Value(), false);
}

int TNumericEdit::warningInfo()
{
    if (FMinWarningValue >= FMaxWarningValue)
        return 0;
    const double v = Value();
    if (v > FMaxWarningValue)
        return 1;
    if (v < FMinWarningValue)
        return -1;
    return 0;
}

void TNumericEdit::SetAcceptedRange(double Lower, double Upper)
{
    FHasAcceptedRange = true;
    FAcceptedLower = Lower;
    FAcceptedUpper = Upper;
}

double TNumericEdit::AcceptedLower() const
{
    if (FHasAcceptedRange)
        return FAcceptedLower;
    double lower = FMinValue < FMaxValue ? FMinValue : -std::numeric_limits<double>::infinity();
    if (FValueRange == vrPositive || FValueRange == vrPositiveOrNull)
        lower = std::max(lower, 0.0);
    return lower;
}

double TNumericEdit::AcceptedUpper() const
{
    if (FHasAcceptedRange)
        return FAcceptedUpper;
    double upper = FMinValue < FMaxValue ? FMaxValue : std::numeric_limits<double>::infinity();
    if (FValueRange == vrNegative || FValueRange == vrNegativeOrNull)
        upper = std::min(upper, 0.0);
    return upper;
}

bool TNumericEdit::IsAccepted(const QString &text) const
{
    double shown = 0;
    switch (FValueType) {
    case vtInteger: {
        bool ok = false;
        shown = text.trimmed().toInt(&ok, 10);
        if (!ok)
            return false;
        break;
    }
    case vtFloat:
        if (FAcceptFormula && text.startsWith(QLatin1Char('='))) {
            double v = 0;
            if (!EvaluateFormula(text.mid(1), v))
                return false;
            shown = v;
        } else if (!TryStrToFloatAnySep(text, shown) && !TryStrToFloatFormatted(text, FFloatFormat, shown)) {
            return false;
        }
        break;
    case vtHex: {
        // Codes and addresses are no quantities: readable is enough.
        bool ok = false;
        text.trimmed().toULongLong(&ok, 16);
        return ok;
    }
    case vtIP: {
        QString t = text.trimmed();
        while (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        quint32 a = 0;
        return ParseIPv4(t, a);
    }
    }
    if (!std::isfinite(shown) || shown < AcceptedLower() || shown > AcceptedUpper())
        return false;
    // A strict sign range turns the bound itself into another number.
    if (!FHasAcceptedRange &&
        ((FValueRange == vrPositive && shown <= 0) || (FValueRange == vrNegative && shown >= 0)))
        return false;
    return true;
}

QString TNumericEdit::RefusalMessage(const QString &text) const
{
    return RefusalMessage(text, AcceptedLower(), AcceptedUpper(), FValueType == vtInteger);
}

QString TNumericEdit::RefusalMessage(const QString &text, double Lower, double Upper, bool Whole)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto number = [&locale](double x) {
        return locale.toString(x, 'f', QLocale::FloatingPointShortest);
    };
    const QString refused =
        AppTexts()
            .Translate(QStringLiteral("NumEditRefused"), QStringLiteral("La valeur « %1 » est refusée."))
            .arg(text.trimmed());
    const bool hasLower = std::isfinite(Lower), hasUpper = std::isfinite(Upper);
    const auto say = [](const char *ident, const char *french) {
        return AppTexts().Translate(QString::fromLatin1(ident), QString::fromUtf8(french));
    };
    QString range;
    if (hasLower && hasUpper)
        range = (Whole ? say("NumEditWholeRange", "Entrez un nombre entier de %1 à %2.")
                       : say("NumEditRange", "Entrez un nombre de %1 à %2."))
                    .arg(number(Lower), number(Upper));
    else if (hasLower)
        range = (Whole ? say("NumEditWholeFrom", "Entrez un nombre entier d'au moins %1.")
                       : say("NumEditFrom", "Entrez un nombre d'au moins %1."))
                    .arg(number(Lower));
    else if (hasUpper)
        range = (Whole ? say("NumEditWholeUpTo", "Entrez un nombre entier d'au plus %1.")
                       : say("NumEditUpTo", "Entrez un nombre d'au plus %1."))
                    .arg(number(Upper));
    else
        range = Whole ? say("NumEditWholeAny", "Entrez un nombre entier.")
                      : say("NumEditAnyNumber", "Entrez un nombre.");
    return refused + QLatin1Char('\n') + range;
}

bool TNumericEdit::RefuseUnacceptedText()
{
    const QString typed = text();
    // What the program showed stands as long as the user typed nothing.
    if (typed == FEditStartText || IsAccepted(typed)) {
        // Another number taken is the user's, whatever the program gave.
        if (typed != FEditStartText)
            FProgramText.clear();
        MarkEditStart();
        ReportTyped();
        TTypingWatch::Recheck();
        return true;
    }
    // The value from before the typing comes back; none of the typing was
    // reported, so the owner has nothing to take back.
    delete FChangeTimer.data();
    FFormula = FEditStartFormula;
    SetValue(FEditStartValue);
    ShowUserError(RefusalMessage(typed));
    return false;
}

void TNumericEdit::SetValueifDifferent(double x)
{
    if (x != Value())
        SetValue(x);
    else
        FEditingFormula = false;
}

void TNumericEdit::ImmediateSetValue(bool CallChange, double x)
{
    const bool oldMuted = FChangeMuted;
    const bool oldDeferred = FdeferredChange;
    if (!CallChange)
        FChangeMuted = true;
    SetdeferredChange(false);
    SetValue(x);
    SetdeferredChange(oldDeferred);
    FChangeMuted = oldMuted;
}

bool TNumericEdit::HasFormula() const
{
    return FValueType == vtFloat && FAcceptFormula && !FFormula.isEmpty();
}

void TNumericEdit::SetFormula(const QString &value)
{
    FFormula = value;
    if (FValueType == vtFloat && FAcceptFormula && !value.isEmpty())
        SetValue(TextToValue(QStringLiteral("=") + value));
    ValidateValue();
}

void TNumericEdit::SetdeferredChange(bool value)
{
    FdeferredChange = value;
    ReportPendingChange();
}

void TNumericEdit::SetdeferredChangeTimeMs(uint value)
{
    FdeferredChangeTimeMs = value;
    ReportPendingChange();
}

void TNumericEdit::RewriteText()
{
    SetValue(TextToValue(text()));
}

void TNumericEdit::SetDecimal(int value)
{
    if (value == FDecimal)
        return;
    FDecimal = value;
    RewriteText();
}

void TNumericEdit::SetEditorEnabled(bool value)
{
    FEditorEnabled = value;
    setAcceptDrops(value);
}

void TNumericEdit::SetPrecision(int value)
{
    if (value == FPrecision)
        return;
    FPrecision = value;
    RewriteText();
}

void TNumericEdit::SetFloatFormat(TFloatFormat value)
{
    if (value == FFloatFormat)
        return;
    FFloatFormat = value;
    RewriteText();
}

void TNumericEdit::SetScaleValue(double value)
{
    if (value == FScaleValue || value == 0)
        return;
    FScaleValue = value;
    RewriteText();
}

void TNumericEdit::SetValueRange(TValueRange value)
{
    if (value == FValueRange)
        return;
    FValueRange = value;
    RewriteText();
}

void TNumericEdit::SetValueType(TValueType value)
{
    if (value == FValueType)
        return;
    FValueType = value;
    RewriteText();
}

void TNumericEdit::ValidateValue()
{
    const double v = Value();
    if (ClampValue(v) != v || text().trimmed().isEmpty() || text() != ValueToText(v, false))
        SetValue(Value());
    switch (warningInfo()) {
    case -1:
        emit onValueWarning(Value(), false);
        break;
    case 1:
        emit onValueWarning(Value(), true);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Change reporting

void TNumericEdit::TextChanged()
{
    // What the user types is reported once confirmed (Enter, leaving the
    // field): a step on the way to another number, or to a text the field
    // refuses, never reaches the owner.
    if (FChanging || (!FSettingByCode && (isModified() || !IsAccepted(text()))))
        return;
    const double v = TextToValue(text());
    if (FFormula == FLastChangedFormula && v == FLastChangedValue)
        return;
    if (FdeferredChange) {
        delete FChangeTimer.data();
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setInterval(int(FdeferredChangeTimeMs));
        connect(timer, &QTimer::timeout, this, [this] { DeferredChangeFired(); });
        FChangeTimer = timer;
        timer->start();
        return;
    }
    FLastChangedValue = v;
    FLastChangedFormula = FFormula;
    RaiseChange();
}

void TNumericEdit::ReportTyped()
{
    if (FChanging)
        return;
    const double v = TextToValue(text());
    if (FFormula == FLastChangedFormula && v == FLastChangedValue)
        return;
    // Confirmed typing is reported at once, whatever delay code changes
    // wait for.
    delete FChangeTimer.data();
    FLastChangedValue = v;
    FLastChangedFormula = FFormula;
    RaiseChange();
}

void TNumericEdit::DeferredChangeFired()
{
    if (FChangeTimer) {
        FChangeTimer->stop();
        FChangeTimer->deleteLater();
        FChangeTimer = nullptr;
    }
    if (FChanging || !IsAccepted(text()))
        return;
    const double v = TextToValue(text());
    if (FFormula == FLastChangedFormula && v == FLastChangedValue)
        return;
    FLastChangedValue = v;
    FLastChangedFormula = FFormula;
    // A handler's failure after the delay has no caller to reach.
    try {
        RaiseChange();
    } catch (const std::exception &) {
    }
}

void TNumericEdit::ReportPendingChange()
{
    if (FChangeTimer)
        DeferredChangeFired();
}

void TNumericEdit::RaiseChange()
{
    if (!FChangeMuted)
        emit OnChange();
}

// ---------------------------------------------------------------------------
// Keys, focus and pointer

void TNumericEdit::keyPressEvent(QKeyEvent *event)
{
    if (!FEditorEnabled) {
        // Moving, selecting and copying stay possible; nothing that changes
        // the text gets through.
        const bool changes = !event->text().isEmpty() || event->key() == Qt::Key_Backspace ||
                             event->key() == Qt::Key_Delete || event->matches(QKeySequence::Cut) ||
                             event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Undo) ||
                             event->matches(QKeySequence::Redo);
        const bool dialogKey =
            event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape;
        if (changes && !dialogKey && !event->matches(QKeySequence::Copy) &&
            !event->matches(QKeySequence::SelectAll)) {
            event->accept();
            return;
        }
    }
    if ((event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste)) && isReadOnly()) {
        event->accept();
        return;
    }
    const QString sep = UserDecimalSeparator();
    QString typed = event->text();
    // A point from the numeric keypad or a foreign keyboard stands for the
    // user's decimal separator; addresses keep their dots.
    if (typed == QLatin1String(".") && sep != QLatin1String(".") && FValueType == vtFloat)
        typed = sep;
    // A second separator is typed as it is, never turned into a move of the
    // caret: "1.8.0" stays what the user typed, and is refused, rather than
    // becoming 1.08.
    if (typed != event->text()) {
        if (!isReadOnly())
            insert(typed);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A refused text does not close the dialog. The message that tells
        // why may have closed the editor of a cell, this field.
        const QPointer<QLineEdit> open(this);
        if (!RefuseUnacceptedText()) {
            TakeFocusBack({open});
            event->accept();
            return;
        }
        ReportPendingChange();
    }
    // Enter and Escape are left unaccepted by the line edit, so the dialog's
    // default and cancel buttons still get them.
    QLineEdit::keyPressEvent(event);
}

void TNumericEdit::focusInEvent(QFocusEvent *event)
{
    // Back from another window or a context menu, the typing goes on: it is
    // still to be confirmed from where it started.
    const bool resumed =
        (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) &&
        TypingPending();
    if (resumed) {
        FEditingFormula = FValueType == vtFloat && FAcceptFormula && text().startsWith(QLatin1Char('='));
    } else {
        if (HasFormula()) {
            FChanging = true;
            setText(QStringLiteral("=") + FFormula);
            FChanging = false;
            FEditingFormula = true;
            deselect();
            setCursorPosition(int(text().size()));
        }
        FLastChangedValue = TextToValue(text());
        FLastChangedFormula = FFormula;
        MarkEditStart();
    }
    // The line edit selects all for keyboard focus and leaves the caret
    // where a click puts it.
    QLineEdit::focusInEvent(event);
}

void TNumericEdit::StoreFormulaOnExit()
{
    if (!FEditingFormula)
        return;
    if (FValueType == vtFloat && FAcceptFormula && text().startsWith(QLatin1Char('=')))
        FFormula = text().mid(1);
    else
        FFormula.clear();
    FEditingFormula = false;
}

void TNumericEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A context menu takes the focus only for a moment.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    StoreFormulaOnExit();
    // Switching to another window is no leaving of the control: the value is
    // checked only when the focus moves on inside the form.
    if (event->reason() != Qt::ActiveWindowFocusReason) {
        if (RefuseUnacceptedText())
            ValidateValue();
        else
            KeepFocusAfterRefusal(*this, event->reason());
    }
    ReportPendingChange();
}

void TNumericEdit::enterEvent(QEnterEvent *event)
{
    FMouseOver = true;
    emit OnMouseEnter();
    QLineEdit::enterEvent(event);
}

void TNumericEdit::leaveEvent(QEvent *event)
{
    FMouseOver = false;
    QLineEdit::leaveEvent(event);
    emit OnMouseLeave();
    ReportPendingChange();
}

void TNumericEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateMinimumHeight();
}

void TNumericEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    if (!FEditorEnabled) {
        // The menu's entries that would change the text.
        const QList<QAction *> actions = menu->actions();
        for (QAction *a : actions) {
            const QString name = a->objectName();
            if (name == QLatin1String("edit-cut") || name == QLatin1String("edit-paste") ||
                name == QLatin1String("edit-delete") || name == QLatin1String("edit-undo") ||
                name == QLatin1String("edit-redo"))
                a->setEnabled(false);
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TNumericEdit::UpdateMinimumHeight()
{
    setMinimumHeight(4 * kBorderHeight + fontMetrics().height() + 1);
}

bool ConfirmFocusedNumber()
{
    auto *edit = qobject_cast<TNumericEdit *>(QApplication::focusWidget());
    const QPointer<QLineEdit> field(edit);
    if (!edit || edit->ConfirmTyped())
        return true;
    TakeFocusBack({field});
    return false;
}

bool ConfirmFocusedTyping()
{
    return ConfirmTypingIn(QApplication::focusWidget());
}

bool HoldsUnconfirmedTyping(const QWidget *focus)
{
    // A cell holds its typing until its editor stores it, confirmed or not,
    // whatever the editor: a text typed, a choice made in a list, a tick.
    if (const QWidget *editor = CellEditorHolding(focus)) {
        auto *line = qobject_cast<const QLineEdit *>(focus);
        return (line && line->isModified()) || EditorChanged(*editor);
    }
    if (const TTextRefusal *text = TTextRefusal::Of(focus))
        return text->Pending();
    auto *number = qobject_cast<const TNumericEdit *>(focus);
    return number && number->TypingPending();
}

void RefuseTexts(QLineEdit &field, std::function<QString(const QString &)> rule)
{
    WatchTypingEverywhere();
    delete TTextRefusal::Of(&field);
    new TTextRefusal(field, std::move(rule));
}

// ---------------------------------------------------------------------------

TTypingWatch::TTypingWatch(QObject *parent) : QObject(parent)
{
    WatchTypingEverywhere();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        Watch(now);
        Update();
    });
    Watch(QApplication::focusWidget());
    Update();
}

TTypingWatch &TTypingWatch::Instance()
{
    if (!TheTypingWatch)
        TheTypingWatch = new TTypingWatch(qApp);
    return *TheTypingWatch;
}

void TTypingWatch::Recheck()
{
    if (TheTypingWatch)
        TheTypingWatch->Update();
}

void TTypingWatch::Watch(QWidget *focus)
{
    disconnect(FTextChanged);
    disconnect(FEditorChanged);
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        FTextChanged = connect(line, &QLineEdit::textChanged, this, [this] { Update(); });
    if (QWidget *editor = CellEditorHolding(focus))
        if (const QMetaMethod changed = EditorChangeSignal(*editor); changed.isValid())
            FEditorChanged =
                connect(editor, changed, this, metaObject()->method(metaObject()->indexOfSlot("Update()")));
}

void TTypingWatch::Update()
{
    const bool pending = HoldsUnconfirmedTyping(QApplication::focusWidget());
    if (pending == FPending)
        return;
    FPending = pending;
    emit PendingChanged(pending);
}
