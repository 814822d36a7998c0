/*
 * Builds, lists, searches and unpacks the zip files that carry upgrades, using libzip and turning
 * its failures into EFileError. Each reading function opens the archive anew through TReadArchive,
 * so no state is shared between calls. Writing uses its own handle, which zip_close or zip_discard
 * must end.
 */
#include "core/UpgradePackage.h"

#include "common/FileUtils.h"

#include <QFile>

#include <zip.h>

namespace
{

// For a failed zip_open, which leaves a code but no archive to ask. The text is copied before
// zip_error_fini, since it may belong to the error object.
QString ZipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// The archive must still be open: take the text before discarding it.
QString ArchiveErrorText(zip_t *archive)
{
    return QString::fromUtf8(zip_error_strerror(zip_get_error(archive)));
}

// An archive opened for reading, closed (discarding) on every path.
class TReadArchive
{
  public:
    explicit TReadArchive(const QString &zipFile)
    {
        int code = 0;
        // ZIP_CHECKCONS adds consistency checks, so an inconsistent archive is refused on opening.
        FArchive = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        if (FArchive == nullptr)
            throw EFileError(
                QStringLiteral("\"%1\" is not a readable archive: %2").arg(zipFile, ZipErrorText(code)));
    }
    ~TReadArchive() { zip_discard(FArchive); }
    // A copy would discard the same handle a second time.
    TReadArchive(const TReadArchive &) = delete;
    TReadArchive &operator=(const TReadArchive &) = delete;
    zip_t *get() const { return FArchive; }

  private:
    zip_t *FArchive = nullptr;
};

} // namespace

QString BuildUpgradeZipName(const QString &AppName, int V1, int V2, int Bld, const QDateTime &time)
{
    // "App" with 2, 5 and 130 gives "App.2.5.130.", then eight digits of date, a dot, six digits
    // of 24-hour time and ".zip".
    return AppName + QLatin1Char('.') + QString::number(V1) + QLatin1Char('.') + QString::number(V2) +
           QLatin1Char('.') + QString::number(Bld) + QLatin1Char('.') +
           time.toString(QStringLiteral("yyyyMMdd.hhmmss")) + QStringLiteral(".zip");
}

void WriteUpgradePackage(const QString &zipFile, const QList<TPackageFile> &files)
{
    QFile::remove(zipFile);
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipFile).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive == nullptr)
        throw EFileError(QStringLiteral("Cannot create \"%1\": %2").arg(zipFile, ZipErrorText(code)));
    // Always throws, so the code after a call can rely on the checked condition. The message is
    // built before the archive it may come from is discarded.
    const auto fail = [&](const QString &text) {
        zip_discard(archive);
        QFile::remove(zipFile);
        throw EFileError(text);
    };
    for (const TPackageFile &f : files) {
        if (!QFile::exists(f.Source))
            fail(QStringLiteral("Cannot open file \"%1\". File not found").arg(f.Source));
        // This only names the file; its content is read at zip_close, so the sources must stay in
        // place until then.
        zip_source_t *source = zip_source_file(archive, QFile::encodeName(f.Source).constData(), 0, 0);
        if (source == nullptr)
            fail(QStringLiteral("Cannot read \"%1\": %2").arg(f.Source, ArchiveErrorText(archive)));
        // With ZIP_FL_OVERWRITE a repeated entry name replaces the earlier entry.
        const zip_int64_t index = zip_file_add(archive, f.EntryName.toUtf8().constData(), source,
                                               ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The archive owns the source only after a successful add; until then it must be freed
            // here.
            zip_source_free(source);
            fail(QStringLiteral("Cannot add \"%1\": %2").arg(f.EntryName, ArchiveErrorText(archive)));
        }
        if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) != 0)
            fail(QStringLiteral("Cannot compress \"%1\": %2").arg(f.EntryName, ArchiveErrorText(archive)));
    }
    // The package is written here. A failed close leaves the handle open, which is why fail still
    // discards it.
    if (zip_close(archive) != 0)
        fail(QStringLiteral("Cannot write \"%1\": %2").arg(zipFile, ArchiveErrorText(archive)));
}

QList<QString> UpgradePackageEntries(const QString &zipFile)
{
    TReadArchive archive(zipFile);
    QList<QString> names;
    const zip_int64_t n = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i)
        names << QString::fromUtf8(zip_get_name(archive.get(), zip_uint64_t(i), 0));
    return names;
}

bool UpgradePackageHas(const QString &zipFile, const QString &entryName)
{
    TReadArchive archive(zipFile);
    // A missing entry gives -1, hence false; an unreadable archive throws instead.
    return zip_name_locate(archive.get(), entryName.toUtf8().constData(), ZIP_FL_ENC_GUESS) >= 0;
}

void ExtractUpgradePackageEntry(const QString &zipFile, const QString &entryName, const QString &target)
{
    TReadArchive archive(zipFile);
    zip_file_t *entry = zip_fopen(archive.get(), entryName.toUtf8().constData(), 0);
    if (entry == nullptr)
        throw EFileError(QStringLiteral("\"%1\" holds no \"%2\": %3")
                             .arg(zipFile, entryName, ArchiveErrorText(archive.get())));
    // The whole entry is gathered in memory first, so a read error leaves an existing target
    // untouched.
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const zip_int64_t got = zip_fread(entry, buffer, sizeof buffer);
        if (got < 0) {
            // Copied before zip_fclose, which releases the entry and its error.
            const QString text = QString::fromUtf8(zip_error_strerror(zip_file_get_error(entry)));
            zip_fclose(entry);
            throw EFileError(
                QStringLiteral("Cannot read \"%1\" in \"%2\": %3").arg(entryName, zipFile, text));
        }
        if (got == 0)
            break;
        bytes.append(buffer, qsizetype(got));
    }
    zip_fclose(entry);
    ForceDeleteFile(target);
    QString error;
    if (!WriteFileAtomically(target, bytes, &error))
        throw EFileError(QStringLiteral("Cannot write \"%1\": %2").arg(target, error));
}
