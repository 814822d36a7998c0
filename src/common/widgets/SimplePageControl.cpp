/*
 * Keeps an ordered list of sheets in a container and swaps the visible one, moving the keyboard
 * focus along with it. Switching by code or by key ends in ChangeActivePage, but only the key path
 * goes on to NotifyChange. Sheets join and leave through InsertPage and RemovePage, which keep the
 * sheet's back pointer and the container's list in step. A single event filter on the application
 * turns Ctrl+Tab into a page switch for whichever container surrounds the focus.
 */
#include "common/widgets/SimplePageControl.h"

#include "common/widgets/Guarded.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace
{

// Ctrl+Tab reaches the innermost page control around the focused widget,
// whatever widget has the focus (editors would otherwise eat it).
class TPageKeyFilter : public QObject
{
  public:
    using QObject::QObject;

  protected:
    // Returning true swallows the key, so neither the focused editor nor Qt's own Tab handling
    // sees it. Without a page control around the focus the key goes its normal way.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Qt reports Shift+Tab as Key_Backtab, so both key codes are accepted here and both forms
        // count as backward below.
        if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) ||
            !(key->modifiers() & Qt::ControlModifier) || (key->modifiers() & Qt::AltModifier))
            return false;
        QWidget *w = qobject_cast<QWidget *>(watched);
        if (!w)
            return false;
        // The key can be delivered to an outer widget such as the window first. Starting from the
        // focused widget inside it makes the innermost page control win over one further out.
        if (QWidget *focus = QApplication::focusWidget(); focus && (focus == w || w->isAncestorOf(focus)))
            w = focus;
        for (; w; w = w->parentWidget()) {
            if (auto *pc = qobject_cast<TCustomSimpleTabControl *>(w)) {
                const bool backward = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
                pc->SelectNextPage(!backward);
                return true;
            }
            // The search ends at the window's edge: a dialog's Ctrl+Tab must not turn pages in the
            // window that is its parent.
            if (w->isWindow())
                break;
        }
        return false;
    }
};

} // namespace

// ---------------------------------------------------------------------------

TCustomSimpleTabControl::TCustomSimpleTabControl(QWidget *parent) : QWidget(parent)
{
    resize(289, 193);
    setFocusPolicy(Qt::NoFocus);
    InstallKeyFilter();
}

TCustomSimpleTabControl::~TCustomSimpleTabControl()
{
    // The sheets are freed by their owner (Qt's child list), after this.
    for (TSimpleSheet *s : std::as_const(FPages))
        s->FPageControl = nullptr;
    FPages.clear();
    FActivePage = nullptr;
}

