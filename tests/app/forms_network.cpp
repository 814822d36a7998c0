// The windows of the network features in the whole program: the proxy
// dialog, the news window and the picture downloads join the walk of the
// forms; the proxy dialog and a news page get their screenshots; and the
// element command fetches a catalogue product's pictures from the loopback
// server into the image cache.

#include "ProgramEnvironment.h"

#include "common/AppTexts.h"

#include "support/LoopbackServers.h"
#include "support/TestSupport.h"

#include "core/ui/ElementCommands.h"
#include "core/ui/NewsWindow.h"
#include "core/ui/ProjectTree.h"
#include "core/ui/ProxyParamsDialog.h"
#include "ui/materials/LoadImages.h"

#include "core/CatalogueImages.h"
#include "core/Folders.h"
#include "core/HttpClient.h"
#include "core/dmTormeli.h"

#include "materials/MatDBEntries.h"
#include "materials/MatDBRecords.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsOrigin.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace
{
void TrustTestAuthority()
{
    // The static makes the certificates be added once per process, however many callers there are,
    // and keeps the outcome for later calls. A failed ASSERT_TRUE leaves this helper alone: the
    // caller carries on, with the failure recorded.
    static const bool trusted = AddTrustedCaCertificates(TestCaFile());
    ASSERT_TRUE(trusted);
}

const TRegisterForm proxyParams("fmProxyParams", [](TProgramEnvironment &) {
    // As the constructions browser opens it: with the program's texts.
    auto dialog = std::make_unique<TfmProxyParams>();
    // Texts are looked up through AppTexts() at each call, with the dialog's own wording passed
    // along as the default.
    dialog->SetTranslate(
        [](const QString &ident, const QString &def) { return AppTexts().Translate(ident, def); });
    return std::unique_ptr<QWidget>(dialog.release());
});
const TRegisterForm news("fmNews",
                         [](TProgramEnvironment &) { return std::unique_ptr<QWidget>(new TfmNews); });
const TRegisterForm loadImages("fmLoadImages", [](TProgramEnvironment &) {
    return std::unique_ptr<QWidget>(new TfmLoadImages);
});

const TRegisterScreenshot proxyShot("ProxyParams", [](TProgramEnvironment &) {
    TfmProxyParams dialog;
    // Invented values, so the picture doesn't depend on the proxy settings of the machine.
    TProxyParams p;
    p.server = QStringLiteral("proxy.example.org");
    p.port = 3128;
    p.BasicAuthentication = true;
    p.username = QStringLiteral("agent");
    p.password = QStringLiteral("secret");
    dialog.SetParams(p);
    dialog.show();
    WaitUntilDrawn(dialog);
    return dialog.grab().toImage();
});

const TRegisterScreenshot newsShot("News", [](TProgramEnvironment &) {
    TrustTestAuthority();
    TLoopbackHttpsServer server;
    server.Listen();
    // The escapes are the UTF-8 bytes of the accented letters, for example \xc3\xa9 for é. A hex
    // escape swallows all hex digits after it, so a letter from a to f directly behind one would
    // need the literal to be split there.
    server.Answer(
        QStringLiteral("/news-Varnok-fr.cfm"), 200,
        QByteArray("<html><body><h2>Nouveaut\xc3\xa9s de Varnok</h2>"
                   "<p>La biblioth\xc3\xa8que des mat\xc3\xa9riaux a \xc3\xa9t\xc3\xa9 mise \xc3\xa0 jour."
                   "</p><ul><li>Nouvelles constructions en bois</li><li>Vitrages 2024</li></ul>"
                   "<p><a href=\"https://example.org/news\">Toutes les nouvelles</a></p>"
                   "<img src=\"/logo.png\"></body></html>"));
    TfmNews window;
    // The address is set before the window is shown, since nothing else here starts the loading.
    window.FURL = server.Url(QStringLiteral("/news-Varnok-fr.cfm"));
    window.resize(640, 420);
    window.show();
    // An EXPECT, as the lambda returns an image: after a timeout the shot is taken with whatever
    // the window has by then.
    EXPECT_TRUE(WaitUntil([&] { return !window.Loading(); }));
    return window.grab().toImage();
});

const TRegisterScreenshot loadImagesShot("LoadImages", [](TProgramEnvironment &) {
    TfmLoadImages window;
    // Both bars are caught part-way: 5 of 12 files, and 40 of 100 for the second bar, which is
    // shown explicitly.
    window.pb->setRange(0, 12);
    window.pb->setValue(5);
    window.laCurrentFile->setText(
        QStringLiteral("https://pictures.example.org/catalogue/2024/mur-ossature-bois-isolation-fibre.jpg"));
    window.pb2->setRange(0, 100);
    window.pb2->setValue(40);
    window.pb2->show();
    // The height is asked for once the texts and the second bar are in place, so it allows for
    // them. The window itself is never shown; grab() can render it all the same.
    window.resize(560, window.sizeHint().height());
    return window.grab().toImage();
});
} // namespace

