// The libraries the update wizard downloads compete with the shipped ones of
// the same producer in the main loading pass: a newer download replaces the
// shipped file quietly (that file stands in the read-only program folder),
// an older download is set aside as two shipped files would be.

#include "support/TestSupport.h"

#include "materials/MaterialList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Gives the test vendor's library with another version and date, so that two files differ in
// nothing else. The date is written with one decimal, 45100 as "45100.0". The replacement depends
// on testvendor.cel holding exactly ver="3" crd="45000.5"; without that text the content comes
// back unchanged.
QString variant(int version, double crd)
{
    QFile f(TestDataPath("lib/main/testvendor.cel"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QString t = QString::fromUtf8(f.readAll());
    t.replace(QStringLiteral("ver=\"3\" crd=\"45000.5\""),
              QStringLiteral("ver=\"%1\" crd=\"%2\"").arg(version).arg(crd, 0, 'f', 1));
    return t;
}

// Truncating lets a test write a second version over the first. The file is closed on return, so a
// following load reads it whole. A failed assertion leaves only this function, not the test that
// called it.
void writeText(const QString &file, const QString &text)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// The folders of one test, removed together with root. download() ends in a slash, unlike main()
// and cust(), so file names are appended to it directly.
struct DownloadFolders {
    QTemporaryDir root;
    QString main() const { return root.path() + QStringLiteral("/main"); }
    QString cust() const { return root.path() + QStringLiteral("/cust"); }
    QString download() const { return root.path() + QStringLiteral("/download/"); }
    DownloadFolders()
    {
        for (const QString &folder : {main(), cust(), download()})
            QDir().mkpath(folder);
    }
    // Builds a new list for each load, as a new start of the program would. The download folder is
    // set before the loading so that the pass can take it into account.
    std::unique_ptr<TMaterialList> loadWithDownloads(QStringList &messages) const
    {
        auto list = std::make_unique<TMaterialList>(main(), TMaterialList::TTranslateMatFunc{}, cust());
        list->SetDownloadFolder(download());
        list->LoadFromDirectories(&messages);
        return list;
    }
    // Null when no library of TestVendor was loaded.
    const TMaterialsDB *vendor(const TMaterialList &list) const
    {
        const int idx = list.IndexOfMaterialsDBCompany(QStringLiteral("TestVendor"));
        return idx < 0 ? nullptr : list.MaterialsDBFromIndex(idx);
    }
};
} // namespace

TEST(DownloadedLibraries, ANewerDownloadIsLoadedAndTheShippedFileLeftUnreported)
{
    struct Case {
        const char *what;
        int version;
        double crd;
    };
    // The version is compared first: 4 wins over 3 although its date, 44000, is earlier than
    // 45000.5. Between equal versions the date decides, 45100 over 45000.5.
    for (const Case &c : {Case{"higher version", 4, 44000}, Case{"same version, later date", 3, 45100}}) {
        DownloadFolders f;
        const QString shipped = f.main() + QStringLiteral("/vendor.cel");
        writeText(shipped, variant(3, 45000.5));
        writeText(f.download() + QStringLiteral("TestVendor.cel"), variant(c.version, c.crd));
        QStringList messages;
        const auto list = f.loadWithDownloads(messages);
        EXPECT_TRUE(messages.isEmpty()) << c.what << ": " << messages.join(QLatin1Char('\n')).toStdString();
        const TMaterialsDB *db = f.vendor(*list);
        ASSERT_NE(db, nullptr) << c.what;
        EXPECT_EQ(db->Version, c.version) << c.what;
        EXPECT_EQ(list->GetMaterialsDBFileName(db), f.download() + QStringLiteral("TestVendor.cel"));
        EXPECT_TRUE(QFile::exists(shipped)) << c.what;
        EXPECT_FALSE(QFile::exists(shipped + QStringLiteral(".old"))) << c.what;
    }
}

TEST(DownloadedLibraries, AnOlderDownloadIsArchivedWithTheMessages)
{
    DownloadFolders f;
    writeText(f.main() + QStringLiteral("/vendor.cel"), variant(5, 45000));
    const QString download = f.download() + QStringLiteral("TestVendor.cel");
    // The download has the later date, 46000 against 45000, yet loses with version 4 against 5.
    writeText(download, variant(4, 46000));
    QStringList messages;
    const auto list = f.loadWithDownloads(messages);
    // Must stop the test on a wrong count, because the two messages are read by index below.
    ASSERT_EQ(messages.size(), 2) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(messages[0],
              QStringLiteral("Fichier \"%1\" ignoré car un fichier de version plus récente a été trouvé")
                  .arg(download));
    EXPECT_EQ(messages[1], QStringLiteral("J'ai archivé ce fichier en \"%1.old\"").arg(download));
    // Archiving renames the file: the old name is gone and the same path with ".old" exists.
    EXPECT_FALSE(QFile::exists(download));
    EXPECT_TRUE(QFile::exists(download + QStringLiteral(".old")));
    ASSERT_NE(f.vendor(*list), nullptr);
    EXPECT_EQ(f.vendor(*list)->Version, 5);
}

TEST(DownloadedLibraries, TheCacheIsRebuiltWhenTheDownloadedFolderChanges)
{
    DownloadFolders f;
    writeText(f.main() + QStringLiteral("/vendor.cel"), variant(3, 45000));
    QStringList messages;
    // The list returned here is a temporary that lives to the end of the full expression, so
    // Version is read while the list still exists.
    for (int run = 0; run < 2; ++run) // the second run reads the cache
        EXPECT_EQ(f.vendor(*f.loadWithDownloads(messages))->Version, 3);
    // From here the folder gains a file, has it rewritten under the same name, and loses it again.
    // The loaded version must follow each time, from 3 to 6, to 7 and back to 3, though a cache
    // from the load before exists.
    writeText(f.download() + QStringLiteral("TestVendor.cel"), variant(6, 45000));
    EXPECT_EQ(f.vendor(*f.loadWithDownloads(messages))->Version, 6);
    // Versions 6 and 7 give texts of equal length, so neither the file's name nor its size shows
    // this change.
    writeText(f.download() + QStringLiteral("TestVendor.cel"), variant(7, 45000));
    EXPECT_EQ(f.vendor(*f.loadWithDownloads(messages))->Version, 7);
    QFile::remove(f.download() + QStringLiteral("TestVendor.cel"));
    EXPECT_EQ(f.vendor(*f.loadWithDownloads(messages))->Version, 3);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}
