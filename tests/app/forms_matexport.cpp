// The library export dialog and the producer page join the walk over every
// form; both are drawn for the screenshots.

#include "ProgramEnvironment.h"

#include "support/TestSupport.h"

#include "ui/materials/MatDBExport.h"
#include "ui/materials/WinDBRessellers.h"

#include "core/dmTormeli.h"
#include "materials/MaterialList.h"
#include "materials/WindowsDB.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace
{

std::unique_ptr<TfmMatDBExport> ExportDialog(TProgramEnvironment &env)
{
    // The dialog works on the program's own list, which must outlive it. The screenshot below
    // passes a list of its own instead.
    return std::make_unique<TfmMatDBExport>(*dmTormeli->MaterialList(), dmTormeli->ApplicationOwner(),
                                            &env.Form().AppStorage());
}

// The sample's producers, else the test producer.
struct TProducerSource {
    // Members are destroyed in reverse order, so the list goes before the directory it was given.
    // When producer comes from that list, it is valid no longer than this object.
    QTemporaryDir tmp;
    std::unique_ptr<TWinDBList> own;
    const TWinProducer *producer = nullptr;
    TProducerSource()
    {
        // The program's list is preferred; own then stays null and producer points into a list
        // that this object doesn't own.
        if (dmTormeli->WinDBList() && dmTormeli->WinDBList()->count() > 0) {
            producer = dmTormeli->WinDBList()->GetWinProducer(0);
            return;
        }
        own = std::make_unique<TWinDBList>(tmp.path(), tmp.path(), nullptr);
        // If the test file can't be loaded, producer stays null, which is why the users of this
        // struct test it before showing anything.
        if (own->LoadFromWDBFile(TestDataPath(QStringLiteral("windblist/ab.WDB")), nullptr))
            producer = own->GetWinProducer(0);
    }
};

const TRegisterForm matDBExport("fmMatDBExport", [](TProgramEnvironment &env) {
    return std::unique_ptr<QWidget>(ExportDialog(env).release());
});

const TRegisterForm winDBRessellers("fmWinDBRessellers", [](TProgramEnvironment &) {
    auto form = std::make_unique<TfmWinDBRessellers>();
    TProducerSource source;
    // Without a producer the form still joins the walk, just with nothing shown in it.
    if (source.producer)
        form->ShowProducer(*source.producer, QStringLiteral("fr"));
    return std::unique_ptr<QWidget>(form.release());
});

const TRegisterScreenshot matDBExportShot("MatDBExport", [](TProgramEnvironment &env) {
    // The delivered libraries offer nothing: a user library of the test
    // entries, in a list of its own, fills the dialog.
    QTemporaryDir tmp;
    // QFile::copy doesn't create directories, so the target must exist before the copy below. The
    // main directory is left empty.
    QDir().mkpath(tmp.filePath(QStringLiteral("main")));
    QDir().mkpath(tmp.filePath(QStringLiteral("cust")));
    // The copy takes another name on the way: exchange.cel becomes MaterialsDBCustom.cel in the
    // directory passed to the list as its second one.
    QFile::copy(TestDataPath(QStringLiteral("exchange/main/exchange.cel")),
                tmp.filePath(QStringLiteral("cust/MaterialsDBCustom.cel")));
    // The text function hands back the default it is given, so this list needs no translations.
    // The list is declared before the dialog and so outlives it, which the dialog's reference to
    // it requires.
    TMaterialList list(
        tmp.filePath(QStringLiteral("main")), [](const QString &, const QString &def) { return def; },
        tmp.filePath(QStringLiteral("cust")));
    list.LoadFromDirectories(nullptr);
    auto form =
        std::make_unique<TfmMatDBExport>(list, dmTormeli->ApplicationOwner(), &env.Form().AppStorage());
    // The first material and the last construction chosen.
    QTreeWidget *src = form->Source();
    // Of 5 top-level entries, numbers 0 and 4 are selected and the rest deselected; a single entry
    // is both first and last.
    for (int i = 0; i < src->topLevelItemCount(); ++i)
        src->topLevelItem(i)->setSelected(i == 0 || i + 1 == src->topLevelItemCount());
    // Moves the chosen entries, so the shot has both sides of the dialog to show.
    form->MoveSelected(src);
    form->resize(760, 520);
    form->show();
    WaitUntilDrawn(*form);
    const QImage image = form->grab().toImage();
    form->hide();
    return image;
});

const TRegisterScreenshot winDBRessellersShot("WinDBRessellers", [](TProgramEnvironment &) {
    TfmWinDBRessellers form;
    TProducerSource source;
    // A missing producer leaves the page empty, but the picture is still taken.
    if (source.producer)
        form.ShowProducer(*source.producer, QStringLiteral("fr"));
    form.show();
    WaitUntilDrawn(form);
    const QImage image = form.grab().toImage();
    form.hide();
    return image;
});

} // namespace
