/*
 * Picks the product advert that suits an opaque element and spreads the showings evenly. The
 * element becomes a filter text, the text a predicate on the in-memory table, and among the rows
 * that pass, one with the lowest count in the counter file is taken and counted once more.
 * LoadAdverts has to run first, since the lookups find no advert in a closed table. The checks
 * share the table's filter and current row, so each can change what the next reader of that row
 * sees; FShownID keeps the advert on display apart from this.
 */
#include "core/MatAdverts.h"

#include "core/Folders.h"
#include "core/dmTormeli.h"

#include "common/FileUtils.h"
#include "common/MemTableCsv.h"
#include "common/StrUtils.h"
#include "common/Win1252.h"
#include "project/PathCase.h"
#include "project/PirdItem.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace
{

const QString kVersion = QStringLiteral("version");

// One parsed condition. field is the column index, looked up once at parsing so that no row needs
// a search by name; value has its quotes taken off.
struct TCondition {
    int field = -1;
    bool equal = true;
    QString value;
};

// Reads one "field=value" or "field<>value"; false for anything else.
bool ParseCondition(const QString &text, const TMemTable &table, TCondition &cond)
{
    const QString t = text.trimmed();
    qsizetype op = t.indexOf(QLatin1String("<>"));
    qsizetype opLen = 2;
    cond.equal = false;
    // The operator that comes first counts, so the value may hold the other one: a=b<>c compares a
    // with "b<>c", and a<>b=c compares it with "b=c".
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (op < 0 || (eq >= 0 && eq < op)) {
        op = eq;
        opLen = 1;
        cond.equal = true;
    }
    if (op <= 0)
        return false;
    const QString name = t.left(op).trimmed();
    QString value = t.mid(op + opLen).trimmed();
    if (value.startsWith(QLatin1Char('\''))) {
        // A lone apostrophe both starts and ends the text, so the length is tested before two
        // characters are cut off.
        if (value.size() < 2 || !value.endsWith(QLatin1Char('\'')))
            return false;
        value = value.mid(1, value.size() - 2);
        // An inner apostrophe must be doubled.
        QString unquoted;
        // Of a doubled pair the first is kept and the second skipped, so it''s becomes it's; a
        // single one inside is refused.
        for (qsizetype i = 0; i < value.size(); ++i) {
            unquoted += value[i];
            if (value[i] == QLatin1Char('\'')) {
                if (i + 1 >= value.size() || value[i + 1] != QLatin1Char('\''))
                    return false;
                ++i;
            }
        }
        value = unquoted;
    } else if (value.contains(QLatin1Char('\'')) || value.contains(QLatin1Char(' '))) {
        return false;
    }
    cond.field = table.FieldIndex(name);
    if (cond.field < 0)
        throw EMemTableError(QStringLiteral("Field '%1' not found").arg(name));
    cond.value = value;
    return true;
}

// The operator is applied last, by comparing same with equal, so "<>" is the exact reverse of "=":
// an empty field fails isPV=1 and passes isPV<>1.
bool Matches(const TMemRecordRef &row, const TCondition &cond)
{
    const QVariant v = row.Value(cond.field);
    bool same;
    if (!v.isValid()) {
        same = cond.value.isEmpty();
    } else {
        // The number test needs a number on both sides: the value 1.0 equals a numeric field
        // holding 1, but not a text field holding "1".
        double wanted = 0;
        const bool isNumber = TryStrToFloatInv(cond.value, wanted);
        const int type = v.typeId();
        if (isNumber && (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double ||
                         type == QMetaType::Bool))
            same = v.toDouble() == wanted;
        else
            same = v.toString() == cond.value;
    }
    return same == cond.equal;
}

QString LangSuffix(int lang)
{
    switch (lang) {
    case 1:
        return QStringLiteral("de");
    case 2:
        return QStringLiteral("en");
    case 3:
        return QStringLiteral("it");
    default:
        return QStringLiteral("fr");
    }
}

// A missing or unreadable file gives no lines, which GetNextAdvertID treats like a new counter
// file. Empty lines at the end are dropped so that a count added later follows the last one
// directly.
QStringList ReadCounterLines(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        return {};
    QString text;
    try {
        text = ReadTextFile(fileName);
    } catch (const EFileError &) {
        return {};
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void WriteCounterLines(const QString &fileName, const QStringList &lines)
{
    SaveTextToFile(fileName, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// NamePart and ValuePart cut at the first "=": 12=3 gives 12 and 3. Without one, the whole line is
// the name and the value is empty.
QString NamePart(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return (eq < 0 ? line : line.left(eq)).trimmed();
}

QString ValuePart(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1).trimmed();
}

} // namespace

TMemFilter SimpleFilterFromText(const TMemTable &table, const QString &text)
{
    QList<TCondition> conditions;
    if (!text.trimmed().isEmpty()) {
        static const QRegularExpression andSep(QStringLiteral("\\s+and\\s+"),
                                               QRegularExpression::CaseInsensitiveOption);
        for (const QString &part : text.trimmed().split(andSep)) {
            TCondition cond;
            if (!ParseCondition(part, table, cond))
                throw EMemTableError(QStringLiteral("Filter not understood: %1").arg(text));
            conditions << cond;
        }
    }
    // The conditions are copied into the predicate, so it can outlive this call. They hold column
    // indexes and therefore belong to the table they were parsed for. An empty list lets every row
    // pass.
    return [conditions](const TMemRecordRef &row) {
        return std::all_of(conditions.begin(), conditions.end(),
                           [&row](const TCondition &c) { return Matches(row, c); });
    };
}

// ---- the advert table -------------------------------------------------------

TMatAdverts::TMatAdverts(const QString &advertFile, const QString &counterFile, TRandomFunc random)
    : FAdvertFile(advertFile), FCounterFile(counterFile), FRandom(std::move(random)),
      FTable(std::make_unique<TMemTable>())
{
    if (!FRandom)
        FRandom = [](int n) { return int(QRandomGenerator::global()->bounded(n)); };
    // The columns have to exist before a filter is parsed or the file is loaded: ParseCondition
    // looks their names up, and LoadAdverts takes no definitions from the file.
    FTable->AddField(QStringLiteral("id"), TFieldType::ftInteger);
    for (const char *name : {"name_fr", "name_de", "name_en", "name_it", "desc_fr", "desc_de", "desc_it",
                             "desc_en", "link_fr", "link_de", "link_it", "link_en"})
        FTable->AddField(QLatin1String(name), TFieldType::ftString, 255);
    for (const char *name : {"isWall", "isFloor", "isRoof", "isAgExt", "isAgEarth", "isAgZNH", "isIncl",
                             "isBoiler", "isPAC", "isSolarThermal", "isPV", "isVent", "isVarnok"})
        FTable->AddField(QLatin1String(name), TFieldType::ftInteger);
}

TMatAdverts::~TMatAdverts() = default;

void TMatAdverts::LoadAdverts()
{
    FTable->SetFiltered(false);
    FTable->SetFilter({});
    FTable->Open();
    FTable->EmptyTable();
    // The id shown belonged to the former rows, so AdvertLink must not look it up among the new
    // ones.
    FShownID = -1;
    if (QFileInfo(FAdvertFile).isFile()) {
        TMemTableCsvFormat format = TMemTableCsvFormat::ReferenceFormat();
        format.LoadDefinitions = false;
        // A damaged file leaves what could be read: adverts are no reason to
        // bother the user at start-up.
        FTable->LoadFromFile(FAdvertFile, format);
    }
}

QString TMatAdverts::GetAdvertVersion() const
{
    QFile f(FAdvertFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Read as bytes and converted afterwards, as the file is Windows-1252. A first line
    // id;link_en;12 gives 12; without a ";" lastIndexOf answers -1 and the whole line is taken.
    QByteArray line = f.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    const QString text = Win1252::toUnicode(line);
    return text.mid(text.lastIndexOf(QLatin1Char(';')) + 1).trimmed();
}

// Each flag is demanded with its value, 0 as well as 1, so an advert must fit the element exactly.
// A slanted roof with LCAagExt gives "isWall=0 and isFloor=0 and isRoof=1 and isAgExt=1 and
// isAgEarth=0 and isAgZNH=0 and isVarnok=1 and isIncl=1". Other envelope types leave isIncl out,
// so that column does not matter for them.
QString TMatAdverts::AdvertFilterOf(const TPirdItem &anElem)
{
    const auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    const TParentEnveloppeType t = anElem.OwnerEnvType;
    const TLCAAgainst a = anElem.GetAgainst();
    QStringList conditions;
    conditions << QStringLiteral("isWall=") + flag(t == TParentEnveloppeType::evtp_wall)
               << QStringLiteral("isFloor=") + flag(t == TParentEnveloppeType::evtp_floor)
               << QStringLiteral("isRoof=") + flag(t == TParentEnveloppeType::evtp_roof)
               << QStringLiteral("isAgExt=") + flag(a == TLCAAgainst::LCAagExt)
               << QStringLiteral("isAgEarth=") + flag(a == TLCAAgainst::LCAagGrd)
               << QStringLiteral("isAgZNH=") + flag(a == TLCAAgainst::LCAagZnh)
               << QStringLiteral("isVarnok=1");
    if (t == TParentEnveloppeType::evtp_roof)
        conditions << QStringLiteral("isIncl=") + flag(anElem.RoofType == TPirdRoofType::roofSlanted);
    return conditions.join(QStringLiteral(" and "));
}

void TMatAdverts::SetTableFilter(const QString &aFilter)
{
    // The text is parsed before the table is touched, so one that raises leaves the former filter
    // in place.
    FTable->SetFilter(SimpleFilterFromText(*FTable, aFilter));
    FTable->SetFiltered(true);
}

bool TMatAdverts::CheckAdvertAvailability(const TPirdItem *anElem, QString &aFilter, const QString &defFilter)
{
    if (!defFilter.isEmpty())
        aFilter = defFilter;
    else if (!anElem)
        return false;
    else
        aFilter = AdvertFilterOf(*anElem);
    if (!FTable->Active())
        return false;
    // The current row's id is noted before the filter changes, because a new filter can move the
    // current row; Locate then goes back to it if it still passes.
    const bool hadRow = !FTable->IsEmpty();
    const int id = hadRow ? FTable->FieldByName(QStringLiteral("id"))->AsInteger() : 0;
    SetTableFilter(aFilter);
    const int count = FTable->RecordCount();
    if (hadRow)
        FTable->Locate(QStringLiteral("id"), id);
    return count > 0;
}

bool TMatAdverts::IsAdvert(const TPirdItem *anElem, const QString &defFilter)
{
    QString filter;
    return CheckAdvertAvailability(anElem, filter, defFilter);
}

int TMatAdverts::GetNextAdvertID(const QString &aFilter)
{
    const QString version = GetAdvertVersion();
    const QStringList firstLines = ReadCounterLines(FCounterFile);
    const QString first = firstLines.isEmpty() ? QString() : firstLines.first();
    // Done before the counts are read, so that a new table starts without any: with version=11 in
    // the file and version 12 installed, the file is cut down to version=12. An empty counter file
    // is started the same way.
    if (NamePart(first) != kVersion || ValuePart(first) != version)
        WriteCounterLines(FCounterFile, {kVersion + QLatin1Char('=') + version});

    if (!FTable->Active())
        return -1;
    SetTableFilter(aFilter);
    if (FTable->IsEmpty())
        return -1;

    // Matching ids in table order, each with its count.
    QList<QPair<int, int>> counts;
    for (int row = 0; row < FTable->RecordCount(); ++row) {
        const int id = int(FTable->RecordAt(row).AsInteger(QStringLiteral("id")));
        if (std::none_of(counts.begin(), counts.end(), [id](const auto &c) { return c.first == id; }))
            counts << qMakePair(id, 0);
    }

    QStringList lines = ReadCounterLines(FCounterFile);
    for (const QString &line : lines) {
        // An id without a line keeps its count of 0; the version line matches no id.
        const QString name = NamePart(line);
        for (auto &c : counts)
            if (name == QString::number(c.first)) {
                bool ok = false;
                const int value = ValuePart(line).toInt(&ok);
                c.second = ok ? value : 0;
            }
    }

    // counts has an entry here, as an empty table has returned above. With the counts 5=2, 7=1 and
    // 9=1 the minimum is 1, least holds 7 and 9, and a random answer of 1 picks 9, which is
    // written back as 9=2.
    int min = counts.first().second;
    for (const auto &c : counts)
        min = std::min(min, c.second);
    QList<int> least;
    for (const auto &c : counts)
        if (c.second == min)
            least << c.first;
    // The clamp keeps the index inside the list when a random function passed in answers outside
    // its range.
    const int chosen = least.at(std::clamp(FRandom(int(least.size())), 0, int(least.size()) - 1));

    const QString chosenName = QString::number(chosen);
    const QString counted = chosenName + QLatin1Char('=') + QString::number(min + 1);
    bool replaced = false;
    // Just the chosen advert's line changes; the counts of adverts outside this filter stay in the
    // file.
    for (QString &line : lines)
        if (NamePart(line) == chosenName) {
            line = counted;
            replaced = true;
            break;
        }
    if (!replaced)
        lines << counted;
    WriteCounterLines(FCounterFile, lines);
    return chosen;
}

bool TMatAdverts::ShowAdvert(const TPirdItem *anElem, const QString &defFilter, int lang, TAdvertTexts &texts)
{
    if (!anElem)
        return false;
    QString filter;
    if (!IsAdvertAndGetFilter(anElem, filter, defFilter) || filter.isEmpty())
        return false;
    const int id = GetNextAdvertID(filter);
    // GetNextAdvertID has left its filter on and the chosen id passed it, so Locate can find the
    // row. texts and FShownID are written after this last test, so a false answer leaves both
    // untouched.
    if (id < 0 || !FTable->Locate(QStringLiteral("id"), id))
        return false;
    const QString suffix = LangSuffix(lang);
    texts.id = id;
    texts.name = FTable->FieldByName(QStringLiteral("name_") + suffix)->AsString();
    texts.desc = FTable->FieldByName(QStringLiteral("desc_") + suffix)->AsString();
    texts.link = FTable->FieldByName(QStringLiteral("link_") + suffix)->AsString();
    FShownID = id;
    return true;
}

bool TMatAdverts::AdvertTexts(int id, int lang, TAdvertTexts &texts) const
{
    if (id < 0 || !FTable->Active())
        return false;
    // Whatever the filter of the last check: the advert shown may not pass it.
    const QString suffix = LangSuffix(lang);
    for (int r = 0; r < FTable->TotalRecordCount(); ++r) {
        const TMemRecordRef row = FTable->PhysicalRecord(r);
        if (row.AsInteger(QStringLiteral("id")) != id)
            continue;
        texts.id = id;
        texts.name = row.AsString(QStringLiteral("name_") + suffix);
        texts.desc = row.AsString(QStringLiteral("desc_") + suffix);
        texts.link = row.AsString(QStringLiteral("link_") + suffix);
        return true;
    }
    return false;
}

QString TMatAdverts::AdvertLink(const QString &defLink, int lang) const
{
    if (!defLink.isEmpty())
        return defLink;
    // The table's current row follows the filter of every check, also of the
    // elements that show no advert: the advert on display is the one asked.
    if (TAdvertTexts shown; AdvertTexts(FShownID, lang, shown))
        return shown.link;
    // Reached when no advert was shown or its id is no longer in the table. A shown advert whose
    // link is empty has returned above, so another advert's link does not take its place.
    if (!FTable->Active() || FTable->IsEmpty())
        return {};
    return FTable->FieldByName(QStringLiteral("link_") + LangSuffix(lang))->AsString();
}

bool TMatAdverts::OpenAdvertLink(const QString &defLink, int lang)
{
    // A web or mail link only, never a local file.
    const QUrl url = ShellOpenTarget(AdvertLink(defLink, lang));
    if (url.isEmpty() || url.isLocalFile())
        return false;
    return QDesktopServices::openUrl(url);
}

// ---- the data module's member -----------------------------------------------

QString InstalledAdvertFile()
{
    // A downloaded advert file is the newer one: the program folder's copy
    // is never written.
    const QString user = UserDataFolder();
    // The folder text and the file name are joined as they are, so the folder must end with a
    // separator. Without a downloaded copy the program folder's path is answered, whether or not a
    // file is there.
    if (!user.isEmpty()) {
        const QString downloaded = ResolvePathIgnoringCase(user + QStringLiteral("MCT/quar.ads"));
        if (QFileInfo(downloaded).isFile())
            return downloaded;
    }
    return ResolvePathIgnoringCase(AppFolder() + QStringLiteral("MCT/quar.ads"));
}

TMatAdverts &TdmTormeli::MatAdverts()
{
    // Made at the first call, with the advert file found at that moment. The table is not loaded
    // here; that is left to LoadAdverts.
    if (!FMatAdverts)
        FMatAdverts = std::make_shared<TMatAdverts>(InstalledAdvertFile(),
                                                    UserDataFolder() + QStringLiteral("ads.opt"));
    return *FMatAdverts;
}
