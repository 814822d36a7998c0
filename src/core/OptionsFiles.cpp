/*
 * Reads and writes single options in up to three ini files, chosen by a mask and searched in a
 * fixed order. The string functions do the real work: the integer ones convert around
 * ReadOptionString and WriteOptionString. A value and its companion flag key belong together, so
 * writing, reading and taking an option handle both. Failures to open or write a file end as a
 * default, an empty text or false rather than as an exception of the ini class.
 */
#include "core/OptionsFiles.h"

#include "common/MemIniFileEx.h"
#include "common/StrUtils.h"

#include <QFileInfo>

#include <memory>

namespace
{

const QChar EscapeChar = QLatin1Char('%');

QString OptionsFileOf(TOptLocation Loc)
{
    // The file name is appended directly, so the folder text has to end with its delimiter.
    const QString folder = GetOptionsFolder(Loc, false);
    if (folder.isEmpty())
        return {};
    return folder + AppProductName + QStringLiteral(".opt");
}

// The places of a mask in reading order: user, common, program folder.
QList<TOptLocation> PlacesOf(int Mask)
{
    QList<TOptLocation> places;
    // Each place owns the mask bit numbered by its enum value: a place of value 2 is tested with 1
    // << 2, that is 4. The order of this list, not the order of the bits, decides which file wins.
    for (TOptLocation loc : {optLocation_user, optLocation_AppData, optLocation_App})
        if (Mask & (1 << loc))
            places << loc;
    return places;
}

// The options file of a place when it exists; nullptr otherwise or when it
// cannot be read.
std::unique_ptr<TMemIniFileEx> OpenExisting(TOptLocation Loc)
{
    const QString file = OptionsFileOf(Loc);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return nullptr;
    try {
        return std::make_unique<TMemIniFileEx>(file);
    } catch (const EIniFileError &) {
        return nullptr;
    }
}

QString ReadDecoded(const TMemIniFileEx &Ini, const QString &Section, const QString &Key)
{
    const QString value = Ini.ReadString(Section, Key, QString());
    // The flag is looked up in the same file as the value, so a flag in one place cannot cause a
    // plain value of another place to be unescaped.
    if (Ini.ReadString(Section, EncodedFlagKey(Key), QString()) == QStringLiteral("1"))
        return DecodeOptionValue(value);
    return value;
}

} // namespace

QString EncodedFlagKey(const QString &Key)
{
    return Key + QStringLiteral("_enc");
}

QString EncodeOptionValue(const QString &Value)
{
    // Line breaks, quotes, apostrophes, commas and semicolons are always
    // escaped by EscapeString; the colon is asked for.
    return EscapeString(Value, EscapeChar, TCharSet(), TCharSet(":"));
}

QString DecodeOptionValue(const QString &Stored)
{
    return UnescapeString(Stored, EscapeChar);
}

QString ReadOptionString(const QString &Section, const QString &Key, const QString &Default, int Mask)
{
    for (TOptLocation loc : PlacesOf(Mask)) {
        const auto ini = OpenExisting(loc);
        if (!ini)
            continue;
        // Tests that the key exists, not that it has text: an empty value in the user's file hides
        // a filled one in the common file.
        if (ini->ValueExists(Section, Key))
            return ReadDecoded(*ini, Section, Key);
    }
    return Default;
}

int ReadOptionInt(const QString &Section, const QString &Key, int Default, int Mask)
{
    bool ok = false;
    // The empty default makes a missing key fail the conversion and so end in Default. The first
    // file holding the key decides here too: if its value is "abc", Default is returned and the
    // later files are not asked.
    const int value = TrimBlanks(ReadOptionString(Section, Key, QString(), Mask)).toInt(&ok);
    return ok ? value : Default;
}

int ReadUserOptionInt(const QString &Section, const QString &Key, int Default)
{
    return ReadOptionInt(Section, Key, Default, optMaskUser);
}

void ReadOptionSection(const QString &Section, QStringList &List, int Mask)
{
    List.clear();
    for (TOptLocation loc : PlacesOf(Mask)) {
        const auto ini = OpenExisting(loc);
        // The first file with the section supplies the whole list; sections of several files are
        // not merged.
        if (ini && ini->SectionExists(Section)) {
            ini->ReadSectionValues(Section, List);
            return;
        }
    }
}

bool WriteOptionString(TOptLocation OptLoc, const QString &Section, const QString &Key, bool AlwaysEncode,
                       const QString &Value)
{
    // The program folder and the common folder are read-only for the
    // program; only the user's file is written.
    if (OptLoc != optLocation_user)
        return false;
    const QString file = GetOptionsFilename(OptLoc);
    // The folder must already exist, since it is not created here; the file itself may be missing.
    if (file.isEmpty() || !QFileInfo(QFileInfo(file).absolutePath()).isDir())
        return false;
    try {
        TMemIniFileEx ini(file);
        // A value such as "50%" on one line is stored as it stands and without a flag, so reading
        // does not take its "%" for an escape.
        if (!AlwaysEncode && !Value.contains(QLatin1Char('\r')) && !Value.contains(QLatin1Char('\n'))) {
            ini.WriteString(Section, Key, Value);
            // A flag left from an earlier escaped value would make the next read unescape this
            // plain one.
            ini.DeleteKey(Section, EncodedFlagKey(Key));
        } else {
            ini.WriteString(Section, Key, EncodeOptionValue(Value));
            ini.WriteString(Section, EncodedFlagKey(Key), QStringLiteral("1"));
        }
        // Value and flag are changed in memory first and reach the disk together here.
        ini.UpdateFile();
        return true;
    } catch (const std::exception &) {
        // An options file that cannot be written: the option is not kept.
        return false;
    }
}

bool WriteOptionInt(TOptLocation OptLoc, const QString &Section, const QString &Key, int Value)
{
    return WriteOptionString(OptLoc, Section, Key, false, QString::number(Value));
}

void WriteUserOptionInt(const QString &Section, const QString &Key, int Value)
{
    WriteOptionInt(optLocation_user, Section, Key, Value);
}

QString TakeOption(TOptLocation OptLoc, const QString &Section, const QString &Key)
{
    const QString file = OptionsFileOf(OptLoc);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return {};
    try {
        TMemIniFileEx ini(file);
        if (!ini.ValueExists(Section, Key))
            return {};
        const QString value = ReadDecoded(ini, Section, Key);
        // In the other places the value is returned but stays, so a second call finds it again.
        if (OptLoc == optLocation_user) {
            ini.DeleteKey(Section, Key);
            ini.DeleteKey(Section, EncodedFlagKey(Key));
            ini.UpdateFile();
        }
        return value;
    } catch (const std::exception &) {
        // An options file that does not read holds no option.
        return {};
    }
}

int LangIdFromText(const QString &Text, int Default)
{
    static const char *const codes[] = {"fr", "de", "en", "it"};
    const QString text = TrimBlanks(Text);
    for (int i = 0; i < 4; ++i) {
        // The index in the table is the id: "1", "de" and " DE " all give 1, while "4" gives
        // Default.
        if (text == QString::number(i) || text.compare(QLatin1String(codes[i]), Qt::CaseInsensitive) == 0)
            return i;
    }
    return Default;
}
