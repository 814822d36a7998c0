#include "core/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

#include <memory>

Q_LOGGING_CATEGORY(lcQtTranslations, "varnok.qttranslations", QtInfoMsg)

namespace
{

std::unique_ptr<QTranslator> &Installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

bool ApplyQtTranslations(int Lang)
{
    static const char *const codes[] = {"fr", "de", "en", "it"};
    std::unique_ptr<QTranslator> &installed = Installed();
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (Lang < 0 || Lang > 3)
        return false;
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QString name = QStringLiteral("qtbase_") + QLatin1String(codes[Lang]);
    if (!translator->load(name, folder)) {
        // The program works on with Qt's English texts.
        qCInfo(lcQtTranslations).noquote() << "no Qt translations" << name << "in" << folder;
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}
