#pragma once

// A fresh main library folder with a custom folder beside it, filled with
// copies of fixture libraries, and the material list loaded over them.

#include "materials/MaterialList.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

struct LibraryFolders {
    QTemporaryDir root;
    QString main() const { return root.path() + QStringLiteral("/main"); }
    QString cust() const { return root.path() + QStringLiteral("/cust"); }
    LibraryFolders()
    {
        QDir().mkpath(main());
        QDir().mkpath(cust());
    }
    // Copies a file of the test data (path below it) into the main folder.
    void addToMain(const char *testDataPath, const QString &name) const
    {
        QFile::copy(TestDataPath(QLatin1String(testDataPath)), main() + QLatin1Char('/') + name);
    }
    std::unique_ptr<TMaterialList> load(TMaterialList::TTranslateMatFunc translate = {},
                                        QStringList *messages = nullptr) const
    {
        auto list = std::make_unique<TMaterialList>(main(), std::move(translate), cust());
        list->LoadFromDirectories(messages);
        return list;
    }
};

// The vendor fixture library as the main library.
struct VendorLibrary : LibraryFolders {
    VendorLibrary() { addToMain("lib/main/testvendor.cel", QStringLiteral("vendor.cel")); }
};