void TCustomSimpleTabControl::InstallKeyFilter()
{
    // Shared by all page controls, since one filter per control would turn several pages for one
    // key press. The application owns it, and the guarded pointer becomes null when it goes, so a
    // later application object gets a new one.
    static QPointer<TPageKeyFilter> filter;
    if (!filter && qApp) {
        filter = new TPageKeyFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

void TCustomSimpleTabControl::SetDesignTabHeight(int value)
{
    if (value >= 0)
        FDesignTabHeight = value;
}

bool TCustomSimpleTabControl::CanShowPage(int index) const
{
    const TSimpleSheet *p = GetPage(index);
    return p && p->isEnabled();
}

TSimpleSheet *TCustomSimpleTabControl::GetPage(int index) const
{
    return index >= 0 && index < FPages.size() ? FPages[index] : nullptr;
}

void TCustomSimpleTabControl::SetActivePage(TSimpleSheet *page)
{
    if (page && page->FPageControl != this)
        return;
    // The old value is put back rather than false, so a nested call, say from a sheet's OnShow,
    // does not end the outer one's protection. While the flag is set, SetTabIndex does nothing.
    const bool old = FInSetActivePage;
    FInSetActivePage = true;
    ChangeActivePage(page);
    FInSetActivePage = old;
}

int TCustomSimpleTabControl::ActivePageIndex() const
{
    return FActivePage ? int(FPages.indexOf(FActivePage)) : -1;
}

void TCustomSimpleTabControl::SetActivePageIndex(int index)
{
    SetActivePage(GetPage(index));
}

int TCustomSimpleTabControl::TabIndex() const
{
    return FActivePage ? int(FPages.indexOf(FActivePage)) : 0;
}

void TCustomSimpleTabControl::SetTabIndex(int index)
{
    if (!FInSetActivePage && index >= 0 && index < FPages.size())
        SetActivePage(FPages[index]);
}

TSimpleSheet *TCustomSimpleTabControl::FindNextPage(TSimpleSheet *current, bool forward) const
{
    const int n = int(FPages.size());
    if (n == 0)
        return nullptr;
    int pos = int(FPages.indexOf(current));
    // A page that is not in the list, or null, starts just outside the wanted end: with 3 pages,
    // forward goes from 2 to 0 and backward from 0 to 2.
    if (pos < 0)
        pos = forward ? n - 1 : 0;
    pos = forward ? (pos + 1) % n : (pos - 1 + n) % n;
    return FPages[pos];
}

void TCustomSimpleTabControl::SelectNextPage(bool forward)
{
    TSimpleSheet *next = FindNextPage(FActivePage, forward);
    if (!next || next == FActivePage)
        return;
    ChangeActivePage(next);
    // A page that kept the focus from leaving is no switch to report.
    if (FActivePage == next)
        NotifyChange();
}

void TCustomSimpleTabControl::SyncActivePage()
{
    // TabIndex gives 0 when no page is active, so this then activates the first page, if there is
    // one.
    SetActivePage(GetPage(TabIndex()));
}

void TCustomSimpleTabControl::NotifyChange()
{
    emit OnChange();
}

void TCustomSimpleTabControl::ShowControl(QWidget *child)
{
    for (TSimpleSheet *s : std::as_const(FPages))
        if (s == child || s->isAncestorOf(child)) {
            SetActivePage(s);
            return;
        }
}

// Does the real switch, in a fixed order: free the focus from the old page, show the new one, hand
// it the focus, hide the old one. It can return without switching, so callers that must know
// compare FActivePage afterwards.
void TCustomSimpleTabControl::ChangeActivePage(TSimpleSheet *page)
{
    if (page == FActivePage)
        return;
    QWidget *focus = QApplication::focusWidget();
    bool focusOnOld = false;
    if (FActivePage && focus && FActivePage->isAncestorOf(focus)) {
        // The focused control must let go before its page is hidden; one that
        // keeps the focus keeps its page.
        FActivePage->setFocus(Qt::OtherFocusReason);
        if (QApplication::focusWidget() != FActivePage &&
            FActivePage->isAncestorOf(QApplication::focusWidget()))
            return;
        focusOnOld = true;
    } else if (FActivePage && focus == FActivePage) {
        focusOnOld = true;
    }
    TSimpleSheet *old = FActivePage;
    // The new page is shown and focused before the old one is hidden, because Qt moves the focus
    // to a widget of its own choice when the focused one disappears.
    if (page) {
        page->setGeometry(rect());
        page->raise();
        page->setVisible(true);
        if (focusOnOld) {
            if (page->isEnabled())
                page->setFocus(Qt::OtherFocusReason);
            else
                setFocus(Qt::OtherFocusReason);
        }
    }
    if (old)
        old->setVisible(false);
    // Set only now, so OnShow and OnHide handlers run by the calls above still find the old page
    // in ActivePage.
    FActivePage = page;
    // A focused sheet is only a stopover; the focus goes on to its first enabled, visible control
    // that accepts Tab, or stays on the sheet if there is none.
    if (page && QApplication::focusWidget() == page) {
        // The sheet's controls are wherever the window's Tab order put
        // them, not necessarily right after the sheet.
        for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain())
            if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(page) &&
                w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
    }
}

void TCustomSimpleTabControl::InsertPage(TSimpleSheet *page)
{
    // The cast holds because sheets call this only through a TSimplePageControl pointer.
    page->FPageControl = static_cast<TSimplePageControl *>(this);
    if (page->parentWidget() != this)
        page->setParent(this);
    page->setGeometry(rect());
    page->setVisible(false);
    FPages << page;
}

void TCustomSimpleTabControl::RemovePage(TSimpleSheet *page)
{
    if (!FPages.contains(page))
        return;
    // Chosen while the page still has a position in the list. Of A, B and C, removing C gives A; a
    // lone page gives itself, which the last line turns into no page.
    TSimpleSheet *next = FindNextPage(page, true);
    // The page may be inside its own destructor, so it is forgotten before SetActivePage runs,
    // which would otherwise move focus to it and hide it. SetPageControl therefore hides a living
    // sheet itself.
    if (FActivePage == page)
        FActivePage = nullptr;
    page->FPageControl = nullptr;
    FPages.removeOne(page);
    SetActivePage(next == page ? nullptr : next);
}

void TCustomSimpleTabControl::MovePage(TSimpleSheet *page, int newIndex)
{
    const int count = int(FPages.size());
    // Valid positions run from 0 to count - 1, as the page already belongs to the list and moving
    // adds none. The active page is held by pointer, so reordering leaves it active.
    if (newIndex > count - 1)
        throw EListError(
            QStringLiteral("%1 is an invalid PageIndex value.  PageIndex must be between 0 and %2")
                .arg(newIndex)
                .arg(count - 1));
    if (newIndex < 0)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(newIndex));
    FPages.move(FPages.indexOf(page), newIndex);
}

void TCustomSimpleTabControl::LayoutPages()
{
    for (TSimpleSheet *s : std::as_const(FPages))
        s->setGeometry(rect());
}

void TCustomSimpleTabControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutPages();
    update();
}

// ---------------------------------------------------------------------------

TSimpleSheet::TSimpleSheet(TSimplePageControl *pageControl) : QWidget(pageControl)
{
    setVisible(false);
    if (pageControl)
        pageControl->InsertPage(this);
}

TSimpleSheet::~TSimpleSheet()
{
    if (FPageControl)
        FPageControl->RemovePage(this);
}

void TSimpleSheet::SetPageControl(TSimplePageControl *control)
{
    if (control == FPageControl)
        return;
    if (FPageControl) {
        FPageControl->RemovePage(this);
        setVisible(false);
    }
    if (control)
        control->InsertPage(this);
    else
        setParent(nullptr);
}

int TSimpleSheet::PageIndex() const
{
    return FPageControl ? int(FPageControl->FPages.indexOf(const_cast<TSimpleSheet *>(this))) : -1;
}

void TSimpleSheet::SetPageIndex(int value)
{
    if (FPageControl)
        FPageControl->MovePage(this, value);
}

void TSimpleSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show or hide handler's failure is shown, not passed to whoever
    // switched the page.
    Guarded(this, [this] { emit OnShow(); });
}

void TSimpleSheet::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    Guarded(this, [this] { emit OnHide(); });
}
