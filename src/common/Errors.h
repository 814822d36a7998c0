#pragma once

// The errors of the program, and the rules every library follows with them:
//
//  - A routine that fails throws. It returns bool only for "not found" (a
//    lookup that may miss), never to report a failure.
//  - Every exception the program throws derives from EAppError, whose
//    message is the text the user reads. EAbort is the silent abort: it stops
//    the current operation and no user interface ever shows it.
//  - Slots of windows, pages and dialogs that can throw run through
//    Guarded(widget, fn) (common/widgets/Guarded.h), which shows the message.
//  - catch (...) stands only at the event loop and in the LCA engine's guard
//    around one layer, each with a comment saying why. Everywhere else a
//    handler names what it catches: EAppError, or std::exception where the
//    standard library's own failures must be caught too.
//  - Replies of asynchronous calls cannot carry an exception across a
//    signal: they carry a TResult (below) instead.

#include <QString>

#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

// The root of the program's exceptions. what() gives the message in UTF-8.
class EAppError : public std::runtime_error
{
  public:
    explicit EAppError(const QString &message);
    const QString &Message() const { return FMessage; }

  private:
    QString FMessage;
};

// The silent abort: stops the current operation without a message. User
// interfaces catch it before EAppError and show nothing.
class EAbort : public EAppError
{
  public:
    EAbort();
};

// The text of an exception for the user: an EAppError's message, else what()
// read as UTF-8.
QString ExceptionText(const std::exception &e);

// The reply of an asynchronous call: ok with a value, or not ok with the
// text of the error. An empty error text on a failure is the silent abort:
// there is nothing to show.
template <class T = std::monostate> struct TResult {
    bool ok = false;
    QString error;
    T value{};

    static TResult Success(T value = T{}) { return TResult{true, QString(), std::move(value)}; }
    static TResult Failure(const QString &error) { return TResult{false, error, T{}}; }
    explicit operator bool() const { return ok; }
};

// Runs fn and turns what it returns or raises into a TResult: its value on
// success; the exception's text on a failure, an empty text for EAbort. A
// function returning nothing gives a TResult<>.
template <class F> auto ResultOf(F &&fn)
{
    using R = std::invoke_result_t<F>;
    using Result = std::conditional_t<std::is_void_v<R>, TResult<>, TResult<std::decay_t<R>>>;
    try {
        if constexpr (std::is_void_v<R>) {
            std::forward<F>(fn)();
            return Result::Success();
        } else {
            return Result::Success(std::forward<F>(fn)());
        }
    } catch (const EAbort &) {
        return Result::Failure(QString());
    } catch (const std::exception &e) {
        return Result::Failure(ExceptionText(e));
    }
}
