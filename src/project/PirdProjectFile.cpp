// The project text file as a whole: header, used materials, climate
// stations, and the PIRDGROUPS block with the project keys and every node.

#include "project/PirdProjectFile.h"

#include "common/DateUtils.h"
#include "common/FileUtils.h"
#include "common/GuidUtils.h"
#include "common/MemTable.h"
#include "common/StrUtils.h"
#include "common/UserPrompts.h"
#include "materials/CalcOptionsIO.h"
#include "materials/MatDBShared.h"
#include "materials/MaterialList.h"
#include "meImpacts/LCANorms.h"
#include "meImpacts/dmLCA.h"
#include "project/PirdEnergy.h"
#include "project/PirdGroup.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdTechnical.h"
#include "project/PirdWindow.h"
#include "project/ProjectHost.h"
#include "project/ProjectLCAUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <iterator>
#include <memory>

// ---------------------------------------------------------------------------
// Host

namespace
{

class TNeutralProjectFileHost final : public IProjectFileHost
{
  public:
    TMeteo *LoadMeteoFromProjectFile(const TMeteoReadLine &) override { return nullptr; }
};

} // namespace

THostSlot<IProjectFileHost> &IProjectFileHost::Slot()
{
    return StaticHostSlot<IProjectFileHost, TNeutralProjectFileHost>();
}

IProjectFileHost &ProjectFileHost()
{
    return IProjectFileHost::Slot().Get();
}

// ---------------------------------------------------------------------------
// Helpers

