// Catalogue pictures: their cache names, the links of an entry and of every
// entry, and the download of one picture against the loopback server.

#include "CoreTestFolders.h"
#include "NetworkTestSupport.h"

#include "support/FakeUserPrompts.h"

#include "core/CatalogueImages.h"

#include "common/Digests.h"
#include "materials/MatDBEntries.h"
#include "materials/MaterialList.h"
#include "materials/MaterialsDB.h"

#include <QDir>
#include <QTemporaryDir>

namespace
{
const QString EntryA = QStringLiteral("50000000-0000-0000-0000-000000000001");

QString Md5(const char *text)
{
    return QString::fromLatin1(MD5OfString(QString::fromLatin1(text), 1));
}

// The picture vendor's library as the only library.
struct CatalogueLibrary {
    QTemporaryDir root;
    std::unique_ptr<TMaterialList> list;
    CatalogueLibrary()
    {
        const QString main = root.filePath(QStringLiteral("main"));
        const QString cust = root.filePath(QStringLiteral("cust"));
        QDir().mkpath(main);
        QDir().mkpath(cust);
        QFile::copy(TestDataPath("net/catalogue.cel"), main + QStringLiteral("/catalogue.cel"));
        list = std::make_unique<TMaterialList>(main, TMaterialList::TTranslateMatFunc(), cust);
        QStringList messages;
        list->LoadFromDirectories(&messages);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    }
    TBTKMaterialDB *Entry(const QString &id) const
    {
        int listId = -1;
        return dynamic_cast<TBTKMaterialDB *>(list->FindMaterialDB(id, listId, false));
    }
};
} // namespace

TEST(CatalogueImages, TheCacheNameIsTheDigestOfTheAddressAndItsExtension)
{
    EXPECT_EQ(CatalogueImageFileName(QStringLiteral("abc"), QStringLiteral(".jpg")),
              QStringLiteral("98500190b04fd23c7d3f96d6727fe128.jpg"));
    // The address counts in Windows-1252, as the caches were made.
    EXPECT_EQ(CatalogueImageFileName(QStringLiteral("https://x/é.png"), QStringLiteral(".png")),
              QString::fromLatin1(MD5OfString(QByteArray("https://x/\xe9.png"), 1)) + QStringLiteral(".png"));
}

TEST(CatalogueImages, OneAddressHasOneNameWhereverItIsCollected)
{
    CatalogueLibrary lib;
    TBTKMaterialDB *a = lib.Entry(EntryA);
    ASSERT_NE(a, nullptr);

    // The pictures of the language and those without one; no document, no
    // other language.
    QStringList urls, names;
    CatalogueImageLinks(*a, QStringLiteral("fr"), urls, names);
    EXPECT_EQ(urls, (QStringList{QStringLiteral("https://pictures.example/a.jpg"),
                                 QStringLiteral("https://pictures.example/all.gif")}));
    EXPECT_EQ(names, (QStringList{Md5("https://pictures.example/a.jpg") + QStringLiteral(".jpg"),
                                  Md5("https://pictures.example/all.gif") + QStringLiteral(".gif")}));
    CatalogueImageLinks(*a, QStringLiteral("de"), urls, names);
    EXPECT_EQ(urls, (QStringList{QStringLiteral("https://pictures.example/a-de.png"),
                                 QStringLiteral("https://pictures.example/all.gif")}));

    // Every entry in order; the picture both entries show comes once.
    QStringList allUrls, allNames;
    CollectCatalogueImages(*lib.list, QStringLiteral("fr"), allUrls, allNames);
    EXPECT_EQ(allUrls, (QStringList{QStringLiteral("https://pictures.example/a.jpg"),
                                    QStringLiteral("https://pictures.example/all.gif"),
                                    QStringLiteral("http://pictures.example/b.jpg?size=2")}));
    ASSERT_EQ(allNames.size(), 3);
    EXPECT_EQ(allNames[2], Md5("http://pictures.example/b.jpg?size=2") + QStringLiteral(".jpg"));

    // The catalogue page finds the same file for the entry's first picture.
    QString url, hashName;
    ASSERT_TRUE(a->FindFirstImageURLAndHash(QStringLiteral("fr"), url, hashName));
    EXPECT_EQ(url, allUrls[0]);
    EXPECT_EQ(hashName, allNames[0]);
}

TEST(CatalogueImages, OnePictureReplacesTheCachedOneOnlyWhenItCameWhole)
{
    TrustTestAuthority();
    CoreTestFolders folders(false);
    FakeUserPrompts prompts;
    TLoopbackHttpsServer server;
    ASSERT_TRUE(server.Listen());
    server.Answer(QStringLiteral("/new.jpg"), 200, "new picture");
    const QString cache = folders.Tmp.filePath(QStringLiteral("cache/sub"));
    const QString target = cache + QStringLiteral("/pic.jpg");
    THttpClient client;

    auto download = [&](const QString &path, const QString &file) {
        std::optional<bool> shown;
        DownloadCatalogueImage(client, server.Url(path), file, [&](bool ok) { shown = ok; });
        EXPECT_TRUE(WaitUntil([&] { return shown.has_value(); }));
        return shown.value_or(false);
    };

    // The folder is made; the picture comes with the fixed identification.
    EXPECT_TRUE(download(QStringLiteral("/new.jpg"), target));
    EXPECT_EQ(CoreTestFolders::Read(target), QByteArray("new picture"));
    ASSERT_EQ(server.Requests().size(), 1);
    EXPECT_EQ(server.Requests().first().Header("User-Agent"), CatalogueImageUserAgent.toLatin1());
    EXPECT_TRUE(prompts.Prompts.isEmpty());

    // A 404 keeps it and says so.
    EXPECT_FALSE(download(QStringLiteral("/gone.jpg"), target));
    EXPECT_EQ(CoreTestFolders::Read(target), QByteArray("new picture"));
    ASSERT_EQ(prompts.Texts(mtError).size(), 1);
    EXPECT_TRUE(prompts.Texts(mtError).first().contains(QStringLiteral("Not Found")))
        << prompts.Texts(mtError).first().toStdString();

    // A file that cannot be written: the message names the cache.
    const QString blocked = cache + QStringLiteral("/blocked.jpg");
    ASSERT_TRUE(QDir().mkpath(blocked));
    EXPECT_FALSE(download(QStringLiteral("/new.jpg"), blocked));
    ASSERT_EQ(prompts.Texts(mtError).size(), 2);
    EXPECT_TRUE(prompts.Texts(mtError)[1].startsWith(
        QStringLiteral("L'image n'a pas pu être enregistrée dans le cache : ")));
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    EXPECT_EQ(QDir(cache).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("pic.jpg")});
}
