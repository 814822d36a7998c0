// The element page's "Images" button as the user meets it: offered for a
// catalogue product whose picture is not in the cache yet, a click fetches
// the product's pictures from the loopback server into the image cache, and
// once the picture is there the button goes away and the picture shows.

#include "ProgramEnvironment.h"

#include "support/LoopbackServers.h"
#include "support/TestSupport.h"

#include "core/ui/ProjectTree.h"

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

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(ElementImagesButton, FetchesTheProductsPicturesIntoTheCacheAndThenHides)
{
    static const bool trusted = AddTrustedCaCertificates(TestCaFile());
    ASSERT_TRUE(trusted);
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    TLoopbackHttpsServer server;
    ASSERT_TRUE(server.Listen());
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&buffer, "PNG"));
    server.Answer(QStringLiteral("/panel.png"), 200, png);

    // A catalogue product whose picture link names the loopback server.
    TMaterialList *list = dmTormeli->MaterialList();
    auto entry = std::make_unique<TBTKMaterialDB>();
    entry->initNew(QStringLiteral("Panneau du catalogue"), QStringLiteral("Vendor"));
    auto link = std::make_unique<TOMatdb_webinfo>(entry->information());
    link->href = server.Url(QStringLiteral("/panel.png"));
    link->mime = QStringLiteral("image/png");
    entry->information()->Webinfos.push_back(std::move(link));
    const QString variation = entry->GetVariation(0)->id;
    TBTKMaterialDB *added = entry.get();
    ASSERT_GE(list->AddMaterialDB(entry.release(), TMaterialsOrigin::matorgUser), 0);
    const QString cached =
        GetLibraryFolder(libfolder_cacheMCT) +
        CatalogueImageFileName(server.Url(QStringLiteral("/panel.png")), QStringLiteral(".png"));
    ASSERT_FALSE(QFile::exists(cached));

    TPirdProject *prj = dmTormeli->project();
    auto *item = static_cast<TPirdItem *>(prj->AddItem(false));
    item->SetInfos(variation, false, false);
    env.Form().updateInspector();
    env.Form().SelectTreeNode(item, pnkElement);
    // The preview follows the focus after a delay, and offers the images.
    const auto imageButtons = [&] {
        return env.Form().findChildren<QPushButton *>(QStringLiteral("bbDownloadImage"));
    };
    EXPECT_TRUE(
        WaitUntil([&] { return imageButtons().size() == 1 && !imageButtons().first()->isHidden(); }, 5000));

    const QList<QPushButton *> buttons = imageButtons();
    ASSERT_EQ(buttons.size(), 1);
    QPushButton *images = buttons.first();
    EXPECT_EQ(images->text(), QStringLiteral("Images"));
    ASSERT_FALSE(images->isHidden());

    // The progress window closes by itself when every picture came.
    QTest::mouseClick(images, Qt::LeftButton);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(server.RequestsOf(QStringLiteral("/panel.png")).size(), 1);
    QFile file(cached);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << cached.toStdString();
    EXPECT_EQ(file.readAll(), png);
    // The preview follows: the picture is cached, nothing more to fetch.
    EXPECT_TRUE(WaitUntil([&] { return images->isHidden(); }, 5000));

    TPirdElem *victim = item;
    prj->DeleteItem(victim, false);
    list->RemoveMaterialDB(added);
    delete added;
    QFile::remove(cached);
    env.Form().updateInspector();
}
