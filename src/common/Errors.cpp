/*
 * The base class keeps a UTF-8 copy for what(), while FMessage keeps the QString that
 * ExceptionText returns without conversion.
 */
#include "common/Errors.h"

EAppError::EAppError(const QString &message) : std::runtime_error(message.toStdString()), FMessage(message) {}

EAbort::EAbort() : EAppError(QStringLiteral("Operation aborted")) {}

QString ExceptionText(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const EAppError *>(&e))
        return app->Message();
    return QString::fromUtf8(e.what());
}
