#pragma once

// What the fuzz targets share: the process set-up the readers expect (a
// Qt core application, the test mode of the standard folders) and scratch
// files for the readers that take a file name.

#include "common/CalcExpress.h"
#include "common/Ciphers.h"
#include "common/FileUtils.h"
#include "common/MemIniFileEx.h"
#include "common/MemTable.h"
#include "common/SimpleXml.h"
#include "common/StrUtils.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzz
{

// Once per process: the application object and the scratch folder.
void Init();

// The input as bytes, and as text decoded from UTF-8.
QByteArray Bytes(const uint8_t *data, size_t size);
QString Utf8(const uint8_t *data, size_t size);

// A private folder that lives as long as the process.
QString ScratchDir();
// Writes bytes to name in the scratch folder (replacing it); its path.
QString ScratchFile(const QString &name, const QByteArray &bytes);

// Runs fn and answers whether it ended normally. The errors listed are the
// program's own answers to bad input and end it quietly; any other
// exception leaves the entry function, which libFuzzer reports as a fault.
template <class F> bool Catching(F &&fn)
{
    fn();
    return true;
}
template <class E, class... More, class F> bool Catching(F &&fn)
{
    try {
        return Catching<More...>(fn);
    } catch (const E &) {
        return false;
    }
}

// The errors of the common library that a reader raises for a damaged file.
template <class... More, class F> bool Expected(F &&fn)
{
    return Catching<EConvertError, EAbort, EXmlError, EMemTableError, EIniFileError, EFileError, EStreamError,
                    EAESError, EMathError, More...>(fn);
}

} // namespace fuzz

// The entry libFuzzer calls, and the replay driver too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