namespace
{

const QString kIndent = QStringLiteral("  ");

// The member a GUID text names (case ignored, braces allowed); -1 for none.
template <typename E> int guidIndex(const TEnumArray<E, QString> &table, const QString &text)
{
    const QString bare = RemoveGUIDBraces(text.trimmed());
    if (bare.isEmpty())
        return -1;
    for (int i = 0; i < EnumCount<E>(); ++i)
        if (table.items[i].compare(bare, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

template <typename E> E guidMember(const TEnumArray<E, QString> &table, const QString &text, E fallback)
{
    const int i = guidIndex(table, text);
    return i >= 0 ? FromOrd<E>(i) : fallback;
}

template <typename E> E intMember(const QStringList &keys, const QString &key, E fallback)
{
    return FromOrdOr<E>(ProjectListInt(keys, key, Ord(fallback)), fallback);
}

// Dates travel as a day count (DateUtils.h) with the time as fraction; 0 is
// no date.
double dateToDays(const QDateTime &date)
{
    if (!date.isValid())
        return 0;
    return double(DayCountEpochStart().msecsTo(date)) / MSecsPerDay;
}

QDateTime daysToDate(double days)
{
    // Years 1 to 9999, the range a day count can name.
    if (!std::isfinite(days) || days == 0 || days < -693593 || days > 2958465)
        return QDateTime();
    return DayCountEpochStart().addMSecs(qint64(std::llround(days * MSecsPerDay)));
}

// The lines of a block after its BEGIN line, up to and with the END that
// closes it (nested blocks included); stops at the end of the file.
QStringList takeBlockLines(TPirdFileReader &file, bool nested)
{
    QStringList lines;
    int depth = 0;
    while (!file.Eof()) {
        const QString line = file.ReadLine();
        lines.append(line);
        const QString trimmed = TrimWhite(line);
        if (nested && IsBlockBegin(trimmed)) {
            ++depth;
        } else if (IsBlockEnd(trimmed)) {
            if (depth == 0)
                return lines;
            --depth;
        }
    }
    lines.append(QStringLiteral("END"));
    return lines;
}

TMeteoReadLine linesReader(const QStringList &lines, int &pos)
{
    return [&lines, &pos](QString &line) {
        if (pos >= lines.size())
            return false;
        line = lines[pos++];
        return true;
    };
}

QString blockValue(const QStringList &lines, const QString &key)
{
    for (const QString &l : lines) {
        QString name, value;
        if (SplitNameValue(TrimWhite(l), name, value) && name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QString();
}

// Stations of the project and of its situations, each once.
QList<TMeteo *> projectStations(const TPirdProject &project)
{
    QList<TMeteo *> stations;
    const auto add = [&](TMeteo *m) {
        if (m && !stations.contains(m))
            stations.append(m);
    };
    add(project.calcoptions().meteo);
    for (int g = 0; g < project.GroupsCount(); ++g)
        add(project.getPirdGroups(g)->storedCalcoptions().meteo);
    return stations;
}

// Shared by writing and reading, so that a row's values keep their columns.
constexpr const char *kTransportFields[] = {"id_mat", "id_vehicle", "No", "Distance", "Loss"};

QString transportText(TdmLCA &lca)
{
    QString text;
    if (!lca.mtUTransports())
        return text;
    const TMemTable &t = *lca.mtUTransports();
    for (int r = 0; r < t.TotalRecordCount(); ++r) {
        const TMemRecordRef row = t.PhysicalRecord(r);
        QStringList values;
        for (const char *f : kTransportFields)
            values << row.AsString(QString::fromLatin1(f));
        text += values.join(u';') + u'|';
    }
    return text;
}

void readTransports(TdmLCA &lca, const QString &text)
{
    TMemTable &t = *lca.mtUTransports();
    t.SetFiltered(false);
    t.EmptyTable();
    for (const QString &row : text.split(u'|', Qt::SkipEmptyParts)) {
        const QStringList values = row.split(u';');
        t.Append();
        try {
            for (qsizetype i = 0; i < qsizetype(std::size(kTransportFields)) && i < values.size(); ++i)
                t.FieldByName(QString::fromLatin1(kTransportFields[i]))->SetAsString(values[i]);
            t.Post();
        } catch (const std::exception &) {
            t.Cancel();
            throw;
        }
    }
    t.First();
}

// The first threshold a norm offers (its set lists them in ordinal order).
TLCAThreshold firstThreshold(TLCANorm norm)
{
    for (int i = 0; i < EnumCount<TLCAThreshold>(); ++i)
        if (LCANormThresholds[norm].containsOrd(i))
            return FromOrd<TLCAThreshold>(i);
    return TLCAThreshold::limNone;
}

} // namespace

TOpenProjectTablesKept::TOpenProjectTablesKept() : FLCA(ProjectHost().LCAData())
{
    if (!FLCA)
        return;
    if (FLCA->mtUTransports())
        FTransports = transportText(*FLCA);
    FPredim = FLCA->SavePredim();
}

TOpenProjectTablesKept::~TOpenProjectTablesKept()
{
    if (!FLCA)
        return;
    try {
        if (FLCA->mtUTransports())
            readTransports(*FLCA, FTransports);
        FLCA->LoadPredim(FPredim);
    } catch (const std::exception &) {
        // Written by the module itself a moment ago: read back, it holds.
    }
}

// ---------------------------------------------------------------------------
// Saving

QStringList TPirdProject::SaveProject(const QString &filename)
{
    const QString oldFilename = Filename;
    const bool wasModified = GetModified();
    try {
        TPirdFileWriter file;
        Filename = filename;
        SaveProjectTo(file);
        QString reason;
        bool opened = false;
        if (!WriteFileAtomically(filename, file.ToBytes(), &reason, false, &opened)) {
            const QString text = opened ? QStringLiteral("Cannot write file \"%1\". %2")
                                        : QStringLiteral("Cannot create file \"%1\". %2");
            throw EFileError(text.arg(filename, reason));
        }

        try {
            FileHeader.FileVersion = PirdFileVersion;
            FileHeader.ProgVersion = ProjectHost().ApplicationVersion();
            const QDateTime written = QFileInfo(filename).lastModified();
            if (written.isValid())
                LastWriteDate = written;
            ResetModified(true);
        } catch (const std::exception &) {
            // The file is written; what follows only describes it.
        }
        return file.LostTexts();
    } catch (const std::exception &) {
        // The element writers clear their flags as they go: the project must
        // still ask to be saved.
        Filename = oldFilename;
        if (wasModified)
            FModified = true;
        throw;
    }
}

void TPirdProject::SaveProjectTo(TPirdFileWriter &file)
{
    WriteProjectFileHeader(file);
    WriteProjectMaterials(file);
    // The options blocks look their station up while they are read, so the
    // stations come first.
    for (TMeteo *station : projectStations(*this)) {
        WriteBlockBegin(file, QStringLiteral("METEO"), QString());
        QStringList lines;
        station->SaveToProjectFile(lines, QString());
        for (const QString &l : lines)
            file.WriteLine(l);
        WriteBlockEnd(file, QString());
    }
    WriteBlockBegin(file, QStringLiteral("PIRDGROUPS"), QString());
    WriteToProjectFile(file, kIndent);
    WriteBlockEnd(file, QString());
}

void TPirdProject::WriteProjectMaterials(TPirdFileWriter &file)
{
    // Every entry an item uses travels with the project, so that the file
    // opens where the libraries lack them.
    TUsedMatDBList used;
    for (TPirdElem *e : FElements)
        if (auto *item = dynamic_cast<TPirdItem *>(e))
            item->FillUsedMaterialsDB(used);
    if (used.isEmpty())
        return;
    QList<TBasicMaterialDB *> entries;
    for (const auto &p : used)
        entries.append(p.second);
    QStringList lines;
    TMaterialList *list = ProjectHost().MaterialList();
    SaveUsedMaterialsToProjectFile(entries, lines, list ? list->GetProjMaterialsDB(false) : nullptr);
    for (const QString &l : lines)
        file.WriteLine(l);
}

void TPirdProject::WriteToProjectFile(TPirdFileWriter &file, const QString &indent)
{
    const QString &in = indent;
    const auto text = [&](const char *key, const QString &value) {
        WriteProjectKey(file, QString::fromLatin1(key), value, in);
    };
    const auto utext = [&](const char *key, const QString &value) {
        WriteProjectKey(file, QString::fromLatin1(key), value, in, TPirdKeyRead::pkrUnescaped);
    };
    const auto integer = [&](const char *key, int value) {
        WriteProjectKey(file, QString::fromLatin1(key), value, in);
    };
    const auto flag = [&](const char *key, bool value) {
        WriteProjectKey(file, QString::fromLatin1(key), value, in);
    };
    const auto number = [&](const char *key, double value) {
        WriteProjectKey(file, QString::fromLatin1(key), value, in);
    };

    text("CreatedProgVersion", CreatedProgVersion);
    text("CreatedDate", CreatedDate);
    text("File", Filename);
    utext("CommentTitle0", CommentTitle0);
    utext("CommentTitle1", CommentTitle1);
    utext("CommentContain0", CommentContain0);
    utext("CommentContain1", CommentContain1);
    WriteAddressBlock(file, QStringLiteral("auth_"), AuthorAddr, in);
    WriteAddressBlock(file, QStringLiteral("proj_"), ProjectAddr, in);
    WriteAddressBlock(file, QStringLiteral("owner_"), OwnerAddr, in);
    number("lenozDate_", dateToDays(LenozDate));
    utext("lenotExpertNr_", LenozExpertNr);
    integer("bls", Fbls);
    number("excavHeight", ExcavHeight);
    number("excavLength", ExcavLength);
    number("excavWidth", ExcavWidth);
    number("PVautoconso", PVAutoConso);
    integer("PVautoconsoMode", PVAutoConsoMode);
    integer("PVEfficiencyData", PVEfficiencyData);
    // The stored excavation choices, also while the versions hide them.
    integer("excavMode", FExcavMode);
    text("excavMachine", guidOf(LCAExcavMachineGUIDs, FExcavMachine));
    number("excavDistance", Excavdistance);
    number("excavDensity", ExcavDensity);
    text("excavVehicle", guidOf(LCAExcavVehicleGUIDs, ExcavVehicle));
    number("excavVolume", ExcavVolume);
    number("excavBackfill", ExcavBackfill);
    text("prepWorkShoring", PrepWorkShoring);
    text("prepWorkPiles", PrepWorkPiles);
    text("prepWorkWaterPumping", PrepWorkWaterPumping);
    integer("projectType", Ord(ProjectType));
    integer("lcaCalcNorm", Ord(LCACalcNorm));
    integer("mode", Ord(Mode));
    integer("content", Ord(Content));

    const TLCACalcOptions &o = LCACalcOpts;
    flag("useAllZones", o.useAllZones);
    flag("useLoss", o.useLoss);
    integer("useTransport", Ord(o.useTransport));
    flag("useQuickCalc", o.useQuickCalc);
    integer("nbReplType", Ord(o.nbReplType));
    text("calcVersion", guidOf(LCACalcVersionGUIDs, o.calcVersion));
    integer("dataVersion", Ord(o.dataVersion));
    text("threshold", guidOf(LCAThresholdGUIDs, o.threshold));
    flag("useDataManuf", o.useDataManuf);
    flag("useDataUser", o.useDataUser);
    flag("is2040OccupPrecrip", o.is2040OccupPrecrip);
    flag("is2040FoodShop", o.is2040FoodShop);
    text("shuttering", guidOf(LCACoffrageGUIDs, o.coffrage));
    text("lifespanmode", guidOf(LCALifespanModeGUIDs, o.lifespanMode));
    text("smallbuilding", guidOf(LCASmallBuildingGUIDs, o.smallBuilding));

    const TQuickParams &q = o.quickParams;
    integer("intWallType", Ord(q.intWallType));
    integer("intWallDegree", Ord(q.intWallDegree));
    integer("intWallNoiseProtect", Ord(q.intWallNoiseProtect));
    number("intWallAvgHeight", q.intWallAvgHeight);
    integer("intFloorType", Ord(q.intFloorType));
    integer("intFloorThickness", Ord(q.intFloorThickness));
    number("floorAreaAgainstNH", q.floorAreaAgainstNH);
    integer("nhFloorNb", q.nhFloorNb);
    number("ugFloorArea", q.ugFloorArea);
    integer("ugFloorNb", q.ugFloorNb);
    flag("useBHE", q.useBHE);
    number("pvArea", q.pvArea);
    number("stcArea", q.stcArea);
    integer("renovationType", Ord(q.renovationType));
    const TLCAQuickRenovTechnical &r = q.renovTechnical;
    flag("renovHeatProd", r.renovHeatProd);
    flag("renovHeatDist", r.renovHeatDist);
    flag("renovHeatDiff", r.renovHeatDiff);
    flag("renovVentilEvac", r.renovVentilEvac);
    flag("renovVentilStd", r.renovVentilStd);
    flag("renovVentilCanadian", r.renovVentilCanadian);
    flag("renovSanitary", r.renovSanitary);
    flag("renovElectrical", r.renovElectrical);

    QString areas;
    for (double a : FcatFloorArea)
        areas += u' ' + FloatToStrInv(a);
    utext("catFloorArea", areas);
    if (TdmLCA *lca = ProjectHost().LCAData()) {
        utext("transport", transportText(*lca));
        utext("predim", lca->SavePredim());
    }

    // The options as the rule leaves them after reading, with the project's
    // renovation switch.
    TPirdCalcOptions options = Fcalcoptions;
    ApplyProjectOptionRule(options);
    options.isRenoZone = ProjectType == TPirdProjectType::prjRenov;
    QStringList lines;
    WriteCalcOptionsBlock(lines, options, in);
    for (const QString &l : lines)
        file.WriteLine(l);

    FEnergy->WriteToProjectFile(file, in);
    for (TPirdElem *e : FElements)
        if (e->elemtype() == TPirdElemType::eltPirdItem && !e->GetSelectedGroup())
            e->WriteToProjectFile(file, in);
    for (TPirdElem *e : FElements)
        if (e->elemtype() == TPirdElemType::eltPirdWindow)
            e->WriteToProjectFile(file, in);
    for (TPirdGroup *g : FGroups)
        g->WriteToProjectFile(file, in);
    for (TPirdTechnical *tec : FTechnical)
        tec->WriteToProjectFile(file, in);
    FModified = false;
}

// ---------------------------------------------------------------------------
// Loading

void TPirdProject::RefuseNonProjectFile(const QString &filename)
{
    // A name that no longer gives a file (gone, a folder, not to be read)
    // is refused by name as well, so that nothing is closed for it.
    QFile in(filename);
    if (QFileInfo(filename).isDir() || !in.open(QIODevice::ReadOnly))
        throw EFileError(UnreadableProjectFileText(filename, in.errorString()));
    // The header stands in the first lines; a file of another kind is not
    // read whole to find that out.
    constexpr qint64 headerSpan = 64 * 1024;
    const QByteArray start = in.read(headerSpan);
    if (in.error() != QFileDevice::NoError)
        throw EFileError(UnreadableProjectFileText(filename, in.errorString()));
    TPirdFileReader reader = TPirdFileReader::FromBytes(start);
    TPirdProjectFileHeader header;
    QString pending;
    ReadProjectFileHeader(reader, header, pending);
    if (header.HeaderLines == 0)
        throw ENotProjectFile(NotProjectFileText(filename));
}

void TPirdProject::LoadProject(const QString &filename)
{
    AddedMatCount = 0;
    RedMatCount = 0;
    QFile in(filename);
    if (!in.open(QIODevice::ReadOnly))
        throw EFileError(UnreadableProjectFileText(filename, in.errorString()));
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw EFileError(UnreadableProjectFileText(filename, in.errorString()));
    in.close();

    Filename = filename;
    TPirdFileReader file = TPirdFileReader::FromBytes(bytes);
    LoadProjectFrom(file);
    LastWriteDate = QFileInfo(filename).lastModified();
}

void TPirdProject::LoadProjectFrom(TPirdFileReader &file)
{
    AddedMatCount = 0;
    RedMatCount = 0;
    newEntryIds.clear();
    LoadWarnings.clear();
    // A file that names no creation date gets none (the file's own, when
    // it has one, is read with the project's keys).
    CreatedDate.clear();

    FileIncomplete = false;

    QString line;
    ReadProjectFileHeader(file, FileHeader, line);
    // Any file would read as an empty project; one that is not a project
    // file must not be opened and then saved over.
    if (FileHeader.HeaderLines == 0)
        throw ENotProjectFile(NotProjectFileText(Filename));
    if (FileHeader.FileVersion > PirdFileVersion) {
        const QString question = TranslateNM(
            QStringLiteral("ProjectFileVersionToHigh"),
            QStringLiteral("La version du fichier du projet que vous lisez neccessite une version "
                           "suppérieur de Tormeli.\r\n"
                           "Toutefois vous pouvez essayer d'ouvrir ce fichier, au rique de ne pas lire "
                           "toute ou partie des informations.\r\n"
                           "\r\n"
                           "Voulez-vous continuer à lire ce fichier ? "));
        // Nobody to ask (no prompts installed) is a "no": a file of a newer
        // program is not read half-blind.
        if (AskUser(question, mtWarning, mbYesNo) != mrYes)
            throw EAbort();
    }

    QSet<QString> reportedStations;
    bool stationWarned = false;
    bool groupsRead = false;
    for (;;) {
        if (line.isEmpty()) {
            if (file.Eof())
                break;
            line = TrimWhite(file.ReadLine());
            continue;
        }
        if (IsBlockBegin(line)) {
            const QString name = ProjectLineRest(line).trimmed();
            if (name.compare(u"MATERIALS", Qt::CaseInsensitive) == 0) {
                // Read to its END even when there is no list to take it.
                const QStringList lines = takeBlockLines(file, true);
                if (TMaterialList *materials = ProjectHost().MaterialList()) {
                    int pos = 0;
                    RedMatCount = materials->loadFromProjectFile(
                        linesReader(lines, pos), ForceReplaceExistingMatDBinProjectsDB, newIds, AddedMatCount,
                        &newEntryIds,
                        ReadAsOpenProject ? TMaterialList::TProjectReading::prOpening
                                          : TMaterialList::TProjectReading::prAlongside);
                }
            } else if (name.compare(u"METEO", Qt::CaseInsensitive) == 0) {
                const QStringList lines = takeBlockLines(file, false);
                int pos = 0;
                TMeteo *station = ProjectFileHost().LoadMeteoFromProjectFile(linesReader(lines, pos));
                // The station list tells the user itself when it could not
                // take the station; the options block must not tell again.
                const QString id = blockValue(lines, QStringLiteral("id"));
                if (!id.isEmpty() && (!station || station->MeteoId() != id))
                    reportedStations.insert(id);
            } else if (name.compare(u"PIRDGROUPS", Qt::CaseInsensitive) == 0) {
                groupsRead = true;
                ReadFromProjectFile(file);
                // A station the file names but the program does not know:
                // the default station stands in, and the user hears of it once.
                const QString missing = FMissingStationId;
                FMissingStationId.clear();
                if (!missing.isEmpty() && !reportedStations.contains(missing) && !stationWarned) {
                    stationWarned = true;
                    QString text =
                        TranslateNM(QStringLiteral("MeteoInProjectNotFound"),
                                    QStringLiteral("Le climat \"%1\"\r\nn'a pas pu être retrouvé."));
                    text.replace(QLatin1String("%1"), missing);
                    WarnUser(text);
                }
            } else {
                SkipProjectBlock(file);
            }
        }
        line.clear();
    }
    // Every file written ends with the closed PIRDGROUPS block: a file
    // without it, or with a block left open, was cut.
    FileIncomplete = !groupsRead || file.EndsInsideBlock();
    LoadWarnings = file.Warnings();
    ResetModified(true);
}

QString TPirdProject::KeptEntryId(const QString &aId) const
{
    if (newEntryIds.isEmpty())
        return aId;
    QString id = aId.trimmed(), country;
    SplitMaterialIdSuffix(id, country);
    for (const QString &line : newEntryIds) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).compare(id, Qt::CaseInsensitive) == 0)
            return country.isEmpty() ? line.mid(eq + 1) : line.mid(eq + 1) + u'-' + country;
    }
    return aId;
}

void TPirdProject::ReadFromProjectFile(TPirdFileReader &file)
{
    QStringList keys;
    bool keysApplied = false;
    const auto applyKeys = [&] {
        if (keysApplied)
            return;
        keysApplied = true;
        ApplyProjectKeys(keys);
        keys.clear();
    };

    while (!file.Eof()) {
        const QString line = TrimWhite(file.ReadLine());
        if (IsBlockEnd(line)) {
            applyKeys();
            break;
        }
        if (!IsBlockBegin(line)) {
            QString name, value;
            if (!keysApplied && SplitNameValue(line, name, value))
                keys.append(name + u'=' + value);
            continue;
        }
        applyKeys();
        const QString block = ProjectLineRest(line);
        const auto is = [&](const char *name) {
            return block.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        };
        if (is("PirdCalcOptions")) {
            QStringList list;
            ReadProjectBlock(file, list);
            bool stationMissing = false;
            TPirdCalcOptions options;
            ReadCalcOptionsBlock(&list, stationMissing, options);
            const QString meteoId =
                UnescapeProjectValue(ProjectListValue(list, QStringLiteral("meteo"))).trimmed();
            if (stationMissing && !meteoId.isEmpty())
                FMissingStationId = meteoId;
            setCalcoptions(options);
            ApplyProjectOptionRule();
        } else if (is("PirdGroup")) {
            AddGroup(false)->ReadFromProjectFile(file);
        } else if (is("PirdItem") || is("PirdWindow")) {
            TPirdElem *elem = is("PirdItem") ? static_cast<TPirdElem *>(AddItem(false)) : AddWindow(false);
            elem->ReadFromProjectFile(file);
        } else if (is("PirdTechnical")) {
            auto tec = std::make_unique<TPirdTechnical>(this, TPirdTecType::itProd);
            tec->ReadFromProjectFile(file);
            ReplaceTechnical(tec.release());
        } else if (is("PirdEnergy")) {
            FEnergy->ReadFromProjectFile(file);
        } else {
            SkipProjectBlock(file);
        }
    }
    // A file cut short still gets its keys.
    applyKeys();
    ManualSort();
    ResetModified(true);
}

void TPirdProject::ApplyProjectKeys(const QStringList &l)
{
    IProjectHost &host = ProjectHost();
    const auto raw = [&](const char *key) { return ProjectListValue(l, QString::fromLatin1(key)); };
    const auto text = [&](const char *key) { return ProjectListText(l, QString::fromLatin1(key)); };
    const auto integer = [&](const char *key, int def) {
        return ProjectListInt(l, QString::fromLatin1(key), def);
    };
    const auto number = [&](const char *key, double def) {
        return ProjectListFloat(l, QString::fromLatin1(key), def);
    };
    const auto flag = [&](const char *key) { return ProjectListBool(l, QString::fromLatin1(key)); };

    // 1. Description, excavation, preparatory works, kind of project
    // Who made the project and when stay as the file says: a save must not
    // lose them. A file without them keeps this session's version and no
    // date.
    if (const QString version = text("CreatedProgVersion"); !version.isEmpty())
        CreatedProgVersion = version;
    if (const QString created = text("CreatedDate"); !created.isEmpty())
        CreatedDate = created;
    LenozDate = daysToDate(number("lenozDate_", 0));
    // Written escaped like every text; read back the same way so that a
    // slash or a quote does not grow with every save.
    LenozExpertNr = text("lenotExpertNr_");
    CommentTitle0 = text("CommentTitle0");
    CommentTitle1 = text("CommentTitle1");
    CommentContain0 = text("CommentContain0");
    CommentContain1 = text("CommentContain1");
    ReadAddressBlock(QStringLiteral("auth_"), l, AuthorAddr);
    ReadAddressBlock(QStringLiteral("proj_"), l, ProjectAddr);
    ReadAddressBlock(QStringLiteral("owner_"), l, OwnerAddr);
    Fbls = integer("bls", 60);
    ExcavHeight = number("excavHeight", 0);
    ExcavLength = number("excavLength", 0);
    ExcavWidth = number("excavWidth", 0);
    PVAutoConso = number("PVautoconso", 1);
    PVAutoConsoMode = integer("PVautoconsoMode", 0);
    PVEfficiencyData = integer("PVEfficiencyData", 0);
    FExcavMode = integer("excavMode", 0);
    FExcavMachine = guidMember(LCAExcavMachineGUIDs, raw("excavMachine"), TLCAExcavMachine(0));
    Excavdistance = number("excavDistance", 0);
    ExcavDensity = number("excavDensity", 0);
    ExcavVehicle = guidMember(LCAExcavVehicleGUIDs, raw("excavVehicle"), TLCAExcavVehicle(2));
    ExcavVolume = number("excavVolume", 0);
    ExcavBackfill = number("excavBackfill", 0);
    PrepWorkShoring = raw("prepWorkShoring");
    PrepWorkPiles = raw("prepWorkPiles");
    PrepWorkWaterPumping = raw("prepWorkWaterPumping");
    ProjectType = intMember(l, QStringLiteral("projectType"), TPirdProjectType::prjNew);
    LCACalcNorm = intMember(l, QStringLiteral("lcaCalcNorm"), TLCANorm::cnMinergieEco);
    Mode = intMember(l, QStringLiteral("mode"), TPirdMode::modPHB);

    // 2. The content matters only for the LCA of a whole building.
    // The modes asked are the project's own: the open one, or one read
    // beside it (a compared file).
    Content = TProjectSettings::Of(this).bld
                  ? intMember(l, QStringLiteral("content"), TPirdContent::contElems)
                  : TPirdContent::contElems;

    // 3. LCA options
    TLCACalcOptions &o = LCACalcOpts;
    if (TProjectSettings::Of(this).lca) {
        o.useAllZones = flag("useAllZones");
        o.useLoss = flag("useLoss");
        o.useTransport = intMember(l, QStringLiteral("useTransport"), TLCATransportType(0));
        o.useQuickCalc = flag("useQuickCalc");
        o.nbReplType = intMember(l, QStringLiteral("nbReplType"), TLCANbReplType(0));

        // 4. Calculation version and threshold: GUIDs, or the older numbers.
        const TLCANorm norm = LCACalcNorm;
        const QString calc = raw("calcVersion").trimmed();
        const QString limit = raw("threshold").trimmed();
        int calcOrd = -1;
        int limitOrd = -1;
        if (IsValidGUIDString(calc, true)) {
            calcOrd = guidIndex(LCACalcVersionGUIDs, calc);
            limitOrd = guidIndex(LCAThresholdGUIDs, limit);
        } else if (calc == u"4") {
            calcOrd = Ord(TLCACalcVersion::verMECO2013);
            limitOrd = Ord(TLCAThreshold::limSIA2040_2011);
        } else if (calc == u"5") {
            calcOrd = Ord(TLCACalcVersion::verMECO2020);
            limitOrd = Ord(TLCAThreshold::limSIA2040_2017);
        } else {
            bool ok = false;
            const int v = calc.toInt(&ok);
            if (ok)
                calcOrd = v - (QString::compare(calc, QLatin1String("5")) > 0 ? 2 : 0);
            else
                calcOrd = Ord(LCANormDefaultCalcVersion[norm]);
            const int t = limit.toInt(&ok);
            limitOrd = ok ? t : 1;
        }
        // Versions this program does not know (a later program, a number
        // beyond the table) fall back to what the norm starts with.
        if (!IsValidOrd<TLCACalcVersion>(calcOrd)) {
            o.calcVersion = LCANormDefaultCalcVersion[norm];
            o.threshold = firstThreshold(norm);
        } else {
            o.calcVersion = FromOrd<TLCACalcVersion>(calcOrd);
            o.threshold = FromOrdOr<TLCAThreshold>(limitOrd, firstThreshold(norm));
        }
        o.ct2032version = Ct2032VersionOf(o.calcVersion);

        // 5. Data version: kept when the norm and the calculation version
        // allow it, else the effective one.
        const int data = integer("dataVersion", 11);
        bool keep = LCANormDataVersions[norm].containsOrd(data);
        const TLCADataVersions &byCalc = LCACalcVersionDataVersions[norm][o.calcVersion];
        if (keep && !byCalc.isEmpty())
            keep = byCalc.containsOrd(data);
        o.dataVersion =
            keep ? FromOrd<TLCADataVersion>(data) : TProjectSettings::Of(this).options.dataVersion;

        // 6.
        o.useDataManuf = flag("useDataManuf");
        o.useDataUser = flag("useDataUser");
        o.is2040OccupPrecrip = flag("is2040OccupPrecrip");
        o.is2040FoodShop = flag("is2040FoodShop");
        o.coffrage = guidMember(LCACoffrageGUIDs, raw("shuttering"), TLCACoffrage(1));
        o.lifespanMode = guidMember(LCALifespanModeGUIDs, raw("lifespanmode"), TLCALifespanMode(0));
        o.smallBuilding = guidMember(LCASmallBuildingGUIDs, raw("smallbuilding"), TLCASmallBuilding(1));
    } else {
        o.useAllZones = false;
        o.useLoss = false;
        o.useQuickCalc = false;
        o.useTransport = TLCATransportType(0);
        o.calcVersion = TLCACalcVersion::verMECO2023;
        o.dataVersion = TLCADataVersion::datKBOB2022v62;
        o.threshold = TLCAThreshold::limMinergieEco;
    }

    // 7. Always
    o.LuxOpts.autoIntWall = false;
    o.LuxOpts.autoIntFloor = false;
    o.LuxOpts.nbFloors = 1;
    o.LuxOpts.iEco12Method = TLuxIEco12Method::luxIEco12MethodCalcLambdaDensity;

    TQuickParams &q = o.quickParams;
    q.intWallType = intMember(l, QStringLiteral("intWallType"), TLCAIntWallType(0));
    q.intWallDegree = intMember(l, QStringLiteral("intWallDegree"), TLCAIntWallDegree(0));
    q.intWallNoiseProtect = intMember(l, QStringLiteral("intWallNoiseProtect"), TLCANoiseProtect(0));
    q.intWallAvgHeight = number("intWallAvgHeight", 0);
    q.intFloorType = intMember(l, QStringLiteral("intFloorType"), TLCAIntFloorType(0));
    q.intFloorThickness = intMember(l, QStringLiteral("intFloorThickness"), TLCAIntFloorThickness(0));
    q.floorAreaAgainstNH = number("floorAreaAgainstNH", 0);
    q.nhFloorNb = integer("nhFloorNb", 0);
    q.ugFloorArea = number("ugFloorArea", 0);
    q.ugFloorNb = integer("ugFloorNb", 0);
    q.useBHE = flag("useBHE");
    q.pvArea = number("pvArea", 0);
    q.stcArea = number("stcArea", 0);
    q.renovationType = intMember(l, QStringLiteral("renovationType"), TLCATypeRenovation(0));
    TLCAQuickRenovTechnical &r = q.renovTechnical;
    r.renovHeatProd = flag("renovHeatProd");
    r.renovHeatDist = flag("renovHeatDist");
    // Older files knew one switch for distribution and emission.
    r.renovHeatDiff = raw("renovHeatDiff").isEmpty() ? r.renovHeatDist : flag("renovHeatDiff");
    r.renovVentilEvac = flag("renovVentilEvac");
    r.renovVentilStd = flag("renovVentilStd");
    r.renovVentilCanadian = flag("renovVentilCanadian");
    r.renovSanitary = flag("renovSanitary");
    r.renovElectrical = flag("renovElectrical");

    const QStringList areas =
        text("catFloorArea").split(QRegularExpression(QStringLiteral("[ \t]+")), Qt::SkipEmptyParts);
    for (int i = 0; i < catFloorAreaCount; ++i)
        FcatFloorArea[std::size_t(i)] = i < areas.size() ? StrToFloatDefInv(areas[i], 0) : 0.0;

    // The transport legs belong to the project: the key is not written for a
    // project without legs, so its absence empties the table rather than
    // leaving the legs of the project open before. The pre-dimensioning
    // tables stay as they are when the file has none.
    if (TdmLCA *lca = host.LCAData()) {
        if (lca->mtUTransports())
            readTransports(*lca, text("transport"));
        if (ProjectListHas(l, QStringLiteral("predim")))
            lca->LoadPredim(text("predim"));
    }
}
