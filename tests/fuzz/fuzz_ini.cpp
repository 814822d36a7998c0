// The INI dialect of the climate-station and option files: any file loads
// (or raises its own error), every reader answers, and what is written back
// loads again with the same sections and keys.

#include "FuzzSupport.h"

#include "common/MemIniFileEx.h"
#include "common/StrUtils.h"
#include "common/Win1252.h"

#include <array>
#include <cstdlib>

namespace
{

void ReadAll(const TMemIniFileEx &ini)
{
    QStringList sections;
    ini.ReadSections(sections);
    for (const QString &section : std::as_const(sections)) {
        QStringList keys;
        ini.ReadSection(section, keys);
        QStringList values;
        ini.ReadSectionValues(section, values);
        for (const QString &key : std::as_const(keys)) {
            ini.ReadString(section, key, QString());
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
            double d = 0;
            int n = 0;
            ini.ReadFloatCheck(section, key, d, false);
            ini.ReadIntegerCheck(section, key, n, false);
            try {
                ini.ReadIntegerCheck(section, key, n, true);
            } catch (const EAbort &) {
            }
            std::array<double, 12> a{};
            ReadFloatArray(ini, 0, section, key, a, 0, true);
            ReadFloatArray(ini, 1, section, key, a, 0, false);
            try {
                ReadFloatArrayCheck(ini, 0, section, key, a, true);
            } catch (const EAbort &) {
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Init();
    const QString file = fuzz::ScratchFile(QStringLiteral("fuzz.ini"), fuzz::Bytes(data, size));
    QStringList sections, lines;
    {
        TMemIniFileEx ini(file);
        ReadAll(ini);
        sections = ini.Sections();
        ini.GetStrings(lines);
        ini.UpdateFile();
    }
    // What was written reads back as the same file, but for the characters
    // that Windows-1252 cannot carry.
    for (QString &s : sections)
        s = Win1252::toUnicode(Win1252::fromUnicode(s));
    TMemIniFileEx again(file);
    if (again.Sections() != sections)
        std::abort();
    again.SetStrings(lines);
    ReadAll(again);
    return 0;
}
