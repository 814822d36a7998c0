#include "core/ui/QtTranslations.h"

#include "common/AppTexts.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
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

// The texts of Qt's file dialogs that Qt's own catalogue of a language
// lacks (the type of a folder reads "Folder" in French and Italian), taken
// from the program's dictionary. Looked up when the language is chosen:
// Qt asks for them from the thread that lists a folder.
class TMissingQtTexts : public QTranslator
{
  public:
    explicit TMissingQtTexts(const QTranslator &qt)
    {
        struct TText {
            const char *context, *source, *ident, *french;
        };
        static const TText texts[] = {
            {"QAbstractFileIconProvider", "Folder", "QtFolder", "Dossier"},
            {"QAbstractFileIconProvider", "Drive", "QtDrive", "Lecteur"},
        };
        for (const TText &t : texts)
            if (qt.translate(t.context, t.source).isEmpty())
                FTexts.insert(
                    {QByteArray(t.context), QByteArray(t.source)},
                    AppTexts().Translate(QString::fromLatin1(t.ident), QString::fromUtf8(t.french)));
    }

    bool isEmpty() const override { return FTexts.isEmpty(); }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        return FTexts.value({QByteArray(context), QByteArray(sourceText)});
    }

  private:
    QHash<QPair<QByteArray, QByteArray>, QString> FTexts;
};

std::unique_ptr<QTranslator> &Supplied()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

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
    std::unique_ptr<QTranslator> &supplied = Supplied();
    for (std::unique_ptr<QTranslator> *t : {&supplied, &installed})
        if (*t) {
            QCoreApplication::removeTranslator(t->get());
            t->reset();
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
    // Searched before Qt's, it answers only what Qt's lacks.
    auto missing = std::make_unique<TMissingQtTexts>(*translator);
    installed = std::move(translator);
    if (!missing->isEmpty()) {
        QCoreApplication::installTranslator(missing.get());
        supplied = std::move(missing);
    }
    return true;
}
