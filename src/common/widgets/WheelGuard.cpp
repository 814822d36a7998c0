#include "common/widgets/WheelGuard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QSlider>
#include <QWidget>

namespace
{

// The controls whose value a wheel step changes. Scroll bars are left out:
// scrolling is what the wheel is for.
bool TakesValueFromWheel(const QObject *o)
{
    return qobject_cast<const QComboBox *>(o) || qobject_cast<const QAbstractSpinBox *>(o) ||
           qobject_cast<const QSlider *>(o);
}

// Qt lets a wheel step focus a list box or spin box before it reaches it,
// which would make the step count as a focused one.
void NoFocusFromWheel(QWidget *w)
{
    if (w->focusPolicy() == Qt::WheelFocus)
        w->setFocusPolicy(Qt::StrongFocus);
}

bool HasKeyboardFocus(const QWidget *w)
{
    // An editable list box or a spin box may hand its focus to its own
    // line edit.
    const QWidget *focus = QApplication::focusWidget();
    return w->hasFocus() || (focus && w->isAncestorOf(focus));
}

class TWheelGuard : public QObject
{
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            if (TakesValueFromWheel(watched))
                NoFocusFromWheel(static_cast<QWidget *>(watched));
        } else if (event->type() == QEvent::Wheel && TakesValueFromWheel(watched) &&
                   !HasKeyboardFocus(static_cast<QWidget *>(watched))) {
            // Unhandled, the step goes on to the parents: the page scrolls.
            event->ignore();
            return true;
        }
        return false;
    }
};

} // namespace

void InstallWheelGuard()
{
    static QPointer<TWheelGuard> guard;
    if (guard || !qApp)
        return;
    guard = new TWheelGuard(qApp);
    qApp->installEventFilter(guard);
    // Controls polished before the guard came keep the wheel's focus
    // otherwise.
    for (QWidget *w : QApplication::allWidgets())
        if (TakesValueFromWheel(w))
            NoFocusFromWheel(w);
}
