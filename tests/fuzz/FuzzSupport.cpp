#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace fuzz
{
namespace
{

QTemporaryDir *scratch = nullptr;

} // namespace

void Init()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Readers must never touch the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Warnings of the readers about damaged input would drown the fuzzer's
    // own output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    scratch = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/varnok-fuzz-XXXXXX"));
    if (!scratch->isValid())
        std::abort();
    // The folder goes when the process ends normally; libFuzzer ends with exit().
    std::atexit([] {
        delete scratch;
        scratch = nullptr;
    });
}

QByteArray Bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString Utf8(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString ScratchDir()
{
    Init();
    return scratch->path();
}

QString ScratchFile(const QString &name, const QByteArray &bytes)
{
    const QString path = ScratchDir() + QLatin1Char('/') + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
    return path;
}

} // namespace fuzz
