#include "core/ui/QtTranslations.h"

#include "common/AppTexts.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QPointer>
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

// A file's type in Qt's own file dialogs is the desktop's name of its type,
// in the desktop's language: the program's project files are named in the
// program's.
class TProgramFileTypes : public QIdentityProxyModel
{
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        constexpr int TypeColumn = 2;
        if (role == Qt::DisplayRole && index.column() == TypeColumn)
            if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel())) {
                const QFileInfo info = files->fileInfo(mapToSource(index));
                if (info.isFile() && info.suffix().compare(QLatin1String("pird"), Qt::CaseInsensitive) == 0)
                    return AppTexts().Translate(QStringLiteral("VarnokFiles"),
                                                QStringLiteral("Fichiers Varnok"));
            }
        return QIdentityProxyModel::data(index, role);
    }
};

// Gives every file dialog of the program, before it shows, the names above.
class TFileDialogTypes : public QObject
{
  public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto *dialog = qobject_cast<QFileDialog *>(watched); dialog && !dialog->proxyModel())
                dialog->setProxyModel(new TProgramFileTypes(dialog));
        return false;
    }
};

void NameProgramFileTypesInDialogs()
{
    static QPointer<TFileDialogTypes> names;
    if (names || !qApp)
        return;
    names = new TFileDialogTypes(qApp);
    qApp->installEventFilter(names);
}

} // namespace

bool ApplyQtTranslations(int Lang)
{
    NameProgramFileTypesInDialogs();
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
