#pragma once

// The one way a slot of a window, page or dialog runs code that can throw:
//
//     connect(button, &QPushButton::clicked, this, [this] { Guarded(this, [this] { Save(); }); });
//
// What the code raises is shown to the user instead of leaving the event
// loop; the silent abort (EAbort) is shown by nobody.

#include "common/Errors.h"

#include <QString>

#include <exception>
#include <utility>

class QWidget;

// A window that shows the errors of the slots run inside it. The main window
// is one, so a page or dialog over it shows errors the way the window does.
class IErrorDisplay
{
  public:
    virtual ~IErrorDisplay() = default;
    virtual void DisplayError(const QString &Text) = 0;
};

// Shows Text as an error for Widget: through the nearest of Widget and its
// parents that is an IErrorDisplay, else through the user prompts
// (common/UserPrompts.h). Widget may be null.
void ShowGuardedError(QWidget *Widget, const QString &Text);

// Runs Fn; an exception it raises is shown for Widget (ShowGuardedError),
// except EAbort, which ends Fn silently.
template <class F> void Guarded(QWidget *Widget, F &&Fn)
{
    try {
        std::forward<F>(Fn)();
    } catch (const EAbort &) {
        // The user stopped the operation: nothing to say.
    } catch (const std::exception &e) {
        ShowGuardedError(Widget, ExceptionText(e));
    }
}
