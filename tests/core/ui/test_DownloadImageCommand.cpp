// The element command that fetches the pictures of a catalogue product: the
// addresses and cache names it hands to the download window, and the report
// preview rebuilt afterwards.

#include "ProjectTreeFixture.h"

#include "core/ui/ElementCommands.h"

#include "core/CatalogueImages.h"
#include "core/Folders.h"

#include "materials/MatDBEntries.h"
#include "materials/MaterialList.h"

#include <QAction>

namespace
{
// The wall stores the variation's id, while the catalogue entry is looked up by the other one. The
// command therefore has to get from a variation to the product that holds it.
const QString VariationA = QStringLiteral("51000000-0000-0000-0000-000000000001");
const QString EntryA = QStringLiteral("50000000-0000-0000-0000-000000000001");

// Keeps the arguments of the latest call and a count of calls, so a test can tell "not called
// again" from "called with the same lists".
class RecordingDownloads : public IConstructionDialogs
{
  public:
    int Calls = 0;
    QStringList Urls, FileNames;
    QString Folder;
    bool CloseWhenNoError = false;
    void DownloadImages(const QStringList &urls, const QStringList &fileNames, const QString &folder,
                        bool closeWhenNoError) override
    {
        ++Calls;
        Urls = urls;
        FileNames = fileNames;
        Folder = folder;
        CloseWhenNoError = closeWhenNoError;
    }
};

class RecordingHost : public IElementCommandsHost
{
  public:
    QStringList Previews;
    void DelayReportUpdate(TPirdElem *elem) override { Previews << elem->caption(); }
};

// Adds a catalogue, the two recorders and the commands under test to the project tree fixture.
class DownloadImageCommandTest : public ProjectTreeFixture
{
  protected:
    void SetUp() override
    {
        ProjectTreeFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so the failure must
        // be checked here before dm and tree are used.
        if (HasFatalFailure())
            return;
        const QString mct = GetLibraryFolder(libfolder_MCT);
        QDir().mkpath(mct);
        // The catalogue has to be in the library folder before LoadMaterials runs, or the load
        // would not see it.
        ASSERT_TRUE(QFile::copy(TestDataPath("net/catalogue.cel"), mct + QStringLiteral("catalogue.cel")));
        QStringList comments;
        dm->LoadMaterials(comments);
        commands = std::make_unique<TElementCommands>(*tree, host, dialogs, tree.get());
    }
    void TearDown() override
    {
        // The commands refer to the tree of the base fixture, so they go before the base TearDown.
        commands.reset();
        ProjectTreeFixture::TearDown();
    }

    RecordingDownloads dialogs;
    RecordingHost host;
    std::unique_ptr<TElementCommands> commands;
};
} // namespace

TEST_F(DownloadImageCommandTest, ACatalogueProductsPicturesGoToTheImageCache)
{
    TPirdItem *wall = AddItem(QStringLiteral("Mur"), TParentEnveloppeType::evtp_wall);
    wall->SetInfos(VariationA, false, false);
    TPirdItem *plain = AddItem(QStringLiteral("Sans catalogue"), TParentEnveloppeType::evtp_wall);
    tree->updateInspector();

    tree->SelectElementNode(wall, false);
    // Goes through the action, so the connection to its handler is covered as well.
    commands->ac__DownloadImage->trigger();
    ASSERT_EQ(dialogs.Calls, 1);
    int listId = -1;
    auto *entry = dynamic_cast<TBTKMaterialDB *>(dm->MaterialList()->FindMaterialDB(EntryA, listId, false));
    ASSERT_NE(entry, nullptr);
    QStringList urls, names;
    // The expected lists are computed from the entry itself, with French as the language.
    CatalogueImageLinks(*entry, QStringLiteral("fr"), urls, names);
    EXPECT_EQ(dialogs.Urls, urls);
    EXPECT_EQ(dialogs.FileNames, names);
    // Ties the first name to a concrete address, so the check does not rest on the helper's lists
    // alone.
    EXPECT_EQ(
        dialogs.FileNames.first(),
        CatalogueImageFileName(QStringLiteral("https://pictures.example/a.jpg"), QStringLiteral(".jpg")));
    EXPECT_EQ(dialogs.Folder, GetLibraryFolder(libfolder_cacheMCT));
    EXPECT_TRUE(dialogs.CloseWhenNoError);
    EXPECT_EQ(host.Previews, QStringList{QStringLiteral("Mur")});

    // An element without a catalogue product fetches nothing.
    tree->SelectElementNode(plain, false);
    // Calls the handler directly: trigger() does nothing on a disabled action, and here the
    // handler itself must refuse.
    commands->ac__DownloadImageExecute();
    EXPECT_EQ(dialogs.Calls, 1);
    EXPECT_EQ(host.Previews.size(), 1);
}