TEST(NetworkFeatures, TheElementCommandFetchesTheCataloguePicturesIntoTheCache)
{
    TrustTestAuthority();
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TLoopbackHttpsServer server;
    ASSERT_TRUE(server.Listen());
    server.Answer(QStringLiteral("/photo.jpg"), 200, "jpeg bytes");
    server.Answer(QStringLiteral("/plan.png"), 200, "png bytes");

    // A catalogue product whose links name the loopback server.
    TMaterialList *list = dmTormeli->MaterialList();
    auto entry = std::make_unique<TBTKMaterialDB>();
    entry->initNew(QStringLiteral("Mur catalogue"), QStringLiteral("Vendor"));
    // Each path is paired with its type, and the two paths are those the server answers above. The
    // href is a complete address from server.Url, which is needed again below to work out the
    // cached file names.
    for (const auto &[path, mime] :
         {std::pair{"/photo.jpg", "image/jpeg"}, std::pair{"/plan.png", "image/png"}}) {
        auto link = std::make_unique<TOMatdb_webinfo>(entry->information());
        link->href = server.Url(QString::fromLatin1(path));
        link->mime = QString::fromLatin1(mime);
        entry->information()->Webinfos.push_back(std::move(link));
    }
    const QString variation = entry->GetVariation(0)->id;
    // Kept because release() empties the unique_ptr, while the entry is still needed for the
    // comparison below and for its removal at the end.
    TBTKMaterialDB *added = entry.get();
    ASSERT_GE(list->AddMaterialDB(entry.release(), TMaterialsOrigin::matorgUser), 0);

    TPirdProject *prj = dmTormeli->project();
    auto *item = static_cast<TPirdItem *>(prj->AddItem(false));
    item->SetInfos(variation, false, false);
    env.Form().updateInspector();
    // The command acts on the element in focus, so the new item's node must be selected before it
    // is triggered.
    ASSERT_TRUE(env.Form().vtProject->SelectElementNode(item, true).isValid());
    ASSERT_TRUE(item->LoadMatDB(false));
    // Comparing pointers proves that the item found the entry made here, and not another one of
    // the library.
    ASSERT_EQ(item->GetMatDB(), added);

    // The window closes by itself when every picture came.
    env.Form().ElementCommands->ac__DownloadImage->trigger();
    const QString cache = GetLibraryFolder(libfolder_cacheMCT);
    // The cache name is worked out from the full address and the extension, by the same function
    // for both pictures. No wait stands before these checks, so the command must have finished its
    // downloads by the time trigger() returns.
    const QString photo =
        cache + CatalogueImageFileName(server.Url(QStringLiteral("/photo.jpg")), QStringLiteral(".jpg"));
    const QString plan =
        cache + CatalogueImageFileName(server.Url(QStringLiteral("/plan.png")), QStringLiteral(".png"));
    QFile f(photo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << photo.toStdString();
    EXPECT_EQ(f.readAll(), QByteArray("jpeg bytes"));
    EXPECT_TRUE(QFile::exists(plan));
    // Two links, two requests: a picture fetched twice or an additional request would show here.
    EXPECT_EQ(server.Requests().size(), 2);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    TPirdElem *victim = item;
    // The item goes first because it refers to the entry. The entry is then taken out of the list
    // before it is deleted, so the list is not left with a dangling pointer; after the removal,
    // freeing it is up to this test.
    prj->DeleteItem(victim, false);
    list->RemoveMaterialDB(added);
    delete added;
    // Refreshed last, when both the item and its product are gone.
    env.Form().updateInspector();
}
